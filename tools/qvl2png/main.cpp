// qvl2png: map files to PNG pictures, drawn by the viewer's own frame code.

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "CellDescription.h"
#include "ErrorText.h"
#include "EscapedName.h"
#include "FindingMarks.h"
#include "FormatLimit.h"
#include "Frame.h"
#include "FrameOverlay.h"
#include "GridLines.h"
#include "ImageView.h"
#include "IoError.h"
#include "MapArguments.h"
#include "MapBytes.h"
#include "MapCells.h"
#include "MapCheck.h"
#include "MapDiff.h"
#include "MapFileName.h"
#include "MapReader.h"
#include "MapSheet.h"
#include "MapStats.h"
#include "MapText.h"
#include "MapThumbnail.h"
#include "OffscreenFrame.h"
#include "PicturePlan.h"
#include "PngWriter.h"
#include "ReplaceFile.h"
#include "RuntimeDirectoryStandIn.h"
#include "SideBySide.h"
#include "Thumbnail.h"
#include "TileCodes.h"
#include "TileFind.h"
#include "TileLegend.h"
#include "TileNames.h"
#include "TiledProject.h"

namespace {

constexpr int UsageError = 2;
// What --diff says when the maps differ; UsageError also when a map cannot be read, as cmp and
// diff say trouble.
constexpr int MapsDiffer = 1;
constexpr int MaxScale = 10;
// Enough to fix a map by; a file that is no map at all would give thousands.
constexpr std::size_t ListedFindings = 50;

// The help's first lines, one for each way of running; MAP|DIR... takes directories of maps.
const char* const Modes =
    "  qvl2png [-o DIR] [options] MAP|DIR...         pictures of the maps\n"
    "  qvl2png --sheet OUT.png [options] MAP|DIR...  all the maps on one sheet\n"
    "  qvl2png --thumbnail SIZE IN OUT               the thumbnail a desktop shows\n"
    "  qvl2png --check MAP|DIR...                    what a designer would want to fix\n"
    "  qvl2png --stats [--json] [--used] MAP|DIR...  the cells counted by tile\n"
    "  qvl2png --find TILE MAP|DIR...                the cells where a tile stands\n"
    "  qvl2png --describe MAP ROW COLUMN             the tooltip's line for a cell\n"
    "  qvl2png --diff [options] OLD NEW [OUT]        the cells that differ, listed and outlined\n"
    "  qvl2png --text MAP|DIR...                     the maps as text for git diff\n"
    "  qvl2png --legend OUT                          the tiles with their codes and names\n"
    "  qvl2png --tiled-project DIR                   a Tiled project for the maps of DIR";

const char* const Description =
    "Draws each map as the viewer shows it: the 64 x 45 tiles, 640 x 450 pixels on black,\n"
    "into NAME.png beside the map (or into DIR with -o). Each map is read into a fresh grid\n"
    "(tile 0 everywhere), as the viewer's first load does. With --overlay the picture also has\n"
    "the viewer's text: \"Fps: 0\" and \"Map: \" with the map's file name. With --scale N each\n"
    "pixel becomes N x N.\n"
    "--sheet OUT.png draws all the maps given on one sheet instead, a level pack's overview:\n"
    "in rows of about the square root of their number, 10 pixels apart, each picture with its\n"
    "file name on a 24-pixel strip under it.\n"
    "--thumbnail SIZE IN OUT writes the thumbnail a desktop shows for one map: each tile the\n"
    "largest whole number of pixels up to 10 that fits SIZE x SIZE (128 gives 128 x 90; below\n"
    "64 the picture is scaled to fit), with the text keys Thumb::URI and Thumb::MTime, readable\n"
    "by its owner only. An empty map, or one that is not a regular file, gets no thumbnail.\n"
    "--check reports what a designer would want to fix in each map, one line each with the\n"
    "row and column (counted from 0) where it starts: a line that is not 64 bytes long, a map\n"
    "that has not 45 lines, a byte that is no tile code, an LF without a CR, bytes after the\n"
    "0x1A that ends the map. The exit status is 1 when any map has a finding.\n"
    "--describe MAP.qvl ROW COLUMN prints the line the viewer's tooltip shows for that cell\n"
    "after the map's first load: its byte and the tile it shows, by number and name.\n"
    "--marks outlines the cells --check reports, --grid draws a line every 8 rows and columns\n"
    "with their numbers; both go with the pictures, --sheet and --diff. --size WxH (or W\u00d7H)\n"
    "draws each picture the largest that fits the box: each tile the largest whole number of\n"
    "pixels up to 10, as --thumbnail does, below 64 x 45 scaled to fit; not with --scale or\n"
    "--sheet.\n"
    "--legend OUT draws the 62 tiles in index order with their code bytes and names.\n"
    "--stats counts each map's cells by tile, one tab-separated line each (map, \"tile\", index,\n"
    "code, count, name), then a line for each byte that is no tile code (\"byte\"), one for the\n"
    "cells the file does not reach (\"unread\") and the total; with --json the same as JSON,\n"
    "each map's object written as it is counted, its \"map\" the name escaped as in the lines\n"
    "and, for a name that is not UTF-8, its bytes in base64 as \"map_base64\". Over several\n"
    "maps the totals of those read come last: the same lines with the map field empty, or\n"
    "\"totals\" beside \"maps\" in JSON, with the number of maps as \"maps\". With --used a\n"
    "tile a map does not use has no line (and the totals none for a tile no map uses).\n"
    "--find TILE lists each cell whose byte is the tile's code, \"MAP: row R, column C\": TILE\n"
    "is the tile's index (a number is always an index), its code as 0xNN or as one character,\n"
    "or its name as --legend writes it, in any case. The exit status is 0 when a cell is found,\n"
    "1 when none is, 2 when TILE names no tile or several, or a map cannot be read.\n"
    "A directory given as a map stands for the maps the browser lists in it, in its order:\n"
    "the names ending in .qvl in any case, no hidden files; one without maps is an error.\n"
    "--diff OLD NEW prints each cell whose byte differs from OLD to NEW: its row and column,\n"
    "the old byte and tile, the new byte and tile; --diff OLD NEW OUT also draws NEW with\n"
    "those cells outlined, and with --side-by-side OLD on the left and NEW on the right,\n"
    "each with its file name under it, the cells outlined on both.\n"
    "The exit status is 0 when nothing differs, 1 when something does, 2 on trouble (as\n"
    "with cmp): a map that cannot be read, a picture that cannot be written.\n"
    "--text writes each map as text a diff can read, from the file's bytes alone, for git's\n"
    "textconv: 45 lines \"row NN:\" with the row's 64 cells, then a line \"finding: ...\" for\n"
    "each finding of --check. A cell is 4 characters, right-aligned, a space apart: its byte\n"
    "as the character where it is printable ASCII other than space and backslash, any other\n"
    "byte as \\xHH, \"end\" where the file ended, \"none\" where it does not reach. Several\n"
    "maps each start with a line \"==> MAP <==\", after an empty line from the second on.\n"
    "The legend, the sheet and the --diff picture are written in the format their name's\n"
    "ending names, among those Qt's image writers know here (.png, .bmp, .ppm, ...), when the\n"
    "format holds the picture at its size (.ico holds 256 x 256); the sheet, drawn a row at a\n"
    "time, as PNG only.\n"
    "--tiled-project DIR writes DIR/maps.tiled-project, which opens the maps of DIR in the\n"
    "Tiled map editor with the Gravlok map format and tiles, loaded from the folder\n"
    "--tiled-extensions names (by default the one this package installs), and beside it the\n"
    "session through which Tiled 1.8 opens a project named on its command line. A project or\n"
    "session that is there already is left as it is.\n"
    "A map that cannot be read gets the message the viewer's error box would show, after the\n"
    "map's name; the other maps are still drawn, and the exit status is 1 at the end.\n"
    "In every line of output a name has TAB, LF, CR and backslash written as \\t, \\n, \\r and\n"
    "\\\\, and every other control byte or byte that is no UTF-8 as \\xHH.\n"
    "A picture, sheet or thumbnail is written whole or not at all, and a link at its name is\n"
    "replaced, not followed. Nothing is drawn, and the exit status is 2, when options do not\n"
    "go together, when DIR cannot take the pictures, when a picture, the sheet or the\n"
    "thumbnail would replace one of the maps, or when two maps would share a picture\n"
    "(\"a.qvl\" and \"a.QVL\"; \"x/a.qvl\" and \"y/a.qvl\" with -o). Every argument after\n"
    "\"--\" is a name, even one that starts with \"-\". Runs without a display.";

void PrintError(const std::string& line) {
    // Findings go to the standard output; what came before an error line shows before it.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The line a map that cannot be read gets: its name, then the viewer's message.
void PrintMapError(const std::string& map, const gravlok::IoError& error) {
    PrintError(gravlok::EscapedName(map) + ": " + gravlok::ErrorText(std::string(error.what())));
}

// Qt decodes arguments as UTF-8, which loses the bytes of a name that is not valid UTF-8. Each
// byte goes to the parser as the Latin-1 character of its value instead (the options are ASCII,
// so parsing is unchanged) and comes back as the same byte.
QStringList ArgumentsByteForByte(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLatin1(argv[i]));
    }
    return arguments;
}

