// The map format in the real Tiled: maps exported with `tiled --export-map` to TMX and back, drawn
// by Tiled's own renderer, opened as the viewer reads them and refused where they cannot be
// saved. The extension is loaded from where the README tells a designer to copy it.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MapBytes.h"
#include "MapCells.h"
#include "MapReader.h"
#include "MemoryByteSource.h"
#include "TileCodes.h"
#include "TiledSandbox.h"

namespace {

// A map is 64 cells by 45 lines. In the file each line also has its CR LF, so a cell lies at row *
// (Width + 2) + column: row 7, column 20 is byte 482.
constexpr int Width = 64;
constexpr int Height = 45;

using gravlok::tiled_test::ExtensionSource;

// On a failed open the failure is recorded but the test goes on, and readAll on the closed file
// gives an empty string.
std::string ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// An ASSERT in a void helper returns only from the helper; the calling test carries on.
void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// 45 lines of the bytes `at` gives for each cell, each ended by CR LF.
std::string MapOf(const std::function<std::uint8_t(int row, int column)>& at) {
    // 45 lines of 64 cells and CR LF make 64 * 45 + 2 * 45 = 2970 bytes, the size the new map must
    // save as.
    std::string text;
    for (int row = 0; row < Height; ++row) {
        for (int column = 0; column < Width; ++column) {
            text += static_cast<char>(at(row, column));
        }
        text += "\r\n";
    }
    return text;
}

// Every byte value but CR and 0x1A, which end a line and the map.
std::vector<std::uint8_t> BytesThatStandInALine() {
    // 256 values less the two give 254 bytes.
    std::vector<std::uint8_t> bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != 0x0D && byte != 0x1A) {
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    return bytes;
}

// Each cell's global tile id in a TMX map's first layer (CSV data), row by row.
std::vector<std::uint32_t> LayerCells(const std::string& tmx) {
    // `match` takes the first data element only, so with several layers only the first is read.
    const QString text = QString::fromStdString(tmx);
    const QRegularExpressionMatch data =
        QRegularExpression(QStringLiteral("<data encoding=\"csv\">([^<]*)</data>")).match(text);
    std::vector<std::uint32_t> cells;
    if (!data.hasMatch()) {
        ADD_FAILURE() << "no CSV layer data in\n" << tmx;
        return cells;
    }
    // trimmed() drops the line breaks Tiled puts around the CSV, and toUInt gives 0 for any piece
    // that is not a number.
    for (const QString& cell : data.captured(1).split(u',')) {
        cells.push_back(cell.trimmed().toUInt());
    }
    return cells;
}

// A TMX map of one or more layers of global tile ids, our tileset first (ids 1 to 256), and
// optionally a second tileset after it.
std::string Tmx(int width, int height, const std::vector<std::vector<std::uint32_t>>& layers,
                const QString& tileset, const QString& otherTileset = {}) {
    // Tiles are 10 by 10 pixels. nextlayerid is one past the last layer's id, and layers are
    // numbered from 1. Our tileset starts at global id 1, so a byte b is id b + 1 in it.
    QString text = QStringLiteral(
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" "
                       "width=\"%1\" height=\"%2\" tilewidth=\"10\" tileheight=\"10\" "
                       "infinite=\"0\" nextlayerid=\"%3\" nextobjectid=\"1\">\n"
                       " <tileset firstgid=\"1\" source=\"%4\"/>\n")
                       .arg(width)
                       .arg(height)
                       .arg(layers.size() + 1)
                       .arg(tileset);
    if (!otherTileset.isEmpty()) {
        // The second tileset starts at 257, right after our 256 ids, so 257 + 0x42 is a tile of
        // the other tileset.
        text += QStringLiteral(" <tileset firstgid=\"257\" source=\"%1\"/>\n").arg(otherTileset);
    }
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        QStringList cells;
        for (const std::uint32_t cell : layers[layer]) {
            cells.append(QString::number(cell));
        }
        text += QStringLiteral(
                    " <layer id=\"%1\" name=\"Layer %1\" width=\"%2\" height=\"%3\">\n"
                    "  <data encoding=\"csv\">\n%4\n</data>\n </layer>\n")
                    .arg(layer + 1)
                    .arg(width)
                    .arg(height)
                    .arg(cells.join(u','));
    }
    // The CSV is one comma-joined line per layer, which LayerCells splits back.
    return (text + QStringLiteral("</map>\n")).toStdString();
}

// How a TMX map the extension wrote holds and draws each byte, from its files: the global tile id
// of the byte's tile (the map's tilesets in turn, each tile standing for the byte its "byte"
// property names), and the tile's picture.
struct TilesOfBytes {
    // Zero-filled, so a byte no tile names keeps id 0, Tiled's empty cell; its picture stays a
    // null image.
    std::array<std::uint32_t, 256> globalId{};
    std::array<QImage, 256> picture;
};

