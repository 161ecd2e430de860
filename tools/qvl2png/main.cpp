// qvl2png: map files to PNG pictures, drawn by the viewer's own frame code.

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCommandLineParser>
#include <QGuiApplication>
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
#include "FileByteSource.h"
#include "Frame.h"
#include "FrameOverlay.h"
#include "ImageView.h"
#include "IoError.h"
#include "MapBytes.h"
#include "MapCells.h"
#include "MapCheck.h"
#include "MapFileName.h"
#include "MapReader.h"
#include "MapSheet.h"
#include "MapThumbnail.h"
#include "OffscreenFrame.h"
#include "PicturePlan.h"
#include "PngWriter.h"
#include "ReplaceFile.h"
#include "Thumbnail.h"
#include "TiledProject.h"

namespace {

constexpr int UsageError = 2;
constexpr int MaxScale = 10;
// Enough to fix a map by; a file that is no map at all would give thousands.
constexpr std::size_t ListedFindings = 50;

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
    "--tiled-project DIR writes DIR/maps.tiled-project, which opens the maps of DIR in the\n"
    "Tiled map editor with the Gravlok map format and tiles, loaded from the folder\n"
    "--tiled-extensions names (by default the one this package installs), and beside it the\n"
    "session through which Tiled 1.8 opens a project named on its command line. A project or\n"
    "session that is there already is left as it is.\n"
    "A map that cannot be read gets the message the viewer's error box would show, after the\n"
    "map's name; the other maps are still drawn, and the exit status is 1 at the end.\n"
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

// Makes a missing output directory, as a preview run into a fresh folder expects; the error
// line when the pictures cannot go there, else empty.
std::string PrepareOutputDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(directory, error);
    if (std::filesystem::is_directory(status)) {
        if (::access(directory.c_str(), W_OK | X_OK) != 0) {
            return directory.native() +
                   ": Cannot write into this directory: " + FailedBecause(errno);
        }
        return {};
    }
    if (std::filesystem::exists(status)) {
        return directory.native() + ": Not a directory.";
    }
    std::filesystem::create_directories(directory, error);
    if (error) {
        return directory.native() + ": Cannot make this directory: " + FailedBecause(error.value());
    }
    return {};
}

// The map's picture drawn on a fresh grid and scaled by whole pixels; nothing, with the error
// box's message in `error`, when the map cannot be read.
std::optional<QImage> DrawMap(gravlok::OffscreenFrame& frame, const std::string& map, bool overlay,
                              int scale, std::string& error) {
    gravlok::MapCells cells;
    try {
        gravlok::LoadMap(map, cells);
    } catch (const std::exception& failure) {
        error = gravlok::ErrorText(std::string(failure.what()));
        return std::nullopt;
    }
    gravlok::ComposeMap(frame.Picture, frame.Tiles, cells);
    if (overlay) {
        gravlok::SurfaceCanvas canvas(frame.Picture);
        gravlok::DrawOverlay(canvas, 0, map);
    }
    const QImage picture = gravlok::ImageView(std::as_const(frame.Picture)).copy();
    if (scale == 1) {
        return picture;
    }
    return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Writes the picture as a PNG file; false, with the error line after `name` printed, when it
// cannot.
bool WritePng(const QImage& picture, const std::filesystem::path& path, const std::string& name,
              mode_t permissions = 0666) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        PrintError(name + ": Cannot encode its picture.");
        return false;
    }
    try {
        gravlok::ReplaceFile(path, std::string_view(png.constData(), png.size()), permissions);
    } catch (const gravlok::IoError& error) {
        PrintError(name + ": Cannot write " + path.native() + ": " +
                   gravlok::ErrorText(std::string(error.what())));
        return false;
    }
    return true;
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

struct PictureSettings {
    bool Overlay = false;
    int Scale = 1;
};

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
        const std::optional<QImage> picture =
            DrawMap(*frame, job.map, settings.Overlay, settings.Scale, error);
        if (!picture) {
            PrintError(job.map + ": " + error);
        }
        allDrawn = picture && WritePng(*picture, job.picture, job.map) && allDrawn;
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
    gravlok::ComposeMap(frame.Picture, frame.Tiles, cells);
    if (settings.Overlay) {
        gravlok::SurfaceCanvas canvas(frame.Picture);
        gravlok::DrawOverlay(canvas, 0, map);
    }
    picture = gravlok::ScaledNearest(frame.Picture, picture.Width(), picture.Height());
    return std::nullopt;
}