std::string Bytes(const QString& argument) {
    return argument.toLatin1().toStdString();
}

std::string FailedBecause(int errorNumber) {
    return gravlok::ErrorText(gravlok::IoError::MessageFor(errorNumber));
}

// A whole number from `lowest` to `highest`, or nothing.
std::optional<int> WholeNumber(const QString& text, int lowest, int highest) {
    bool valid = false;
    const int number = text.toInt(&valid);
    if (!valid || number < lowest || number > highest) {
        return std::nullopt;
    }
    return number;
}

// "640x450" or "640\u00d7450" as a size of 1 x 1 or more; nothing for anything else. The
// argument's bytes came as Latin-1, so the UTF-8 "\u00d7" arrives as its two bytes.
std::optional<QSize> BoxSize(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,6})(?:x|X|\u00c3\u0097)(\\d{1,6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() < 1 || size.height() < 1) {
        return std::nullopt;
    }
    return size;
}

// Makes a missing output directory, as a preview run into a fresh folder expects; the error
// line when the pictures cannot go there, else empty.
std::string PrepareOutputDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(directory, error);
    if (std::filesystem::is_directory(status)) {
        if (::access(directory.c_str(), W_OK | X_OK) != 0) {
            return gravlok::EscapedName(directory.native()) +
                   ": Cannot write into this directory: " + FailedBecause(errno);
        }
        return {};
    }
    if (std::filesystem::exists(status)) {
        return gravlok::EscapedName(directory.native()) + ": Not a directory.";
    }
    std::filesystem::create_directories(directory, error);
    if (error) {
        return gravlok::EscapedName(directory.native()) +
               ": Cannot make this directory: " + FailedBecause(error.value());
    }
    return {};
}

struct PictureSettings {
    bool Overlay = false;
    int Scale = 1;
    bool Marks = false;
    bool Grid = false;
    std::optional<QSize> Box;  // --size: fit into it instead of scaling
};

// What --check finds in the map, for its marks; nothing when it cannot be read (then the load
// has already said so).
std::vector<gravlok::MapFinding> FindingsOf(const std::string& map) {
    try {
        return gravlok::CheckMapFile(map, gravlok::MapCellCount);
    } catch (const gravlok::IoError&) {
        return {};
    }
}

// The map's picture on the frame with what the settings add over it: the overlay, then the grid,
// then the marks, so that a mark shows over all.
void DrawLayers(gravlok::OffscreenFrame& frame, const gravlok::MapCells& cells,
                const std::string& map, const PictureSettings& settings) {
    gravlok::ComposeMap(frame.Picture, frame.Tiles, cells);
    if (settings.Overlay) {
        gravlok::SurfaceCanvas canvas(frame.Picture);
        gravlok::DrawOverlay(canvas, 0, map);
    }
    if (settings.Grid) {
        gravlok::DrawGrid(frame.Picture);
    }
    if (settings.Marks) {
        gravlok::DrawMarks(frame.Picture, FindingsOf(map));
    }
}

// The size of the picture that fits the box: each tile the largest whole number of pixels up
// to its own 10, or, in a box smaller than a pixel a tile, the largest size of the map's shape.
QSize SizeInBox(QSize box) {
    const int tile = std::min(
        {gravlok::TilePixels, box.width() / gravlok::MapWidth, box.height() / gravlok::MapHeight});
    if (tile > 0) {
        return {gravlok::MapWidth * tile, gravlok::MapHeight * tile};
    }
    const QSize fitted = QSize(gravlok::FrameWidth, gravlok::FrameHeight)
                             .scaled(box, Qt::KeepAspectRatio)
                             .expandedTo(QSize(1, 1));
    return fitted;
}

// The size of the picture Presented() makes of the frame's.
QSize PresentedSize(const PictureSettings& settings) {
    if (settings.Box) {
        return SizeInBox(*settings.Box);
    }
    return QSize(gravlok::FrameWidth, gravlok::FrameHeight) * settings.Scale;
}

