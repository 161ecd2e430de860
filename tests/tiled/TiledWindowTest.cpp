// Tiled's own window on a private X display, driven with real keys as a designer drives it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include "Await.h"
#include "ChildProcess.h"
#include "Desktop.h"
#include "TiledSandbox.h"
#include "XSession.h"

namespace {

using gravlok::e2e::Await;
using gravlok::e2e::Desktop;
using gravlok::e2e::WindowId;

std::string ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
}

bool WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// Tiled on the session's display with our extension, its configuration the test's own.
struct TiledWindow : testing::Test {
    gravlok::e2e::XSession session{QSize(1400, 1050)};
    Desktop desktop{session};
    QProcessEnvironment environment = session.Environment();
    QString extensions;

    void SetUp() override {
        const QString root = session.ScratchPath(QStringLiteral("tiled"));
        ASSERT_FALSE(gravlok::tiled_test::PrepareTiled(root, environment).isEmpty());
        extensions = root + "/config/tiled/extensions";
    }

    QString Log() const { return session.ScratchPath(QStringLiteral("tiled.log")); }

    std::unique_ptr<gravlok::e2e::ChildProcess> Start(const QStringList& arguments) const {
        return std::make_unique<gravlok::e2e::ChildProcess>(
            QStringLiteral(GRAVLOK_TILED),
            QStringList{QStringLiteral("--new-instance")} + arguments, environment, QString{},
            Log());
    }

    // The one window of the process whose caption matches, once it shows.
    WindowId AwaitWindow(const QString& caption, qint64 pid,
                         std::chrono::milliseconds timeout = gravlok::e2e::ScreenTimeout) const {
        std::vector<WindowId> windows;
        EXPECT_TRUE(Await(
            [&] {
                windows = desktop.VisibleWindows(caption, pid);
                return windows.size() == 1;
            },
            timeout))
            << caption.toStdString() << ": " << windows.size() << " windows\n"
            << ReadBytes(Log());
        return windows.empty() ? 0 : windows.front();
    }
};

// The designer paints a cell (a script does that for them) and presses Ctrl+S: on a full disk
// and on a read-only one Tiled's error box says why and the map stays as it was; once the disk
// has room again, the same keys save the paint.
TEST_F(TiledWindow, CtrlSOntoAFullOrReadOnlyDiskSaysWhyAndKeepsTheMapUntilThereIsRoom) {
    ASSERT_TRUE(WriteBytes(extensions + "/designer.js",
                           "tiled.assetOpened.connect(function(map) {\n"
                           "    const edit = map.layerAt(0).edit();\n"
                           "    edit.setTile(5, 2, map.tilesets[0].tile(24));\n"
                           "    edit.apply();\n"
                           "});\n"));
    const gravlok::tiled_test::ScratchDisk disk(session.ScratchPath(QStringLiteral("disk")), 16);
    if (!disk.Refusal().empty()) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << disk.Refusal();
    }
    const std::string kept = ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level01.qvl"));
    const QString map = disk.At(QStringLiteral("m.qvl"));
    ASSERT_TRUE(WriteBytes(map, kept));
    disk.Fill();
    // The map and any file of a save beside it, which must not stay.
    const auto mapFiles = [folder = QDir(disk.At({}))] {
        return folder.entryList({QStringLiteral("*m.qvl*")}, QDir::Files | QDir::Hidden)
            .join(u' ')
            .toStdString();
    };

    const auto tiled = Start({map});
    const WindowId window =
        AwaitWindow(QStringLiteral("m\\.qvl"), tiled->Pid(), gravlok::e2e::StartTimeout);
    ASSERT_NE(window, 0u);
    const auto save = [&] {
        desktop.Activate(window);
        desktop.PressKeys(QStringLiteral("ctrl+s"));
    };
    const struct {
        const char* name;
        std::function<void()> make;
        std::string reason;
    } failures[] = {
        {"a full disk", [] {}, "No space left on device"},
        {"a read-only disk",
         [&] {
             disk.Free();
             ASSERT_TRUE(disk.MakeReadOnly());
         },
         "Read-only file system"},
    };
    for (const auto& failure : failures) {
        failure.make();
        save();
        const WindowId box = AwaitWindow(QStringLiteral("^Error Saving File"), tiled->Pid());
        ASSERT_NE(box, 0u) << failure.name;
        EXPECT_TRUE(ReadBytes(map) == kept) << failure.name;
        EXPECT_EQ(mapFiles(), "m.qvl") << failure.name;
        const std::string said =
            map.toStdString() + ": The map was not saved, and the file is as it was: ";
        EXPECT_NE(ReadBytes(Log()).find(said), std::string::npos) << failure.name;
        EXPECT_NE(ReadBytes(Log()).find(failure.reason), std::string::npos) << failure.name;
        desktop.Activate(box);
        desktop.PressKeys(QStringLiteral("Return"));
        EXPECT_TRUE(Await([&] {
            return desktop.VisibleWindows(QStringLiteral("^Error Saving File"), tiled->Pid())
                .empty();
        })) << failure.name;
    }

    disk.Free();
    save();
    std::string painted = kept;
    painted[2 * (64 + 2) + 5] = 'B';
    EXPECT_TRUE(Await([&] { return ReadBytes(map) == painted; })) << ReadBytes(Log());
    EXPECT_EQ(mapFiles(), "m.qvl");
}

// File > New Gravlok Map, with the menu's keys: a new map of its own (untitled) whose cells all
// hold tile codes, as the map format writes it (a script of the test's own does that, as soon as
// the new map is the active one).
TEST_F(TiledWindow, NewGravlokMapInTheFileMenuOpensAnUntitledMapOfTileCodes) {
    const QString written = session.ScratchPath(QStringLiteral("written.qvl"));
    ASSERT_TRUE(WriteBytes(extensions + "/designer.js",
                           "tiled.activeAssetChanged.connect(function(map) {\n"
                           "    if (map !== null && map.isTileMap && map.fileName === \"\") {\n"
                           "        tiled.mapFormat(\"qvl\").write(map, \"" +
                               written.toStdString() +
                               "\");\n"
                               "    }\n"
                               "});\n"));
    const QString map = session.ScratchPath(QStringLiteral("m.qvl"));
    ASSERT_TRUE(WriteBytes(map, ReadBytes(QStringLiteral(GRAVLOK_EXAMPLE_MAPS "/level01.qvl"))));
    const auto tiled = Start({map});
    const WindowId window =
        AwaitWindow(QStringLiteral("m\\.qvl"), tiled->Pid(), gravlok::e2e::StartTimeout);
    ASSERT_NE(window, 0u);
    desktop.Activate(window);
    desktop.PressKeys(QStringLiteral("alt+f g"));

    EXPECT_NE(AwaitWindow(QStringLiteral("^untitled"), tiled->Pid()), 0u);
    ASSERT_TRUE(Await([&] { return QFileInfo(written).size() == 2970; })) << ReadBytes(Log());
    int checked = -1;
    const QByteArray findings =
        gravlok::e2e::RunCommand(QStringLiteral(GRAVLOK_QVL2PNG),
                                 {QStringLiteral("--check"), written}, environment, &checked);
    EXPECT_EQ(checked, 0) << findings.toStdString();
    const std::string bytes = ReadBytes(written);
    EXPECT_EQ(bytes.substr(0, 66), std::string(64, '1') + "\r\n");
    EXPECT_EQ(bytes.substr(66, 66), "1" + std::string(62, '0') + "1\r\n");
}

}  // namespace