// Walks the map for its tileset elements and opens each tileset file, its path taken relative to
// the map's folder and its image relative to the tileset's. A tile's "byte" property is read after
// that tile's start element, so `id` is then the tile holding it. A later tileset naming the same
// byte overwrites the earlier one.
TilesOfBytes ReadTilesOfBytes(const QString& tmx) {
    TilesOfBytes tiles;
    const QString folder = QFileInfo(tmx).path();
    QFile map(tmx);
    EXPECT_TRUE(map.open(QIODevice::ReadOnly));
    QXmlStreamReader mapXml(&map);
    while (!mapXml.atEnd()) {
        if (mapXml.readNext() != QXmlStreamReader::StartElement ||
            mapXml.name() != QStringLiteral("tileset")) {
            continue;
        }
        const std::uint32_t firstId = mapXml.attributes().value("firstgid").toUInt();
        const QString path = QDir(folder).filePath(mapXml.attributes().value("source").toString());
        QFile tileset(path);
        EXPECT_TRUE(tileset.open(QIODevice::ReadOnly)) << tileset.fileName().toStdString();
        QXmlStreamReader xml(&tileset);
        // Set from the tileset element, before any tile's picture is cut.
        int columns = 1;
        QImage image;
        std::uint32_t id = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            const auto attributes = xml.attributes();
            if (xml.name() == QStringLiteral("tileset")) {
                columns = attributes.value("columns").toInt();
            } else if (xml.name() == QStringLiteral("image")) {
                image =
                    QImage(QFileInfo(path).dir().filePath(attributes.value("source").toString()))
                        .convertToFormat(QImage::Format_ARGB32);
            } else if (xml.name() == QStringLiteral("tile")) {
                id = attributes.value("id").toUInt();
            } else if (xml.name() == QStringLiteral("property") &&
                       attributes.value("name") == QStringLiteral("byte")) {
                // Parses the two characters after the first two as hex: a value written as 0x61
                // gives 0x61, 97.
                const auto byte = attributes.value("value").mid(2, 2).toUInt(nullptr, 16);
                tiles.globalId.at(byte) = firstId + id;
                // The tile's picture is cut from the tileset image by position: with 16 columns,
                // id 25 lies at x 90, y 10.
                tiles.picture.at(byte) = image.copy(static_cast<int>(id) % columns * 10,
                                                    static_cast<int>(id) / columns * 10, 10, 10);
            }
        }
    }
    return tiles;
}

struct ToolRun {
    int exitCode;  // -1 when the program crashed or did not finish
    std::string output;
    std::string errors;
};

// Splits on LF alone; a line ended by CR LF keeps its CR. Used with a map's path as `start`, it
// keeps the lines naming that map and drops any other output.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    for (const QString& line : QString::fromStdString(text).split(u'\n')) {
        if (line.startsWith(QString::fromStdString(start))) {
            lines.push_back(line.toStdString());
        }
    }
    return lines;
}