// The frame's picture as it is written: scaled by whole pixels, or fitted into the box.
QImage Presented(const gravlok::PixelBuffer& picture, const PictureSettings& settings) {
    if (settings.Box) {
        const QSize size = SizeInBox(*settings.Box);
        return gravlok::ImageView(gravlok::ScaledNearest(picture, size.width(), size.height()))
            .copy();
    }
    QImage view = gravlok::ImageView(picture).copy();
    if (settings.Scale == 1) {
        return view;
    }
    return view.scaled(view.size() * settings.Scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The map's picture drawn on a fresh grid as the settings ask; nothing, with the error box's
// message in `error`, when the map cannot be read.
std::optional<QImage> DrawMap(gravlok::OffscreenFrame& frame, const std::string& map,
                              const PictureSettings& settings, std::string& error) {
    gravlok::MapCells cells;
    try {
        gravlok::LoadMap(map, cells);
    } catch (const std::exception& failure) {
        error = gravlok::ErrorText(std::string(failure.what()));
        return std::nullopt;
    }
    DrawLayers(frame, cells, map, settings);
    return Presented(frame.Picture, settings);
}

// Writes the picture in the image format (a name Qt's writers know); false, with the error line
// after `name` printed, when it cannot.
bool WritePicture(const QImage& picture, const std::filesystem::path& path, const std::string& name,
                  const QByteArray& format = "png", mode_t permissions = 0666) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format.constData())) {
        PrintError(gravlok::EscapedName(name) + ": Cannot encode its picture.");
        return false;
    }
    try {
        gravlok::ReplaceFile(path, std::string_view(encoded.constData(), encoded.size()),
                             permissions);
    } catch (const gravlok::IoError& error) {
        PrintError(gravlok::EscapedName(name) + ": Cannot write " +
                   gravlok::EscapedName(path.native()) + ": " +
                   gravlok::ErrorText(std::string(error.what())));
        return false;
    }
    return true;
}

// The image format a picture named so is written in: its name's ending, among the formats Qt's
// writers know; nothing, with the line that says so printed, for another ending.
std::optional<QByteArray> FormatFor(const std::filesystem::path& path) {
    const QByteArray ending = QByteArray::fromStdString(path.extension().native()).mid(1).toLower();
    const QList<QByteArray> known = QImageWriter::supportedImageFormats();
    if (!ending.isEmpty() && known.contains(ending)) {
        return ending;
    }
    PrintError("qvl2png: " + gravlok::EscapedName(path.native()) +
               ": No image format is known by " +
               (ending.isEmpty() ? std::string("a name without an ending")
                                 : "the ending ." + ending.toStdString()) +
               "; the formats here are ." + known.join(", .").toStdString() + ".");
    return std::nullopt;
}

// Whether a picture of the size can be written in the format at its own size; says why not.
bool FitsTheFormat(QSize size, const std::filesystem::path& path, const QByteArray& format) {
    const std::optional<QSize> largest = gravlok::LargestPictureOf(format);
    if (!largest || (size.width() <= largest->width() && size.height() <= largest->height())) {
        return true;
    }
    PrintError("qvl2png: " + gravlok::EscapedName(path.native()) + ": The ." +
               format.toStdString() + " format holds pictures up to " +
               std::to_string(largest->width()) + " x " + std::to_string(largest->height()) +
               "; this one is " + std::to_string(size.width()) + " x " +
               std::to_string(size.height()) + ".");
    return false;
}

// Makes the tiles and the surface to draw on; false, with the error line printed, when the
// built-in tiles cannot be prepared.
bool MakeFrame(std::optional<gravlok::OffscreenFrame>& frame) {
    try {
        frame.emplace();
    } catch (const std::exception& error) {
        PrintError("qvl2png: " + gravlok::ErrorText(std::string(error.what())));
        return false;
    }
    return true;
}

bool PrintErrors(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        PrintError(line);
    }
    return !lines.empty();
}

int DrawPictures(const std::vector<std::string>& maps, const std::filesystem::path& outputDirectory,
                 PictureSettings settings) {
    const std::vector<gravlok::MapPicture> plan = gravlok::PlanPictures(maps, outputDirectory);
    if (PrintErrors(gravlok::PictureClashes(plan))) {
        return UsageError;
    }
    if (!outputDirectory.empty()) {
        if (const std::string error = PrepareOutputDirectory(outputDirectory); !error.empty()) {
            PrintError(error);
            return UsageError;
        }
    }
    std::optional<gravlok::OffscreenFrame> frame;
    if (!MakeFrame(frame)) {
        return 1;
    }
    bool allDrawn = true;
    for (const gravlok::MapPicture& job : plan) {
        std::string error;
        const std::optional<QImage> picture = DrawMap(*frame, job.map, settings, error);
        if (!picture) {
            PrintError(gravlok::EscapedName(job.map) + ": " + error);
        }
        allDrawn = picture && WritePicture(*picture, job.picture, job.map) && allDrawn;
    }
    return allDrawn ? 0 : 1;
}

// The map's picture drawn on a fresh grid into `picture`, scaled by whole pixels; the error
// box's message when the map cannot be read, else nothing.
std::optional<std::string> DrawMapInto(gravlok::OffscreenFrame& frame, const std::string& map,
                                       PictureSettings settings, gravlok::PixelBuffer& picture) {
    gravlok::MapCells cells;
    try {
        gravlok::LoadMap(map, cells);
    } catch (const gravlok::IoError& failure) {
        return gravlok::ErrorText(std::string(failure.what()));
    }
    DrawLayers(frame, cells, map, settings);
    picture = gravlok::ScaledNearest(frame.Picture, picture.Width(), picture.Height());
    return std::nullopt;
}

// A map that cannot be read keeps its place on the sheet, with the error under its name. The
// sheet is drawn a row of maps at a time, each map read as its place is drawn, and written as
// it is drawn, so that no number of maps runs out of memory.
// Whether the sheet's name asks for PNG, the one format a sheet drawn a row at a time is written
// in; says why not.
bool NamesAPngSheet(const std::filesystem::path& sheetPath) {
    const std::optional<QByteArray> format = FormatFor(sheetPath);
    if (format && *format != "png") {
        PrintError("qvl2png: " + gravlok::EscapedName(sheetPath.native()) +
                   ": A sheet is written as PNG only, a row at a time; name it .png.");
    }
    return format && *format == "png";
}

int WriteSheet(const std::vector<std::string>& maps, const std::filesystem::path& sheetPath,
               const PictureSettings& settings, gravlok::OffscreenFrame& frame,
               std::optional<gravlok::FileReplacement>& file);

int DrawMapSheet(const std::vector<std::string>& maps, const std::filesystem::path& sheetPath,
                 PictureSettings settings) {
    if (PrintErrors(gravlok::OutputClashes(maps, sheetPath, "sheet"))) {
        return UsageError;
    }
    if (!NamesAPngSheet(sheetPath)) {
        return UsageError;
    }
    const std::string noMemory =
        "qvl2png: Not enough memory for the sheet of " + std::to_string(maps.size()) + " maps.";
    try {
        std::optional<gravlok::OffscreenFrame> frame;
        if (!MakeFrame(frame)) {
            return 1;
        }
        std::optional<gravlok::FileReplacement> file;
        try {
            file.emplace(sheetPath, 0666);
        } catch (const gravlok::IoError& error) {
            PrintError("qvl2png: Cannot write " + gravlok::EscapedName(sheetPath.native()) + ": " +
                       gravlok::ErrorText(std::string(error.what())));
            return 1;
        }
        return WriteSheet(maps, sheetPath, settings, *frame, file);
    } catch (const std::bad_alloc&) {
        PrintError(noMemory);
        return 1;
    }
}