// A map that cannot be read keeps its place on the sheet, with the error under its name. The
// sheet is drawn a row of maps at a time, each map read as its place is drawn, and written as
// it is drawn, so that no number of maps runs out of memory.
int DrawMapSheet(const std::vector<std::string>& maps, const std::filesystem::path& sheetPath,
                 PictureSettings settings) {
    if (PrintErrors(gravlok::OutputClashes(maps, sheetPath, "sheet"))) {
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
            PrintError("qvl2png: Cannot write " + sheetPath.native() + ": " +
                       gravlok::ErrorText(std::string(error.what())));
            return 1;
        }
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
        const gravlok::SheetSize size =
            gravlok::SheetSizeOf(static_cast<int>(maps.size()), picture);
        bool allDrawn = true;
        try {
            png.Begin(size.Width, size.Height, false, {{"Software", "qvl2png"}});
            gravlok::DrawSheet(
                static_cast<int>(maps.size()), picture,
                [&](int index, gravlok::PixelBuffer& drawn) {
                    const std::string& map = maps[static_cast<std::size_t>(index)];
                    QString label = QString::fromStdString(gravlok::MapFileName(map));
                    const std::optional<std::string> error =
                        DrawMapInto(*frame, map, settings, drawn);
                    if (error) {
                        PrintError(map + ": " + *error);
                        label += QStringLiteral(": ") + QString::fromStdString(*error);
                        allDrawn = false;
                    }
                    return gravlok::SheetEntry{label, !error};
                },
                png);
            png.End();
            file->Commit();
        } catch (const gravlok::PngError& error) {
            PrintError("qvl2png: Cannot write " + sheetPath.native() + ": " +
                       (writeError.empty() ? std::string(error.what()) + "." : writeError));
            return 1;
        } catch (const gravlok::IoError& error) {
            PrintError("qvl2png: Cannot write " + sheetPath.native() + ": " +
                       gravlok::ErrorText(std::string(error.what())));
            return 1;
        }
        return allDrawn ? 0 : 1;
    } catch (const std::bad_alloc&) {
        PrintError(noMemory);
        return 1;
    }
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
            gravlok::FileByteSource source(map);
            findings = gravlok::CheckMap(source, ListedFindings + 1);
        } catch (const gravlok::IoError& error) {
            PrintError(map + ": " + gravlok::ErrorText(std::string(error.what())));
            allClean = false;
            continue;
        }
        const std::size_t listed = std::min(findings.size(), ListedFindings);
        for (const gravlok::MapFinding& finding : std::span(findings).first(listed)) {
            std::printf("%s: row %d, column %d: %s\n", map.c_str(), finding.Row, finding.Column,
                        finding.Message.c_str());
        }
        if (findings.size() > listed) {
            std::printf("%s: The check stopped after %zu findings.\n", map.c_str(), listed);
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
        PrintError(map + ": " + gravlok::ErrorText(std::string(error.what())));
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
        PrintError(directory.native() + ": Not a directory.");
        return UsageError;
    }
    const std::filesystem::path folder = std::filesystem::absolute(extensions, error);
    if (error || !std::filesystem::is_regular_file(folder / gravlok::TiledExtensionScript, error)) {
        PrintError("qvl2png: " + extensions.native() + " holds no " +
                   gravlok::TiledExtensionScript +
                   "; name the extension's folder with --tiled-extensions.");
        return UsageError;
    }
    const std::string project = (directory / gravlok::TiledProjectFileName).native();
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

QString Spelling(const QCommandLineOption& option) {
    const QString name = option.names().first();
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The parser's help, naming the tool as it is installed rather than by the path it was started
// with.
QString HelpText(const QCommandLineParser& parser) {
    return parser.helpText().replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                                     QStringLiteral("Usage: qvl2png"));
}

}  // namespace

int main(int argc, char** argv) {
    // Under a file-size limit a write then fails, and is cleaned up, instead of the signal
    // ending the tool with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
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
    for (const QCommandLineOption* option :
         {&helpOption, &helpAllOption, &versionOption, &outputOption, &overlayOption, &scaleOption,
          &sheetOption, &thumbnailOption, &checkOption, &describeOption, &tiledProjectOption,
          &tiledExtensionsOption}) {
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
    if (names.empty()) {
        PrintError(Bytes(HelpText(parser).section(u'\n', 0, 0) + " Try 'qvl2png --help'."));
        return UsageError;
    }

    // A tool for scripts and build machines: no window, no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt is handed the tool's name alone.
    int qtArgumentCount = 1;
    QGuiApplication application(qtArgumentCount, argv);
    QGuiApplication::setApplicationName(QStringLiteral("qvl2png"));

    // What each way of running takes: its options, and how many names follow.
    struct Mode {
        const QCommandLineOption* option;  // none: pictures beside the maps
        std::vector<const QCommandLineOption*> takes;
        std::size_t names;  // 0: any number
        const char* namesWanted;
    };
    const Mode modes[] = {
        {nullptr, {&outputOption, &overlayOption, &scaleOption}, 0, ""},
        {&sheetOption, {&overlayOption, &scaleOption}, 0, ""},
        {&thumbnailOption, {}, 2, "the map and the thumbnail's name"},
        {&checkOption, {}, 0, ""},
        {&describeOption, {}, 3, "the map, a row and a column"},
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
    for (const QCommandLineOption* option : modes[0].takes) {
        if (mode->option != nullptr && parser.isSet(*option) &&
            std::find(mode->takes.begin(), mode->takes.end(), option) == mode->takes.end()) {
            PrintError(Bytes("qvl2png: " + Spelling(*option) + " cannot be used with " +
                             Spelling(*mode->option) + "."));
            return UsageError;
        }
    }
    if (mode->names != 0 && names.size() != mode->names) {
        PrintError("qvl2png: " + Bytes(Spelling(*mode->option)) + " takes " + mode->namesWanted +
                   ".");
        return UsageError;
    }

    PictureSettings settings{parser.isSet(overlayOption), 1};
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
        return CheckMaps(names);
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
        return DescribeCell(names[0], *row, *column);
    }
    if (mode->option == &sheetOption) {
        const std::filesystem::path sheet = Bytes(parser.value(sheetOption));
        if (sheet.empty()) {
            PrintError("qvl2png: The sheet's name is empty.");
            return UsageError;
        }
        return DrawMapSheet(names, sheet, settings);
    }
    const std::filesystem::path outputDirectory = Bytes(parser.value(outputOption));
    if (parser.isSet(outputOption) && outputDirectory.empty()) {
        PrintError("qvl2png: The output directory's name is empty.");
        return UsageError;
    }
    return DrawPictures(names, outputDirectory, settings);
}