// Each test gets a fresh temporary directory, with Tiled prepared inside it and the environment
// set up by PrepareTiled. The offscreen platform lets Tiled and its tools run with no display.
struct TiledMapFormat : testing::Test {
    QTemporaryDir directory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    void SetUp() override {
        // A failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_FALSE(gravlok::tiled_test::PrepareTiled(directory.path(), environment).isEmpty());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    QString At(const QString& name) const { return directory.filePath(name); }
    // The extension lives under the sandbox's config folder, where Tiled is set to look.
    QString Extension() const { return At("config/tiled/extensions/gravlok"); }
    // The byte tileset of maps kept as TMX before the palette: a tile for each byte, its id the
    // byte.
    QString Tileset() const { return Extension() + "/gravlok.tsx"; }

    // Waits up to 60 seconds. On a timeout the process is killed and awaited, so the QProcess is
    // not destroyed with a running child.
    ToolRun Start(const QString& program, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(60'000)) {
            ADD_FAILURE() << program.toStdString() << " did not finish";
            process.kill();
            process.waitForFinished();
        }
        // A crash or a program that never started reports -1, not whatever exit code QProcess
        // holds.
        const bool exited = process.exitStatus() == QProcess::NormalExit &&
                            process.error() != QProcess::FailedToStart;
        // Output is read only after the process has finished, so all of it is there.
        return {exited ? process.exitCode() : -1, process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    ToolRun ExportMap(const QString& from, const QString& to) const {
        // The same call turns a .qvl into TMX and a TMX back into a .qvl, by the file names given.
        return Start(QStringLiteral(GRAVLOK_TILED), {QStringLiteral("--export-map"), from, to});
    }

    ToolRun Qvl2Png(const QStringList& arguments) const {
        return Start(QStringLiteral(GRAVLOK_QVL2PNG), arguments);
    }
};

struct CompleteMap {
    std::string name;
    std::string bytes;
    // A clean map's export must report nothing about it, an unclean one must report something.
    bool clean;  // every byte a tile code, so the check finds nothing
};

// The example maps and complete maps of every byte that can stand in a line.
std::vector<CompleteMap> CompleteMaps() {
    std::vector<CompleteMap> maps;
    // Every file in the example folder is taken as clean.
    for (const QString& name : QDir(QStringLiteral(GRAVLOK_EXAMPLE_MAPS)).entryList(QDir::Files)) {
        maps.push_back(
            {name.toStdString(), ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/") + name), true});
    }
    const std::vector<std::uint8_t> bytes = BytesThatStandInALine();
    const auto count = static_cast<int>(bytes.size());
    // Cycles through all 254 bytes, 2880 cells in all, so each byte appears about 11 times at
    // shifting places.
    maps.push_back({"every byte in turn", MapOf([&](int row, int column) {
                        return bytes[static_cast<std::size_t>((row * Width + column) % count)];
                    }),
                    false});
    // An LF right after the CR LF of the line before is a cell, not part of that line's end.
    maps.push_back({"every byte backwards, each line starting with an LF",
                    MapOf([&](int row, int column) -> std::uint8_t {
                        // Column 0 of every line is 0x0A, so each line end is CR LF followed by an
                        // LF cell.
                        return column == 0 ? 0x0A
                                           : bytes[static_cast<std::size_t>(
                                                 count - 1 - (row * Width + column) % count)];
                    }),
                    false});
    return maps;
}

TEST_F(TiledMapFormat, CompleteMapsComeBackFromTmxByteForByte) {
    // Each map goes to TMX and back. It must come back with the same bytes, and report findings
    // only when it is not clean.
    for (const auto& [name, bytes, clean] : CompleteMaps()) {
        WriteBytes(At("map.qvl"), bytes);
        const ToolRun there = ExportMap(At("map.qvl"), At("map.tmx"));
        ASSERT_EQ(there.exitCode, 0) << name << "\n" << there.errors;
        // Only lines starting with this map's path count as findings.
        EXPECT_EQ(LinesStartingWith(there.errors, At("map.qvl").toStdString()).empty(), clean)
            << name;
        const ToolRun back = ExportMap(At("map.tmx"), At("back.qvl"));
        ASSERT_EQ(back.exitCode, 0) << name << "\n" << back.errors;
        EXPECT_TRUE(ReadBytes(At("back.qvl")) == bytes) << name;
        // The save names each cell that holds no tile code, as the check does.
        const std::string saved = At("back.qvl").toStdString();
        // The save's findings on back.qvl must be line for line the same as what --check prints
        // for that file.
        EXPECT_EQ(
            LinesStartingWith(back.errors, saved),
            LinesStartingWith(Qvl2Png({QStringLiteral("--check"), At("back.qvl")}).output, saved))
            << name;
    }
}

// A map kept as TMX with the byte tileset, as maps were before the palette, in the folder Tiled
// wrote it in.
TEST_F(TiledMapFormat, AMapKeptAsTmxWithTheByteTilesetStillSavesByteForByte) {
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(GRAVLOK_TILED_FIXTURES "/byte-tileset-map.tmx"), At("old.tmx")));
    std::string expected = ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level03.qvl"));
    // The fixture differs from level03 in one cell, row 7, column 20, byte 7 * 66 + 20 = 482.
    expected[7 * (Width + 2) + 20] = 'a';

    const ToolRun run = ExportMap(At("old.tmx"), At("old.qvl"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(ReadBytes(At("old.qvl")) == expected);
    // The save must report that one cell alone, with the row, column, byte and tile it shows.
    EXPECT_EQ(LinesStartingWith(run.errors, At("old.qvl").toStdString()),
              std::vector<std::string>{At("old.qvl").toStdString() +
                                       ": row 7, column 20: 0x61 'a' is not a tile code: shown "
                                       "as tile 29."});
}

// The start a designer copies, and what "New Gravlok Map" opens: every cell a tile code.
TEST_F(TiledMapFormat, TheNewMapSavesAsAMapTheCheckPasses) {
    // The new map lives inside the extension folder itself.
    const ToolRun run = ExportMap(Extension() + "/new-map.tmx", At("new.qvl"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // 45 lines of 64 cells plus CR LF.
    EXPECT_EQ(ReadBytes(At("new.qvl")).size(), 2970u);
    const ToolRun check = Qvl2Png({QStringLiteral("--check"), At("new.qvl")});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // '1' fills the border cells and '0' all cells inside it.
    EXPECT_TRUE(ReadBytes(At("new.qvl")) == MapOf([](int row, int column) -> std::uint8_t {
                    const bool border =
                        row == 0 || column == 0 || row == Height - 1 || column == Width - 1;
                    return border ? '1' : '0';
                }));
}

// A byte that is no tile code shows its marked tile, every other cell the viewer's tile.
TEST_F(TiledMapFormat, TiledsOwnRendererDrawsTheExportedMapAsTheViewerDoesButMarksOtherBytes) {
    // The pictures of the bytes' tiles come from the extension's blank map and its tilesets.
    const TilesOfBytes tiles = ReadTilesOfBytes(Extension() + "/blank-map.tmx");
    for (const CompleteMap& map : CompleteMaps()) {
        WriteBytes(At("map.qvl"), map.bytes);
        ASSERT_EQ(ExportMap(At("map.qvl"), At("map.tmx")).exitCode, 0) << map.name;
        // Tiled's own rasterizer draws the exported TMX to a PNG.
        const ToolRun tiled =
            Start(QStringLiteral(GRAVLOK_TMXRASTERIZER), {At("map.tmx"), At("tiled.png")});
        ASSERT_EQ(tiled.exitCode, 0) << map.name << "\n" << tiled.errors;
        // The viewer writes viewer/map.png from the same .qvl.
        ASSERT_EQ(Qvl2Png({At("map.qvl"), QStringLiteral("-o"), At("viewer")}).exitCode, 0);
        QImage expected = QImage(At("viewer/map.png")).convertToFormat(QImage::Format_ARGB32);
        // 64 cells of 10 pixels across and 45 down.
        ASSERT_EQ(expected.size(), QSize(640, 450)) << map.name;
        QPainter painter(&expected);
        for (int row = 0; row < Height; ++row) {
            for (int column = 0; column < Width; ++column) {
                // The offset needs every line to be 64 cells and CR LF, which holds for each
                // complete map.
                const auto byte = static_cast<std::uint8_t>(
                    map.bytes[static_cast<std::size_t>(row * (Width + 2) + column)]);
                if (!gravlok::IsTileCode(byte)) {
                    // Where the byte is no tile code, the byte's marked tile is drawn over the
                    // viewer's picture, as Tiled should show it.
                    painter.drawImage(column * 10, row * 10, tiles.picture.at(byte));
                }
            }
        }
        painter.end();
        // Any pixel Tiled left see-through would differ from the viewer's opaque one.
        EXPECT_TRUE(QImage(At("tiled.png")).convertToFormat(QImage::Format_ARGB32) == expected)
            << map.name;
    }
}

// Each cell as the viewer's reader leaves a fresh grid: the global id of the byte's tile, or 0,
// Tiled's empty cell, where no byte reached it.
std::vector<std::uint32_t> CellsAsTheReaderReadsThem(const std::string& text,
                                                     const TilesOfBytes& tiles) {
    // Runs the viewer's own reader on the bytes, then turns each cell's code into the global id of
    // its tile.
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    gravlok::MemoryByteSource source(bytes);
    gravlok::MapCells cells;
    gravlok::MapBytes codes;
    gravlok::ReadMap(source, cells, codes);
    std::vector<std::uint32_t> expected;
    for (int row = 0; row < Height; ++row) {
        for (int column = 0; column < Width; ++column) {
            // Where the file ended, the 0x1A that the end of the data reads as.
            const std::optional<std::uint8_t> code = codes.EndedAt(row, column)
                                                         ? std::optional<std::uint8_t>(0x1A)
                                                         : codes.At(row, column);
            // A cell the reader gave no code becomes 0, the same empty cell Tiled writes in the
            // CSV.
            expected.push_back(code ? tiles.globalId.at(*code) : 0u);
        }
    }
    return expected;
}

// 45 lines of 64 "2"s, changed by `change`, each ended by `end`, and `tail` after them.
std::string Lines(const std::function<void(std::vector<std::string>&)>& change,
                  const std::string& end = "\r\n", const std::string& tail = "") {
    // Every line starts as 64 '2's; `change` may shorten, lengthen, add or drop lines.
    std::vector<std::string> lines(Height, std::string(Width, '2'));
    change(lines);
    std::string text;
    for (const std::string& line : lines) {
        // `end` is added after each line, even one that already ends in "\n", so such a line
        // closes with "\n\r\n".
        text += line + end;
    }
    return text + tail;
}

TEST_F(TiledMapFormat, AnOddMapOpensAsTheReaderReadsItAndTheConsoleSaysWhatTheCheckSays) {
    // Each case is a file the reader must still open; each holds at least one finding.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short lines, LF-only line ends, bytes that are no tile code, bytes after a 0x1A",
         Lines([](auto& lines) {
             for (int row = 0; row < 10; ++row) {
                 lines[row] = "AB" + std::string(18, 'a') + "p\xB4";
             }
             for (int row = 10; row < 15; ++row) {
                 lines[row] += "\n";
             }
             lines[15] =
                 "33\x1A"
                 "ignored\r\n";
             // 20 lines are kept, so four lines of '2's lie after the 0x1A.
             lines.resize(20);
         })},
        {"an empty line, and a line too long that runs on into the next row",
         Lines([](auto& lines) {
             lines[3] = "";
             lines[5] += std::string(40, 'e');
         })},
        {"a line that runs past the last cell and a CR that brings the next line back",
         Lines([](auto& lines) { lines[0] = std::string(3000, 'k'); })},
        {"LF-only line ends throughout", Lines([](auto&) {}, "\n")},
        {"more lines than the map has", Lines([](auto& lines) { lines.resize(50, "s"); })},
        {"an empty file", ""},
        {"no map at all, more findings than are listed",
         std::string(500, 'a') + "\r" + std::string(700, '\0')},
    };
    for (const auto& c : cases) {
        WriteBytes(At("odd.qvl"), c.bytes);
        const ToolRun run = ExportMap(At("odd.qvl"), At("odd.tmx"));
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.errors;
        // The byte tiles are read from the TMX that was just written, with its own tilesets.
        const TilesOfBytes tiles = ReadTilesOfBytes(At("odd.tmx"));
        // The first layer's cells must equal what the reader makes of the same bytes.
        EXPECT_EQ(LayerCells(ReadBytes(At("odd.tmx"))), CellsAsTheReaderReadsThem(c.bytes, tiles))
            << c.name;
        const ToolRun check = Qvl2Png({QStringLiteral("--check"), At("odd.qvl")});
        const std::string map = At("odd.qvl").toStdString();
        // Every case must bring findings, so the comparison after it cannot pass on two empty
        // lists.
        ASSERT_FALSE(LinesStartingWith(check.output, map).empty()) << c.name;
        EXPECT_EQ(LinesStartingWith(run.errors, map), LinesStartingWith(check.output, map))
            << c.name;
    }
}

TEST_F(TiledMapFormat, WhatIsNoRegularFileOrFarTooLongIsRefusedAtOnce) {
    // A fifo with no writer would block anyone opening it to read, so the refusal has to come
    // before any read.
    ASSERT_EQ(::mkfifo(At("fifo.qvl").toLocal8Bit().constData(), 0600), 0);
    // The link points at the fifo, so looking through the link still shows no regular file.
    ASSERT_EQ(::symlink("fifo.qvl", At("link.qvl").toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QDir().mkpath(At("folder.qvl")));
    {
        QFile huge(At("huge.qvl"));
        // resize makes a file of 1 MiB and one byte, 1048577, without writing its contents.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize((1 << 20) + 1));
    }
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"fifo.qvl", "is not a regular file, so it is not read as a map."},
        {"link.qvl", "is not a regular file, so it is not read as a map."},
        {"folder.qvl", "is not a regular file, so it is not read as a map."},
        {"huge.qvl",
         "is 1048577 bytes long, too long for a map (a map is a few thousand "
         "bytes), so it is not read."},
    };
    for (const auto& c : cases) {
        const ToolRun run = ExportMap(At(c.name), At("out.tmx"));
        // Exit code 1 and no out.tmx: the refusal happens before anything is written.
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.errors.find(At(c.name).toStdString() + " " + c.message), std::string::npos)
            << c.name << "\n"
            << run.errors;
        EXPECT_FALSE(QFile::exists(At("out.tmx"))) << c.name;
    }
}

TEST_F(TiledMapFormat, AMapTheFormatCannotHoldIsRefusedWithItsReasonAndTheFileStaysAsItWas) {
    // A second tileset like ours but for its name, as a designer's own sketch tiles might be.
    std::string other = ReadBytes(Tileset());
    // 13 is the length of "Gravlok bytes", which is replaced by the new name.
    other.replace(other.find("Gravlok bytes"), 13, "Sketch tiles");
    WriteBytes(At("sketch.tsx"), other);
    // The copy's image must sit beside it, as the tileset names it relative to its own folder.
    ASSERT_TRUE(QFile::copy(QFileInfo(Tileset()).dir().filePath("gravlok.png"), At("gravlok.png")));

    // Every cell holds global id 0x43, byte 0x42 in our tileset.
    const std::vector<std::uint32_t> whole(Width * Height, 0x42 + 1);
    // A copy of the full map with one cell changed to `gid`.
    const auto with = [&](int row, int column, std::uint32_t gid) {
        std::vector<std::uint32_t> cells = whole;
        cells[static_cast<std::size_t>(row * Width + column)] = gid;
        return cells;
    };
    const std::string size = "A Gravlok map is 64 x 45 cells; ";
    const struct {
        const char* name;
        std::string tmx;
        std::string message;
    } cases[] = {
        {"an empty cell", Tmx(Width, Height, {with(3, 7, 0)}, Tileset()),
         "row 3, column 7: The cell is empty; a Gravlok map has a tile in every cell."},
        {"a CR", Tmx(Width, Height, {with(0, 1, 0x0D + 1)}, Tileset()),
         "row 0, column 1: The cell holds 0x0D, which ends a line; a line of a Gravlok map "
         "cannot hold it."},
        {"a 0x1A", Tmx(Width, Height, {with(44, 63, 0x1A + 1)}, Tileset()),
         "row 44, column 63: The cell holds 0x1A, which ends the map; a line of a Gravlok map "
         "cannot hold it."},
        {"a flipped tile", Tmx(Width, Height, {with(10, 10, 0x80000000u + 0x42 + 1)}, Tileset()),
         "row 10, column 10: The cell holds a flipped or turned tile; a Gravlok map holds its "
         "tiles as they are drawn."},
        {"a tile of another tileset",
         Tmx(Width, Height, {with(2, 2, 257 + 0x42)}, Tileset(), At("sketch.tsx")),
         "row 2, column 2: The cell holds a tile of \"Sketch tiles\"; a Gravlok map holds the "
         "tiles of \"Gravlok tiles\" only."},
        {"another size",
         Tmx(Width - 1, Height, {std::vector<std::uint32_t>((Width - 1) * Height, 0x43)},
             Tileset()),
         size + "this map is 63 x 45."},
        {"two layers", Tmx(Width, Height, {whole, whole}, Tileset()),
         "A Gravlok map holds one tile layer; this map has 2 layers."},
    };
    const std::string kept = MapOf([](int, int) -> std::uint8_t { return '2'; });
    for (const auto& c : cases) {
        WriteBytes(At("kept.qvl"), kept);
        // The inode before and after shows whether the file was replaced, even with the same
        // bytes.
        struct stat before {};
        ASSERT_EQ(::stat(At("kept.qvl").toLocal8Bit().constData(), &before), 0);
        WriteBytes(At("refused.tmx"), c.tmx);
        // The directory listing before the save; after a refusal no temporary or partial file may
        // remain.
        const QStringList entries = QDir(directory.path()).entryList(QDir::AllEntries);

        const ToolRun run = ExportMap(At("refused.tmx"), At("kept.qvl"));
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.errors.find(At("kept.qvl").toStdString() + ": " + c.message),
                  std::string::npos)
            << c.name << "\n"
            << run.errors;
        struct stat after {};
        ASSERT_EQ(::stat(At("kept.qvl").toLocal8Bit().constData(), &after), 0);
        // The same inode means the map was neither renamed over nor replaced.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_TRUE(ReadBytes(At("kept.qvl")) == kept) << c.name;
        EXPECT_EQ(QDir(directory.path()).entryList(QDir::AllEntries), entries) << c.name;
    }
}

TEST_F(TiledMapFormat, ASaveThatCannotReachTheDiskLeavesTheMapAsItWasAndSaysWhy) {
    ASSERT_EQ(
        ExportMap(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level02.qvl"), At("new.tmx")).exitCode, 0);
    const std::string kept = ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level01.qvl"));
    const struct {
        const char* name;
        bool readOnly;  // otherwise full
        std::string reason;
    } cases[] = {
        {"a full disk", false, "No space left on device"},
        {"a read-only disk", true, "Read-only file system"},
    };
    for (const auto& c : cases) {
        // A small tmpfs for each case; where none can be mounted the test is skipped, not failed.
        const gravlok::tiled_test::ScratchDisk disk(At(c.name), 16);
        if (!disk.Refusal().empty()) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << disk.Refusal();
        }
        WriteBytes(disk.At("m.qvl"), kept);
        if (c.readOnly) {
            ASSERT_TRUE(disk.MakeReadOnly()) << c.name;
        } else {
            // Fill must leave no room for the new map, so its write fails.
            disk.Fill();
        }
        // Hidden entries count too, so a leftover temporary file would show.
        const QStringList entries = QDir(At(c.name)).entryList(QDir::AllEntries | QDir::Hidden);

        const ToolRun run = ExportMap(At("new.tmx"), disk.At("m.qvl"));
        EXPECT_EQ(run.exitCode, 1) << c.name;
        const std::string said =
            disk.At("m.qvl").toStdString() + ": The map was not saved, and the file is as it was: ";
        EXPECT_NE(run.errors.find(said), std::string::npos) << c.name << "\n" << run.errors;
        // The reason is the system's error text for the failure, after the fixed message.
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << c.name << "\n" << run.errors;
        // The map must keep its old bytes, and no file may be added next to it.
        EXPECT_TRUE(ReadBytes(disk.At("m.qvl")) == kept) << c.name;
        EXPECT_EQ(QDir(At(c.name)).entryList(QDir::AllEntries | QDir::Hidden), entries) << c.name;
    }
}

// As an ordinary user (nobody), since root may write any file: the rename over the map would
// replace it, where writing into it would be refused.
TEST_F(TiledMapFormat, ASaveLeavesAMapMadeReadOnlyAsItIs) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        GTEST_SKIP() << "no user nobody here";
    }
    ASSERT_EQ(
        ExportMap(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level02.qvl"), At("new.tmx")).exitCode, 0);
    ASSERT_TRUE(QDir().mkpath(At("maps")));
    const std::string kept = ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level01.qvl"));
    WriteBytes(At("maps/m.qvl"), kept);
    // The file is read-only but its folder, once given to nobody, is writable, so a rename into
    // that folder would succeed.
    ASSERT_EQ(::chmod(At("maps/m.qvl").toLocal8Bit().constData(), 0444), 0);
    // chown -R hands the whole sandbox to nobody, so Tiled running as nobody can read its config
    // and the new TMX.
    const QString user = QStringLiteral("%1:%2").arg(nobody->pw_uid).arg(nobody->pw_gid);
    ASSERT_EQ(
        Start(QStringLiteral("chown"), {QStringLiteral("-R"), user, directory.path()}).exitCode, 0);

    // setpriv runs Tiled with nobody's user and group and no extra groups.
    const ToolRun run = Start(QStringLiteral("setpriv"),
                              {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                               QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                               QStringLiteral("--clear-groups"), QStringLiteral(GRAVLOK_TILED),
                               QStringLiteral("--export-map"), At("new.tmx"), At("maps/m.qvl")});
    EXPECT_EQ(run.exitCode, 1);
    const std::string map = At("maps/m.qvl").toStdString();
    // The message names the map twice: once as the file not saved, once as the read-only one.
    EXPECT_NE(run.errors.find(map + ": The map was not saved, and the file is as it was: " + map +
                              " is read-only."),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(ReadBytes(At("maps/m.qvl")) == kept);
    // Only m.qvl remains, so no temporary file was left behind.
    EXPECT_EQ(QDir(At("maps")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("m.qvl")});
}

// The viewer follows a save because it is a rename over the map.
TEST_F(TiledMapFormat, ASaveRenamesTheNewMapOverTheOldKeepingItsModeAndTheLinkToIt) {
    ASSERT_EQ(
        ExportMap(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level02.qvl"), At("new.tmx")).exitCode, 0);
    ASSERT_TRUE(QDir().mkpath(At("maps")));
    WriteBytes(At("maps/m.qvl"), ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level01.qvl")));
    ASSERT_EQ(::chmod(At("maps/m.qvl").toLocal8Bit().constData(), 0640), 0);
    // The save goes through this link, so it must land on m.qvl and keep the link.
    ASSERT_EQ(::symlink("m.qvl", At("maps/link.qvl").toLocal8Bit().constData()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(At("maps/m.qvl").toLocal8Bit().constData(), &before), 0);

    const ToolRun run = ExportMap(At("new.tmx"), At("maps/link.qvl"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(ReadBytes(At("maps/m.qvl")) ==
                ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level02.qvl")));
    struct stat after {};
    ASSERT_EQ(::stat(At("maps/m.qvl").toLocal8Bit().constData(), &after), 0);
    // A new inode shows the map was renamed over rather than written into.
    EXPECT_NE(after.st_ino, before.st_ino);
    // The mask keeps only permission bits, so 0640 must carry over to the new file.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_TRUE(QFileInfo(At("maps/link.qvl")).isSymLink());
    // The folder holds just the link and the map, with no temporary files left.
    EXPECT_EQ(QDir(At("maps")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("link.qvl"), QStringLiteral("m.qvl")}));
}

TEST_F(TiledMapFormat, TheProjectOpensTheFolderWithTheExtensionAndIsNeverReplaced) {
    ASSERT_TRUE(QDir().mkpath(At("maps")));
    // The tileset's folder is the extension folder passed to --tiled-extensions.
    const QString extension = QFileInfo(Tileset()).path();
    const QStringList project{QStringLiteral("--tiled-project"), At("maps"),
                              QStringLiteral("--tiled-extensions"), extension};
    const ToolRun made = Qvl2Png(project);
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    const std::string text = ReadBytes(At("maps/maps.tiled-project"));
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    EXPECT_EQ(json.value(QStringLiteral("extensionsPath")).toString(), extension);
    // The project opens only its own folder, written as ".".
    EXPECT_EQ(json.value(QStringLiteral("folders")).toArray(), QJsonArray{QStringLiteral(".")});
    // The session through which Tiled opens the project named on its command line.
    const QJsonObject session =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadBytes(At("maps/maps.tiled-session"))))
            .object();
    // The session names the project file relative to its folder.
    EXPECT_EQ(session.value(QStringLiteral("project")).toString(), "maps.tiled-project");
    // A session Tiled keeps already stays as it is.
    ASSERT_TRUE(QDir().mkpath(At("kept")));
    // A session already there, here "{}", is left alone while the project is still written.
    WriteBytes(At("kept/maps.tiled-session"), "{}");
    EXPECT_EQ(Qvl2Png({QStringLiteral("--tiled-project"), At("kept"),
                       QStringLiteral("--tiled-extensions"), extension})
                  .exitCode,
              0);
    EXPECT_TRUE(QFile::exists(At("kept/maps.tiled-project")));
    EXPECT_EQ(ReadBytes(At("kept/maps.tiled-session")), "{}");

    const struct {
        const char* name;
        QStringList arguments;
        std::string message;
    } refused[] = {
        {"a project already there", project,
         At("maps/maps.tiled-project").toStdString() +
             ": A project is there already; it is left as it is."},
        {"no such folder",
         {QStringLiteral("--tiled-project"), At("nothing"), QStringLiteral("--tiled-extensions"),
          extension},
         At("nothing").toStdString() + ": Not a directory."},
        {"a folder without the extension",
         {QStringLiteral("--tiled-project"), At("maps"), QStringLiteral("--tiled-extensions"),
          At("maps")},
         "qvl2png: " + At("maps").toStdString() +
             " holds no gravlok-qvl.js; name the extension's folder with --tiled-extensions."},
        {"maps named as well", project + QStringList{At("a.qvl")},
         "qvl2png: --tiled-project DIR takes no maps and no other option than "
         "--tiled-extensions."},
        {"the extensions alone",
         {QStringLiteral("--tiled-extensions"), extension},
         "qvl2png: --tiled-project DIR takes no maps and no other option than "
         "--tiled-extensions."},
    };
    // Each refusal exits with code 2 and prints exactly its one line on standard error.
    for (const auto& c : refused) {
        const ToolRun run = Qvl2Png(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(run.errors, c.message + "\n") << c.name;
    }
    // The first project stays as written, after the refusal of the project already there.
    EXPECT_EQ(ReadBytes(At("maps/maps.tiled-project")), text);
}

// The designer's way in: Tiled's window opens the project qvl2png wrote, with the map format
// loaded from the project's extensions folder alone. A script stands in for the designer: it
// paints a cell of the map opened, saves and quits.
TEST_F(TiledMapFormat, TheWindowOpensAMapThroughTheProjectAndSavesItsPaint) {
    // With the extension removed from the config folder, the map format can come only from the
    // project's extensions path.
    ASSERT_TRUE(QDir(At("config/tiled/extensions/gravlok")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(At("maps")));
    ASSERT_EQ(Qvl2Png({QStringLiteral("--tiled-project"), At("maps"),
                       QStringLiteral("--tiled-extensions"), ExtensionSource()})
                  .exitCode,
              0);
    const std::string map = ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level01.qvl"));
    WriteBytes(At("maps/level01.qvl"), map);
    // What pressing "Enable Extensions" records, and no look for news or updates on the network.
    ASSERT_TRUE(QDir().mkpath(At("config/mapeditor.org")));
    // The conf records the project's scripting as enabled, and turns off the update check and
    // news.
    WriteBytes(At("config/mapeditor.org/tiled.conf"),
               "[Install]\nCheckForUpdates=false\nDisplayNews=false\n\n[Scripting]\n"
               "EnabledProjects=" +
                   At("maps/maps.tiled-project").toStdString() + "\n");
    // designer.js remains in the config's extensions folder after the gravlok folder is removed.
    // On the map's opening it sets tile 24 of the first tileset at column 5, row 2, saves, and
    // quits later through callLater, once the handler has returned.
    WriteBytes(At("config/tiled/extensions/designer.js"),
               "tiled.assetOpened.connect(function(map) {\n"
               "    const edit = map.layerAt(0).edit();\n"
               "    edit.setTile(5, 2, map.tilesets[0].tile(24));\n"
               "    edit.apply();\n"
               "    tiled.activeAsset = map;\n"
               "    tiled.trigger(\"Save\");\n"
               "    Qt.callLater(function() { tiled.trigger(\"Quit\"); });\n"
               "});\n");

    // --new-instance starts a fresh Tiled with the project and the map to open.
    const ToolRun run = Start(
        QStringLiteral(GRAVLOK_TILED),
        {QStringLiteral("--new-instance"), At("maps/maps.tiled-project"), At("maps/level01.qvl")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::string painted = map;
    // Row 2, column 5 is byte 2 * 66 + 5 = 137, and tile 24 must save as 'B'; every other byte
    // stays as it was.
    painted[2 * (Width + 2) + 5] = 'B';
    EXPECT_TRUE(ReadBytes(At("maps/level01.qvl")) == painted) << run.errors;
}

}  // namespace