// Draws every map into the sheet and writes it as PNG to the file, committed at the end; 0 when
// every map was drawn, 1 when one was not or the writing failed (then the file is left alone).
// Throws std::bad_alloc where memory runs out.
int WriteSheet(const std::vector<std::string>& maps, const std::filesystem::path& sheetPath,
               const PictureSettings& settings, gravlok::OffscreenFrame& frame,
               std::optional<gravlok::FileReplacement>& file) {
    std::string writeError;
    gravlok::PngWriter png([&](const std::uint8_t* bytes, std::size_t count) {
        try {
            file->Write(std::string_view(reinterpret_cast<const char*>(bytes), count));
            return true;
        } catch (const gravlok::IoError& error) {
            writeError = gravlok::ErrorText(std::string(error.what()));
            return false;
        }
    });
    const gravlok::SheetSize picture{gravlok::FrameWidth * settings.Scale,
                                     gravlok::FrameHeight * settings.Scale};
    const gravlok::SheetSize size = gravlok::SheetSizeOf(static_cast<int>(maps.size()), picture);
    bool allDrawn = true;
    try {
        png.Begin(size.Width, size.Height, false, {{"Software", "qvl2png"}});
        gravlok::DrawSheet(
            static_cast<int>(maps.size()), picture,
            [&](int index, gravlok::PixelBuffer& drawn) {
                const std::string& map = maps[static_cast<std::size_t>(index)];
                QString label = QString::fromStdString(gravlok::MapFileName(map));
                const std::optional<std::string> error = DrawMapInto(frame, map, settings, drawn);
                if (error) {
                    PrintError(gravlok::EscapedName(map) + ": " + *error);
                    label += QStringLiteral(": ") + QString::fromStdString(*error);
                    allDrawn = false;
                }
                return gravlok::SheetEntry{label, !error};
            },
            png);
        png.End();
        file->Commit();
    } catch (const gravlok::PngError& error) {
        PrintError("qvl2png: Cannot write " + gravlok::EscapedName(sheetPath.native()) + ": " +
                   (writeError.empty() ? std::string(error.what()) + "." : writeError));
        return 1;
    } catch (const gravlok::IoError& error) {
        PrintError("qvl2png: Cannot write " + gravlok::EscapedName(sheetPath.native()) + ": " +
                   gravlok::ErrorText(std::string(error.what())));
        return 1;
    }
    return allDrawn ? 0 : 1;
}

// The thumbnail a desktop shows, made as the desktop's thumbnailer makes it; written as
// qvl2png writes its pictures, since here it is the user's own file.
int DrawThumbnail(int box, const std::string& map, const std::filesystem::path& thumbnail) {
    if (PrintErrors(gravlok::OutputClashes({map}, thumbnail, "thumbnail"))) {
        return UsageError;
    }
    return gravlok::WriteMapThumbnail(
        box, map, thumbnail.native(),
        [](const std::string& output, std::string_view png, const struct stat& /*map*/) {
            // The desktop keeps thumbnails private to their owner.
            gravlok::ReplaceFile(output, png, 0600);
        },
        PrintError);
}

int CheckMaps(const std::vector<std::string>& maps) {
    bool allClean = true;
    for (const std::string& map : maps) {
        std::vector<gravlok::MapFinding> findings;
        try {
            findings = gravlok::CheckMapFile(map, ListedFindings + 1);
        } catch (const gravlok::IoError& error) {
            PrintMapError(map, error);
            allClean = false;
            continue;
        }
        const std::size_t listed = std::min(findings.size(), ListedFindings);
        const std::string name = gravlok::EscapedName(map);
        for (const gravlok::MapFinding& finding : std::span(findings).first(listed)) {
            std::printf("%s: row %d, column %d: %s\n", name.c_str(), finding.Row, finding.Column,
                        finding.Message.c_str());
        }
        if (findings.size() > listed) {
            std::printf("%s: The check stopped after %zu findings.\n", name.c_str(), listed);
        }
        allClean = allClean && findings.empty();
    }
    return allClean ? 0 : 1;
}

int DescribeCell(const std::string& map, int row, int column) {
    gravlok::MapCells cells;
    gravlok::MapBytes bytes;
    try {
        gravlok::LoadMap(map, cells, bytes);
    } catch (const gravlok::IoError& error) {
        PrintMapError(map, error);
        return 1;
    }
    std::printf("%s\n", gravlok::DescribeCell(cells, bytes, row, column).c_str());
    return 0;
}

// The extension's folder goes into the project as an absolute path: Tiled takes a relative one
// from the project's folder, not from where qvl2png runs.
int MakeTiledProject(const std::filesystem::path& directory,
                     const std::filesystem::path& extensions) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        PrintError(gravlok::EscapedName(directory.native()) + ": Not a directory.");
        return UsageError;
    }
    const std::filesystem::path folder = std::filesystem::absolute(extensions, error);
    if (error || !std::filesystem::is_regular_file(folder / gravlok::TiledExtensionScript, error)) {
        PrintError("qvl2png: " + gravlok::EscapedName(extensions.native()) + " holds no " +
                   gravlok::TiledExtensionScript +
                   "; name the extension's folder with --tiled-extensions.");
        return UsageError;
    }
    const std::string project =
        gravlok::EscapedName((directory / gravlok::TiledProjectFileName).native());
    try {
        gravlok::WriteTiledProject(directory, folder);
    } catch (const gravlok::IoError& failure) {
        if (failure.ErrorNumber() == EEXIST) {
            PrintError(project + ": A project is there already; it is left as it is.");
            return UsageError;
        }
        PrintError(project + ": Cannot write it: " + FailedBecause(failure.ErrorNumber()));
        return 1;
    }
    return 0;
}

int WriteLegend(const std::filesystem::path& legend) {
    const std::optional<QByteArray> format = FormatFor(legend);
    if (!format) {
        return UsageError;
    }
    std::optional<gravlok::OffscreenFrame> frame;
    if (!MakeFrame(frame)) {
        return 1;
    }
    const QImage picture = gravlok::LegendPicture(frame->Tiles);
    if (!FitsTheFormat(picture.size(), legend, *format)) {
        return UsageError;
    }
    return WritePicture(picture, legend, "qvl2png", *format) ? 0 : 1;
}

