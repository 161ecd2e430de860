// The file manager's "Edit in Tiled": the desktop entry's command, as a file manager runs it on
// a map, opens the map in a real Tiled window with the map format loaded, with no "Enable
// Extensions" to press, whatever the user's own Tiled extensions folder holds. Against the
// build, or the installed package when GRAVLOK_TILED_EXTENSION names its extension folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>

#include "Await.h"
#include "ChildProcess.h"
#include "Desktop.h"
#include "XSession.h"

namespace gravlok::e2e {
namespace {

const QString EntryName = QStringLiteral("gravlok-viewer.edit-in-tiled.desktop");

struct Install {
    QString entry;            // the desktop entry
    QString extension;        // the extension folder the project must load
    QStringList programPath;  // where the entry's command is looked for
};

Install UnderTest() {
    const QString installed = qEnvironmentVariable("GRAVLOK_TILED_EXTENSION");
    if (!installed.isEmpty()) {
        // The package's prefix: the extension is in share/gravlok-viewer/tiled.
        const QDir share(QDir::cleanPath(installed + QStringLiteral("/../..")));
        return {share.filePath(QStringLiteral("applications/") + EntryName),
                installed,
                {QDir::cleanPath(share.filePath(QStringLiteral("../bin"))),
                 QStringLiteral("/usr/bin"), QStringLiteral("/bin")}};
    }
    return {QStringLiteral(GRAVLOK_DESKTOP_DIR "/") + EntryName,
            QStringLiteral(GRAVLOK_BUILT_TILED_EXTENSION),
            QStringList{QStringLiteral(GRAVLOK_BUILT_EDIT_IN_TILED_DIR)} +
                qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)};
}

// The entry's Exec line split into arguments as the desktop entry rules have it (quoted
// arguments, "%%"), %f replaced by the file and every other field code dropped.
QStringList ExecArguments(const QString& entryFile, const QString& file) {
    QFile entry(entryFile);
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly)) << entryFile.toStdString();
    QString exec;
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("Exec=")) {
            exec = QString::fromUtf8(line.mid(5));
        }
    }
    QStringList arguments;
    std::optional<QString> argument;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u'"') {
            quoted = !quoted;
            argument = argument.value_or(QString());
        } else if (c == u'\\' && quoted && i + 1 < exec.size()) {
            argument = argument.value_or(QString()) + exec[++i];
        } else if (c == u' ' && !quoted) {
            if (argument) {
                arguments.append(*argument);
            }
            argument.reset();
        } else if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (code == u'%' || code == u'f') {
                argument = argument.value_or(QString()) + (code == u'f' ? file : QString(u'%'));
            }
        } else {
            argument = argument.value_or(QString()) + c;
        }
    }
    if (argument) {
        arguments.append(*argument);
    }
    return arguments;
}

struct EditInTiled : testing::Test {
    XSession session{QSize(1280, 900)};
    Desktop desktop{session};
    QTemporaryDir directory;
    Install install = UnderTest();
    QProcessEnvironment environment = session.Environment();
    std::unique_ptr<ChildProcess> tiled;

    QString At(const QString& name) const { return directory.filePath(name); }

    void SetUp() override {
        // A data folder Tiled's settings must quote and escape, and the user's own extensions
        // folder with an extension that fails.
        environment.insert("HOME", At("home"));
        environment.insert("XDG_DATA_HOME", At("donn\u00e9es, 1"));
        environment.insert("XDG_CACHE_HOME", At("cache"));
        environment.insert("PATH", install.programPath.join(u':'));
        const QString own = session.ScratchPath("config/tiled/extensions/own");
        ASSERT_TRUE(QDir().mkpath(own));
        QFile broken(own + "/broken.js");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("throw new Error('an extension of the user\\'s own');\n");
        ASSERT_TRUE(QDir().mkpath(At("maps")));
    }

    void TearDown() override {
        if (tiled) {
            tiled->Stop();
        }
    }

    QString Map(const QString& name) const {
        QString path = At("maps/" + name);
        EXPECT_TRUE(QFile::copy(GRAVLOK_EXAMPLE_MAP, path));
        return path;
    }

    // Runs the entry's command on the map, as a file manager's "Open With" does.
    void OpenWith(const QString& map) {
        if (tiled) {
            tiled->Stop();
        }
        QStringList arguments = ExecArguments(install.entry, map);
        ASSERT_FALSE(arguments.isEmpty());
        const QString program =
            QStandardPaths::findExecutable(arguments.takeFirst(), install.programPath);
        ASSERT_FALSE(program.isEmpty())
            << "the entry's program is not on " << install.programPath.join(u':').toStdString();
        tiled = std::make_unique<ChildProcess>(program, arguments, environment, At("maps"),
                                               At("tiled.log"));
    }

    // Tiled's window names the open map and the project; without the map format the map does
    // not open and the caption names the project alone.
    bool ShowsMap(const QString& name) const {
        for (const WindowId window : desktop.VisibleWindows("\\(Gravlok\\)")) {
            if (desktop.Caption(window).startsWith(name + " (Gravlok)")) {
                return true;
            }
        }
        return false;
    }

    // Ctrl+Q in Tiled's window, as a user quits; Tiled writes its session as it goes.
    void Quit() {
        const WindowId window = desktop.VisibleWindows("\\(Gravlok\\)").front();
        desktop.Activate(window);
        ASSERT_TRUE(Await([&] { return desktop.ActiveWindow() == window; }));
        desktop.PressKeys("ctrl+q");
        ASSERT_TRUE(tiled->WaitForExit(ScreenTimeout)) << Log().toStdString();
    }

    QString SessionFile() const {
        return At("donn\u00e9es, 1/gravlok-viewer/Gravlok.tiled-session");
    }

    // The names of the maps the session reopens, as Tiled leaves them when it quits.
    std::string OpenFiles() const {
        QFile session(SessionFile());
        QStringList names;
        if (session.open(QIODevice::ReadOnly)) {
            for (const QJsonValue file :
                 QJsonDocument::fromJson(session.readAll())["openFiles"].toArray()) {
                names.append(QFileInfo(file.toString()).fileName());
            }
        }
        return names.join(u'|').toStdString();
    }

    QString Log() const {
        QFile log(At("tiled.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }
};

TEST_F(EditInTiled, TheEntryOpensTheMapInTiledWithTheFormatLoaded) {
    const QString first = QStringLiteral("-level 1, draft.qvl");
    OpenWith(Map(first));
    ASSERT_TRUE(Await([&] { return ShowsMap(first); }, StartTimeout)) << Log().toStdString();

    const QString project = At("donn\u00e9es, 1/gravlok-viewer/Gravlok.tiled-project");
    QFile projectFile(project);
    ASSERT_TRUE(projectFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(projectFile.readAll())["extensionsPath"].toString(),
              install.extension);

    // Quit as a user does: Tiled's session then reopens the map. Started again on another
    // map, only the map asked for opens.
    ASSERT_NO_FATAL_FAILURE(Quit());
    ASSERT_EQ(OpenFiles(), first.toStdString());
    const QString second = QStringLiteral("level two.qvl");
    OpenWith(Map(second));
    ASSERT_TRUE(Await([&] { return ShowsMap(second); }, StartTimeout)) << Log().toStdString();
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(OpenFiles(), second.toStdString());
}

}  // namespace
}  // namespace gravlok::e2e