std::string CodeText(std::uint8_t code) {
    return gravlok::ByteText(code);
}

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The counts as lines of tab-separated fields: map, what is counted, tile, code, count, name;
// with `used`, none for a tile no cell holds.
void PrintStats(const std::string& name, const gravlok::MapStats& stats, bool used,
                std::size_t cells = gravlok::MapCellCount) {
    for (int tile = 0; tile < gravlok::TileCount; ++tile) {
        const auto index = static_cast<std::size_t>(tile);
        if (used && stats.Tiles[index] == 0) {
            continue;
        }
        std::printf("%s\ttile\t%d\t%s\t%d\t%s\n", name.c_str(), tile,
                    CodeText(gravlok::TileCodes[index]).c_str(), stats.Tiles[index],
                    std::string(gravlok::TileNames[index]).c_str());
    }
    for (const auto& [code, count] : stats.OtherBytes) {
        std::printf("%s\tbyte\t%d\t%s\t%d\tno tile code, shown as tile %d\n", name.c_str(),
                    gravlok::TileIndexOf(code), CodeText(code).c_str(), count,
                    gravlok::TileIndexOf(code));
    }
    std::printf("%s\tunread\t0\t\t%d\tnot in the file, shown as tile 0\n", name.c_str(),
                stats.Unread);
    std::printf("%s\ttotal\t\t\t%zu\t\n", name.c_str(), cells);
}

// The same counts for scripts, one map's object. JSON holds text only: the name is written as
// the lines write it, escaped, and a name that is not valid UTF-8 also comes as its bytes in
// base64, so that no two names read the same.
QJsonObject CountsJson(const gravlok::MapStats& stats, bool used, std::size_t cells) {
    QJsonArray tiles;
    for (int tile = 0; tile < gravlok::TileCount; ++tile) {
        const auto index = static_cast<std::size_t>(tile);
        if (used && stats.Tiles[index] == 0) {
            continue;
        }
        tiles.append(QJsonObject{
            {QStringLiteral("tile"), tile},
            {QStringLiteral("code"), gravlok::TileCodes[index]},
            {QStringLiteral("count"), stats.Tiles[index]},
            {QStringLiteral("name"), Utf8(std::string(gravlok::TileNames[index]))},
        });
    }
    QJsonArray others;
    for (const auto& [code, count] : stats.OtherBytes) {
        others.append(QJsonObject{
            {QStringLiteral("code"), code},
            {QStringLiteral("shownAs"), gravlok::TileIndexOf(code)},
            {QStringLiteral("count"), count},
        });
    }
    return {
        {QStringLiteral("tiles"), tiles},
        {QStringLiteral("otherBytes"), others},
        {QStringLiteral("unread"), stats.Unread},
        {QStringLiteral("total"), static_cast<qint64>(cells)},
    };
}

QJsonObject StatsJson(const std::string& map, const gravlok::MapStats& stats, bool used) {
    QJsonObject object = CountsJson(stats, used, gravlok::MapCellCount);
    object.insert(QStringLiteral("map"), Utf8(gravlok::EscapedName(map)));
    if (!gravlok::IsUtf8(map)) {
        object.insert(QStringLiteral("map_base64"),
                      QString::fromLatin1(QByteArray::fromStdString(map).toBase64()));
    }
    return object;
}

// The JSON document {"maps": [...]} written a map at a time, each map's object as soon as it is
// counted, so that its memory is one map's however many there are.
class StatsDocument {
  public:
    StatsDocument() { std::fputs("{\n    \"maps\": [", stdout); }
    ~StatsDocument() {
        std::fputs(empty_ ? "]" : "\n    ]", stdout);
        if (totals_) {
            std::fputs(",\n    \"totals\": ", stdout);
            Indented(*totals_, "    ");
        }
        std::fputs("\n}\n", stdout);
    }
    StatsDocument(const StatsDocument&) = delete;
    StatsDocument& operator=(const StatsDocument&) = delete;

    void Append(const QJsonObject& map) {
        std::fputs(empty_ ? "\n        " : ",\n        ", stdout);
        Indented(map, "        ");
        empty_ = false;
    }

    // The counts of all the maps, after them.
    void SetTotals(const QJsonObject& totals) { totals_ = totals; }

  private:
    // The object as it would be inside the document, its first line where the output is.
    static void Indented(const QJsonObject& object, const char* indent) {
        const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented).trimmed();
        bool first = true;
        for (const QByteArray& line : text.split('\n')) {
            if (!first) {
                std::fputs("\n", stdout);
                std::fputs(indent, stdout);
            }
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
            first = false;
        }
    }

    bool empty_ = true;
    std::optional<QJsonObject> totals_;
};

// Each map read into a fresh grid, as the viewer's first load reads it. Over several maps, the
// totals of those read come last.
int CountMaps(const std::vector<std::string>& maps, bool json, bool used) {
    bool allRead = true;
    gravlok::MapStats totals;
    std::size_t counted = 0;
    std::optional<StatsDocument> document;
    if (json) {
        document.emplace();
    }
    for (const std::string& map : maps) {
        gravlok::MapCells cells;
        gravlok::MapBytes bytes;
        try {
            gravlok::LoadMap(map, cells, bytes);
        } catch (const gravlok::IoError& error) {
            PrintMapError(map, error);
            allRead = false;
            continue;
        }
        const gravlok::MapStats stats = gravlok::CountCells(bytes);
        gravlok::AddCounts(totals, stats);
        ++counted;
        if (document) {
            document->Append(StatsJson(map, stats, used));
        } else {
            PrintStats(gravlok::EscapedName(map), stats, used);
        }
    }
    if (maps.size() > 1) {
        const std::size_t cells = counted * gravlok::MapCellCount;
        if (document) {
            QJsonObject object = CountsJson(totals, used, cells);
            object.insert(QStringLiteral("maps"), static_cast<qint64>(counted));
            document->SetTotals(object);
        } else {
            PrintStats({}, totals, used, cells);
        }
    }
    return allRead ? 0 : 1;
}

// Each cell whose byte is the tile's code, a line each; 0 when there is one, 1 when there is
// none, 2 when a map cannot be read, as grep has it.
int FindInMaps(gravlok::TileIndex tile, const std::vector<std::string>& maps) {
    bool found = false;
    bool allRead = true;
    for (const std::string& map : maps) {
        gravlok::MapCells cells;
        gravlok::MapBytes bytes;
        try {
            gravlok::LoadMap(map, cells, bytes);
        } catch (const gravlok::IoError& error) {
            PrintMapError(map, error);
            allRead = false;
            continue;
        }
        const std::string name = gravlok::EscapedName(map);
        for (const gravlok::CellPlace& place : gravlok::FindTile(bytes, tile)) {
            std::printf("%s: row %d, column %d\n", name.c_str(), place.Row, place.Column);
            found = true;
        }
    }
    if (!allRead) {
        return UsageError;
    }
    return found ? 0 : 1;
}

std::string SideText(std::optional<std::uint8_t> code, gravlok::TileIndex tile) {
    return (code ? CodeText(*code) : std::string("not in the file")) + ", tile " +
           std::to_string(tile);
}

// The map's picture for a diff: as the settings draw it, with the changed cells outlined.
gravlok::PixelBuffer DiffSide(gravlok::OffscreenFrame& frame, const gravlok::MapCells& cells,
                              const std::string& map, const PictureSettings& settings,
                              const std::vector<gravlok::CellChange>& changes) {
    DrawLayers(frame, cells, map, settings);
    for (const gravlok::CellChange& change : changes) {
        gravlok::DrawOutline(frame.Picture, {change.Row, change.Column, 1, 1},
                             gravlok::ChangeColor);
    }
    const QSize size = PresentedSize(settings);
    return gravlok::ScaledNearest(frame.Picture, size.width(), size.height());
}

QSize SideBySideSize(QSize picture) {
    const gravlok::SheetSize size = gravlok::SideBySideSize({picture.width(), picture.height()});
    return {size.Width, size.Height};
}

// A map as --diff reads it.
struct DiffedMap {
    const std::string& Name;
    gravlok::MapCells Cells;
    gravlok::MapBytes Bytes;
};

// The --diff picture: NEW, or OLD and NEW side by side, the changed cells outlined; nothing,
// with the error line printed, when it cannot be drawn.
std::optional<QImage> DiffPicture(const DiffedMap& before, const DiffedMap& after,
                                  const std::vector<gravlok::CellChange>& changes,
                                  const PictureSettings& settings, bool sideBySide,
                                  const std::filesystem::path& output) {
    std::optional<gravlok::OffscreenFrame> frame;
    if (!MakeFrame(frame)) {
        return std::nullopt;
    }
    try {
        const gravlok::PixelBuffer newPicture =
            DiffSide(*frame, after.Cells, after.Name, settings, changes);
        if (!sideBySide) {
            return gravlok::ImageView(newPicture).copy();
        }
        const gravlok::PixelBuffer oldPicture =
            DiffSide(*frame, before.Cells, before.Name, settings, changes);
        return gravlok::SideBySide(
            {oldPicture, QString::fromStdString(gravlok::MapFileName(before.Name))},
            {newPicture, QString::fromStdString(gravlok::MapFileName(after.Name))});
    } catch (const std::bad_alloc&) {
        PrintError("qvl2png: Not enough memory for the picture " +
                   gravlok::EscapedName(output.native()) + ".");
    } catch (const gravlok::PngError& error) {
        PrintError("qvl2png: Cannot draw " + gravlok::EscapedName(output.native()) + ": " +
                   error.what() + ".");
    }
    return std::nullopt;
}

// Without an output the changed cells are only listed.
int DiffMaps(const std::string& oldMap, const std::string& newMap,
             const std::optional<std::filesystem::path>& output, const PictureSettings& settings,
             bool sideBySide) {
    std::optional<QByteArray> format;
    if (output) {
        if (PrintErrors(gravlok::OutputClashes({oldMap, newMap}, *output, "picture"))) {
            return UsageError;
        }
        const QSize size =
            sideBySide ? SideBySideSize(PresentedSize(settings)) : PresentedSize(settings);
        format = FormatFor(*output);
        if (!format || !FitsTheFormat(size, *output, *format)) {
            return UsageError;
        }
    }
    DiffedMap before{oldMap, {}, {}};
    DiffedMap after{newMap, {}, {}};
    for (DiffedMap* map : {&before, &after}) {
        try {
            gravlok::LoadMap(map->Name, map->Cells, map->Bytes);
        } catch (const gravlok::IoError& error) {
            PrintMapError(map->Name, error);
            return UsageError;
        }
    }
    const std::vector<gravlok::CellChange> changes =
        gravlok::ChangedCells(before.Cells, before.Bytes, after.Cells, after.Bytes);
    for (const gravlok::CellChange& change : changes) {
        std::printf("row %d, column %d: %s -> %s\n", change.Row, change.Column,
                    SideText(change.OldByte, change.OldTile).c_str(),
                    SideText(change.NewByte, change.NewTile).c_str());
    }
    const int status = changes.empty() ? 0 : MapsDiffer;
    if (!output) {
        return status;
    }
    const std::optional<QImage> picture =
        DiffPicture(before, after, changes, settings, sideBySide, *output);
    if (!picture || !WritePicture(*picture, *output, newMap, *format)) {
        return UsageError;
    }
    return status;
}

// Each map as text for a diff; a header line names each map when there are several. Stops at a
// write that fails, with its error number in `writeError`.
int PrintMapTexts(const std::vector<std::string>& maps, int& writeError) {
    bool allRead = true;
    bool first = true;
    for (const std::string& map : maps) {
        gravlok::MapCells cells;
        gravlok::MapBytes bytes;
        std::vector<gravlok::MapFinding> findings;
        try {
            gravlok::LoadMap(map, cells, bytes);
            findings = gravlok::CheckMapFile(map, ListedFindings + 1);
        } catch (const gravlok::IoError& error) {
            PrintMapError(map, error);
            allRead = false;
            continue;
        }
        if (maps.size() > 1) {
            std::printf("%s==> %s <==\n", first ? "" : "\n", gravlok::EscapedName(map).c_str());
        }
        first = false;
        const std::string text = gravlok::MapText(bytes, findings, ListedFindings);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            writeError = errno;
            return 1;
        }
    }
    return allRead ? 0 : 1;
}

// The exit status of a mode that prints, once what it printed has reached the standard output:
// a write there that failed (a full disk, say) makes it `failed`, not lines lost without a word.
// A mode that writes more than the buffer holds may have met the failure already: its
// `writeError`, else 0.
int WithOutputWritten(int status, int failed, int writeError = 0) {
    const bool flushed = std::fflush(stdout) == 0;
    const int error = flushed ? writeError : errno;
    if (flushed && std::ferror(stdout) == 0) {
        return status;
    }
    std::fprintf(stderr, "qvl2png: Cannot write the standard output%s\n",
                 error == 0 ? "." : (": " + FailedBecause(error)).c_str());
    return failed;
}

QString Spelling(const QCommandLineOption& option) {
    const QString name = option.names().first();
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The parser's help, naming the tool as it is installed rather than by the path it was started
// with: the usage, the ways of running and the options, then what each does.
QString HelpText(const QCommandLineParser& parser) {
    return parser.helpText().replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                                     QStringLiteral("Usage: qvl2png")) +
           QStringLiteral("\n") + QString::fromUtf8(Description) + QStringLiteral("\n");
}

}  // namespace

// The options are declared beside the code that reads them, so that each is stated once; the
// modes they choose are functions of their own.
int main(int argc, char** argv) {  // NOLINT(readability-function-size)
    // Under a file-size limit a write then fails, and is cleaned up, instead of the signal
    // ending the tool with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Modes));
    // Not the parser's own help option, whose --help-all lists Qt's options, which the tool does
    // not take; --help-all is kept as another name for --help.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays help on commandline options."));
    const QCommandLineOption helpAllOption = [] {
        QCommandLineOption option(QStringLiteral("help-all"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        return option;
    }();
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Displays version information."));
    parser.addPositionalArgument(QStringLiteral("MAP.qvl"), QStringLiteral("Map files to draw."),
                                 QStringLiteral("MAP.qvl..."));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the pictures into <DIR>, made when missing."), QStringLiteral("DIR"));
    const QCommandLineOption overlayOption(
        QStringLiteral("overlay"),
        QStringLiteral("Add the viewer's text lines (rate shown as 0)."));
    const QCommandLineOption scaleOption(
        QStringLiteral("scale"),
        QStringLiteral("Draw each pixel as <N> x <N>, N from 1 to %1.").arg(MaxScale),
        QStringLiteral("N"));
    const QCommandLineOption sheetOption(
        QStringLiteral("sheet"), QStringLiteral("Draw all the maps on the one picture <OUT.png>."),
        QStringLiteral("OUT.png"));
    const QCommandLineOption thumbnailOption(
        QStringLiteral("thumbnail"),
        QStringLiteral("Write the thumbnail of the map IN that fits <SIZE> x <SIZE> to OUT."),
        QStringLiteral("SIZE"));
    const QCommandLineOption checkOption(
        QStringLiteral("check"), QStringLiteral("Report what does not follow the map format."));
    const QCommandLineOption describeOption(
        QStringLiteral("describe"),
        QStringLiteral("Print the tooltip's line for the cell at ROW, COLUMN of the map."));
    const QCommandLineOption tiledProjectOption(
        QStringLiteral("tiled-project"),
        QStringLiteral("Write <DIR>/maps.tiled-project, which opens the maps of DIR in Tiled."),
        QStringLiteral("DIR"));
    const QCommandLineOption tiledExtensionsOption(
        QStringLiteral("tiled-extensions"),
        QStringLiteral("With --tiled-project: the folder <DIR> Tiled loads the map format from "
                       "(default: %1).")
            .arg(QString::fromUtf8(GRAVLOK_TILED_EXTENSION_DIR)),
        QStringLiteral("DIR"));
    const QCommandLineOption marksOption(QStringLiteral("marks"),
                                         QStringLiteral("Outline the cells --check reports."));
    const QCommandLineOption gridOption(
        QStringLiteral("grid"),
        QStringLiteral("Draw a line every 8 rows and columns, with their numbers."));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"),
        QStringLiteral("Draw each picture the largest that fits <W>x<H> by whole steps down."),
        QStringLiteral("WxH"));
    const QCommandLineOption legendOption(
        QStringLiteral("legend"),
        QStringLiteral("Draw the tiles with their codes and names to <OUT>; takes no maps."),
        QStringLiteral("OUT"));
    const QCommandLineOption statsOption(QStringLiteral("stats"),
                                         QStringLiteral("Count each map's cells by tile."));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("With --stats: print the counts as JSON."));
    const QCommandLineOption usedOption(
        QStringLiteral("used"), QStringLiteral("With --stats: leave out the tiles not used."));
    const QCommandLineOption findOption(
        QStringLiteral("find"),
        QStringLiteral("List each cell of the maps where <TILE> stands: its index, code or name."),
        QStringLiteral("TILE"));
    const QCommandLineOption diffOption(
        QStringLiteral("diff"),
        QStringLiteral("List the cells that differ from OLD to NEW; with OUT, draw NEW with "
                       "them outlined: OLD NEW [OUT]."));
    const QCommandLineOption sideBySideOption(
        QStringLiteral("side-by-side"),
        QStringLiteral("With --diff: draw OLD and NEW next to each other, both outlined."));
    const QCommandLineOption textOption(
        QStringLiteral("text"),
        QStringLiteral("Write each map as text a diff can read, its cells and findings."));
    for (const QCommandLineOption* option :
         {&helpOption,     &helpAllOption,      &versionOption,        &outputOption,
          &overlayOption,  &scaleOption,        &marksOption,          &gridOption,
          &sizeOption,     &sheetOption,        &thumbnailOption,      &checkOption,
          &describeOption, &legendOption,       &statsOption,          &jsonOption,
          &usedOption,     &findOption,         &diffOption,           &sideBySideOption,
          &textOption,     &tiledProjectOption, &tiledExtensionsOption}) {
        parser.addOption(*option);
    }
    // Every argument is the tool's own, read before Qt starts: Qt would take out of them what
    // looks like its options (-reverse, -platform NAME), maps named so after "--" included.
    if (!parser.parse(ArgumentsByteForByte(argc, argv))) {
        PrintError(Bytes("qvl2png: " + parser.errorText() + " Try 'qvl2png --help'."));
        return UsageError;
    }
    if (parser.isSet(helpOption) || parser.isSet(helpAllOption)) {
        std::fputs(qPrintable(HelpText(parser)), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::puts("qvl2png " GRAVLOK_VERSION);
        return 0;
    }

    if (parser.isSet(tiledProjectOption) || parser.isSet(tiledExtensionsOption)) {
        const QStringList given = parser.optionNames();
        const bool alone = std::all_of(given.begin(), given.end(), [&](const QString& name) {
            return tiledProjectOption.names().contains(name) ||
                   tiledExtensionsOption.names().contains(name);
        });
        if (!parser.isSet(tiledProjectOption) || !alone ||
            !parser.positionalArguments().isEmpty()) {
            PrintError(
                "qvl2png: --tiled-project DIR takes no maps and no other option than "
                "--tiled-extensions.");
            return UsageError;
        }
        const std::string extensions = parser.isSet(tiledExtensionsOption)
                                           ? Bytes(parser.value(tiledExtensionsOption))
                                           : GRAVLOK_TILED_EXTENSION_DIR;
        return MakeTiledProject(Bytes(parser.value(tiledProjectOption)), extensions);
    }

    std::vector<std::string> names;
    for (const QString& name : parser.positionalArguments()) {
        names.push_back(Bytes(name));
    }

    // What each way of running takes: its options, and how many names follow.
    constexpr std::size_t AnyNumber = std::numeric_limits<std::size_t>::max();
    struct Mode {
        const QCommandLineOption* option;  // none: pictures beside the maps
        std::vector<const QCommandLineOption*> takes;
        std::size_t names;  // AnyNumber: one or more
        const char* namesWanted;
        bool lastOptional = false;  // the last name may be left out
    };
    const std::vector<const QCommandLineOption*> drawing{
        &overlayOption, &scaleOption, &marksOption, &gridOption, &sizeOption, &sideBySideOption};
    const Mode modes[] = {
        {nullptr,
         {&outputOption, &overlayOption, &scaleOption, &marksOption, &gridOption, &sizeOption},
         AnyNumber,
         ""},
        {&sheetOption, {&overlayOption, &scaleOption, &marksOption, &gridOption}, AnyNumber, ""},
        {&thumbnailOption, {}, 2, "the map and the thumbnail's name"},
        {&checkOption, {}, AnyNumber, ""},
        {&describeOption, {}, 3, "the map, a row and a column"},
        {&legendOption, {}, 0, "no maps"},
        {&statsOption, {&jsonOption, &usedOption}, AnyNumber, ""},
        {&findOption, {}, AnyNumber, ""},
        {&diffOption, drawing, 3, "the old map and the new map, and the picture's name to draw one",
         true},
        {&textOption, {}, AnyNumber, ""},
    };
    const Mode* mode = &modes[0];
    for (const Mode& candidate : std::span(modes).subspan(1)) {
        if (!parser.isSet(*candidate.option)) {
            continue;
        }
        if (mode->option != nullptr) {
            PrintError(Bytes("qvl2png: " + Spelling(*mode->option) + " and " +
                             Spelling(*candidate.option) + " cannot be used together."));
            return UsageError;
        }
        mode = &candidate;
    }
    for (const QCommandLineOption* option :
         {&outputOption, &overlayOption, &scaleOption, &marksOption, &gridOption, &sizeOption,
          &jsonOption, &usedOption, &sideBySideOption}) {
        if (!parser.isSet(*option) ||
            std::find(mode->takes.begin(), mode->takes.end(), option) != mode->takes.end()) {
            continue;
        }
        PrintError(
            Bytes("qvl2png: " + Spelling(*option) +
                  (mode->option != nullptr ? " cannot be used with " + Spelling(*mode->option) + "."
                   : option == &sideBySideOption ? QStringLiteral(" goes with --diff only.")
                                                 : QStringLiteral(" goes with --stats only."))));
        return UsageError;
    }
    if (mode->names == AnyNumber && names.empty()) {
        PrintError(Bytes(HelpText(parser).section(u'\n', 0, 0) + " Try 'qvl2png --help'."));
        return UsageError;
    }
    const bool namesLeftOut = mode->lastOptional && names.size() + 1 == mode->names;
    if (mode->names != AnyNumber && names.size() != mode->names && !namesLeftOut) {
        PrintError("qvl2png: " + Bytes(Spelling(*mode->option)) + " takes " + mode->namesWanted +
                   ".");
        return UsageError;
    }
    if (parser.isSet(sizeOption) && parser.isSet(scaleOption)) {
        PrintError("qvl2png: --size and --scale cannot be used together.");
        return UsageError;
    }
    gravlok::TileChoice tile;
    if (mode->option == &findOption) {
        tile = gravlok::ChooseTile(Bytes(parser.value(findOption)));
        if (!tile.Why.empty()) {
            PrintError("qvl2png: --find: " + tile.Why);
            return UsageError;
        }
    }
    // A map that cannot be read makes a mode fail at the end, as does a directory without maps.
    const int unreadStatus = mode->option == &findOption ? UsageError : 1;
    bool everyNameRead = true;
    if (mode->names == AnyNumber) {
        gravlok::MapArguments expanded = gravlok::ExpandMapArguments(names);
        everyNameRead = !PrintErrors(expanded.Errors);
        names = std::move(expanded.Maps);
        if (names.empty()) {
            return unreadStatus;
        }
    }
    const auto withNamesRead = [&](int status) {
        return everyNameRead ? status : std::max(status, unreadStatus);
    };

    // What only prints needs no Qt application: git runs --text for every map it shows.
    if (mode->option == &textOption) {
        int writeError = 0;
        const int status = PrintMapTexts(names, writeError);
        return withNamesRead(WithOutputWritten(status, 1, writeError));
    }
    if (mode->option == &diffOption && namesLeftOut) {
        for (const QCommandLineOption* option : mode->takes) {
            if (parser.isSet(*option)) {
                PrintError(Bytes("qvl2png: " + Spelling(*option) +
                                 " draws on the picture: name it after the two maps."));
                return UsageError;
            }
        }
        return WithOutputWritten(DiffMaps(names[0], names[1], std::nullopt, {}, false), UsageError);
    }

    // A tool for scripts and build machines: no window, no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt is handed the tool's name alone.
    int qtArgumentCount = 1;
    gravlok::RuntimeDirectoryStandIn runtimeDirectory;
    QGuiApplication application(qtArgumentCount, argv);
    runtimeDirectory.Remove();
    QGuiApplication::setApplicationName(QStringLiteral("qvl2png"));

    PictureSettings settings{parser.isSet(overlayOption), 1, parser.isSet(marksOption),
                             parser.isSet(gridOption), std::nullopt};
    if (parser.isSet(sizeOption)) {
        settings.Box = BoxSize(parser.value(sizeOption));
        if (!settings.Box) {
            PrintError(
                "qvl2png: The size must be a width and a height in pixels, 1 or more, as in "
                "640x450.");
            return UsageError;
        }
    }
    if (parser.isSet(scaleOption)) {
        const std::optional<int> scale = WholeNumber(parser.value(scaleOption), 1, MaxScale);
        if (!scale) {
            PrintError("qvl2png: The scale must be a whole number from 1 to " +
                       std::to_string(MaxScale) + ".");
            return UsageError;
        }
        settings.Scale = *scale;
    }
    if (mode->option == &thumbnailOption) {
        const std::optional<int> box =
            WholeNumber(parser.value(thumbnailOption), 1, std::numeric_limits<int>::max());
        if (!box) {
            PrintError(
                "qvl2png: The thumbnail's size must be a whole number of pixels, 1 or more.");
            return UsageError;
        }
        return DrawThumbnail(*box, names[0], names[1]);
    }
    if (mode->option == &checkOption) {
        return withNamesRead(WithOutputWritten(CheckMaps(names), 1));
    }
    if (mode->option == &statsOption) {
        return withNamesRead(WithOutputWritten(
            CountMaps(names, parser.isSet(jsonOption), parser.isSet(usedOption)), 1));
    }
    if (mode->option == &findOption) {
        return withNamesRead(WithOutputWritten(FindInMaps(tile.Tile, names), UsageError));
    }
    if (mode->option == &legendOption) {
        const std::filesystem::path legend = Bytes(parser.value(legendOption));
        return WriteLegend(legend);
    }
    if (mode->option == &diffOption) {
        return WithOutputWritten(
            DiffMaps(names[0], names[1], names[2], settings, parser.isSet(sideBySideOption)),
            UsageError);
    }
    if (mode->option == &describeOption) {
        const std::optional<int> row =
            WholeNumber(QString::fromLatin1(names[1]), 0, gravlok::MapHeight - 1);
        const std::optional<int> column =
            WholeNumber(QString::fromLatin1(names[2]), 0, gravlok::MapWidth - 1);
        if (!row || !column) {
            PrintError("qvl2png: The row must be a whole number from 0 to " +
                       std::to_string(gravlok::MapHeight - 1) + ", the column from 0 to " +
                       std::to_string(gravlok::MapWidth - 1) + ".");
            return UsageError;
        }
        return WithOutputWritten(DescribeCell(names[0], *row, *column), 1);
    }
    if (mode->option == &sheetOption) {
        const std::filesystem::path sheet = Bytes(parser.value(sheetOption));
        if (sheet.empty()) {
            PrintError("qvl2png: The sheet's name is empty.");
            return UsageError;
        }
        return withNamesRead(DrawMapSheet(names, sheet, settings));
    }
    const std::filesystem::path outputDirectory = Bytes(parser.value(outputOption));
    if (parser.isSet(outputOption) && outputDirectory.empty()) {
        PrintError("qvl2png: The output directory's name is empty.");
        return UsageError;
    }
    return withNamesRead(DrawPictures(names, outputDirectory, settings));
}
