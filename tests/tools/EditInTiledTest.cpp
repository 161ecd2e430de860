// gravlok-edit-in-tiled: Tiled's trusted projects written as Qt reads them back, and the program
// run as the file manager runs it, with a stand-in for Tiled that records what it was given.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TiledTrust.h"

namespace {

using gravlok::WithTrustedProject;

// A missing or unreadable file gives the same empty array as an empty one.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here returns only from this helper, and the calling test carries on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Holds the starting settings bytes and the list QSettings reads from them before any project is
// added.
struct SettingsCase {
    const char* name;
    QByteArray settings;
    QStringList trustedBefore;
};

// Settings as Tiled (Qt 5) leaves them, each with other keys around the list.
const std::vector<SettingsCase> Settings{
    {"none yet", "", {}},
    {"no scripting section", "[Install]\nRunCount=2\n\n[Project]\nLastSession=/s\n", {}},
    {"no line end at the end", "[Install]\nRunCount=2", {}},
    {"section without the list", "[Scripting]\nOther=1\n\n[Z]\nKey=2\n", {}},
    {"an empty list", "[Install]\nA=1\n\n[Scripting]\nEnabledProjects=@Invalid()\n", {}},
    {"one project",
     "[Scripting]\nEnabledProjects=/p/one.tiled-project\n\n[Z]\nKey=2\n",
     {"/p/one.tiled-project"}},
    {"two, one quoted",
     "[Scripting]\nEnabledProjects=\"/p/a, b.tiled-project\", /p/d\\xe9.tiled-project\n",
     {"/p/a, b.tiled-project", QStringLiteral("/p/d\u00e9.tiled-project")}},
};

// Paths with what Qt must escape or quote: list and key separators, quotes, backslashes,
// control characters, characters beyond ASCII (one a hex digit after an escape) and a space at
// the end.
const QStringList Projects{
    QStringLiteral("/home/ann/.local/share/gravlok-viewer/Gravlok.tiled-project"),
    QStringLiteral("/home/a b/x, y=z; w/Gravlok.tiled-project"),
    QStringLiteral("/home/\"q\"\\back/\ttab\nline/Gravlok.tiled-project"),
    QStringLiteral("/home/donn\u00e9es/\u00e9a\U0001F600/Gravlok.tiled-project "),
};

// Covers every pairing of starting settings and project path, 7 × 4 = 28 runs. Each edited result
// is checked by reading it back with QSettings. The list must equal the old list plus the project,
// and every other key must keep its old value.
TEST(TiledTrust, AddsTheProjectAsQtReadsItAndKeepsEveryOtherSetting) {
    for (const SettingsCase& start : Settings) {
        for (const QString& project : Projects) {
            SCOPED_TRACE(testing::Message() << start.name << ": " << project.toStdString());
            QTemporaryDir directory;
            const QString before = directory.filePath("before.conf");
            const QString after = directory.filePath("after.conf");
            WriteAll(before, start.settings);
            // An empty optional means nothing needs changing, as the call at the end shows for a
            // project already present.
            const std::optional<QByteArray> edited = WithTrustedProject(start.settings, project);
            ASSERT_TRUE(edited);
            // Tiled's Qt 5 reads bytes beyond ASCII as Latin-1.
            EXPECT_TRUE(std::all_of(edited->begin(), edited->end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
            WriteAll(after, *edited);

            QSettings old(before, QSettings::IniFormat);
            QSettings trusted(after, QSettings::IniFormat);
            EXPECT_EQ(trusted.value("Scripting/EnabledProjects").toStringList(),
                      start.trustedBefore + QStringList{project});
            QStringList keys = old.allKeys();
            // The list is the one key expected to differ, so it is left out of the comparison.
            keys.removeAll("Scripting/EnabledProjects");
            for (const QString& key : keys) {
                EXPECT_EQ(trusted.value(key), old.value(key)) << key.toStdString();
            }
            // Adding a project that is already in the list returns nullopt rather than a second
            // copy.
            EXPECT_EQ(WithTrustedProject(*edited, project), std::nullopt) << "trusted twice";
        }
    }
}

TEST(TiledTrust, TrustedProjectsAreFoundWhateverTheirCase) {
    // The listed "/P/G.TILED-PROJECT" matches the lowercase path asked for, so no edit is made.
    EXPECT_EQ(WithTrustedProject("[Scripting]\nEnabledProjects=/P/G.TILED-PROJECT, /q\n",
                                 "/p/g.tiled-project"),
              std::nullopt);
}

TEST(TiledTrust, AListOfAnotherTypeIsLeftAsItIs) {
    // A value that is not a string list makes the call throw instead of replacing it.
    EXPECT_THROW(WithTrustedProject("[Scripting]\nEnabledProjects=@Variant(\\0\\0)\n", "/p"),
                 std::runtime_error);
}

// What the stand-in for Tiled was started with, one argument a line of the record.
struct Started {
    // Stays -1 unless the process's exit code is read into it.
    int exitCode = -1;
    QByteArray errors;
    std::vector<QByteArray> tiledArguments;  // empty when Tiled was not started
};

struct EditInTiled : testing::Test {
    QTemporaryDir directory;
    QProcessEnvironment environment;

    void SetUp() override {
        // The stand-in writes its arguments NUL-separated, as bytes.
        const QString tiled = At("bin/tiled");
        // The script writes each argument followed by a NUL into $TILED_RECORD. An argument cannot
        // hold NUL, so names with newlines or spaces come back intact.
        WriteAll(tiled, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$TILED_RECORD\"\n");
        ::chmod(QFile::encodeName(tiled).constData(), 0755);
        // bin comes first, so the shell script is the tiled that gets found.
        environment.insert("PATH", At("bin") + ":/usr/bin:/bin");
        environment.insert("HOME", At("home"));
        // The data folder has a space in its name and does not exist yet, so the program must
        // create it and cope with the space.
        environment.insert("XDG_DATA_HOME", At("data/not made yet"));
        environment.insert("XDG_CONFIG_HOME", At("config"));
        environment.insert("TILED_RECORD", At("record"));
        ASSERT_TRUE(QDir().mkpath(At("maps")));
    }

    QString At(const QString& name) const { return directory.filePath(name); }
    QString Project() const { return At("data/not made yet/gravlok-viewer/Gravlok.tiled-project"); }
    QString Session() const { return At("data/not made yet/gravlok-viewer/Gravlok.tiled-session"); }
    QString TiledSettings() const { return At("config/mapeditor.org/tiled.conf"); }

    QJsonObject ReadJson(const QString& path) const {
        return QJsonDocument::fromJson(ReadAll(path)).object();
    }

    Started Run(const std::vector<QByteArray>& arguments) const {
        // Removing the old record means a run that never starts tiled leaves tiledArguments empty,
        // not holding the previous run's.
        QFile::remove(At("record"));
        QStringList command;
        for (const QByteArray& argument : arguments) {
            command.append(QFile::decodeName(argument));
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(At("maps"));
        process.start(GRAVLOK_EDIT_IN_TILED, command);
        // The 20-second limit guards against a hang. After a timeout the exit code and errors read
        // below are whatever QProcess holds.
        EXPECT_TRUE(process.waitForFinished(20'000));
        Started started{process.exitCode(), process.readAllStandardError(), {}};
        if (QFile::exists(At("record"))) {
            QList<QByteArray> recorded = ReadAll(At("record")).split('\0');
            // The NUL after the last argument leaves an empty trailing piece. For example,
            // "a\0b\0" splits into "a", "b" and "".
            recorded.removeLast();
            started.tiledArguments.assign(recorded.begin(), recorded.end());
        }
        return started;
    }
};

TEST_F(EditInTiled, StartsTiledOnTheMapsInATrustedProjectOfTheUsersOwn) {
    const std::vector<QByteArray> names{"level 01.qvl", "-draft.qvl", "two\nlines.qvl",
                                        "/abs/olute.qvl"};
    // "--" ends the options, so "-draft.qvl" is taken as a file name.
    std::vector<QByteArray> arguments{"--"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const Started started = Run(arguments);
    ASSERT_EQ(started.exitCode, 0) << started.errors.toStdString();
    const QByteArray maps = QFile::encodeName(At("maps")) + '/';
    // Tiled gets --new-instance and the project, then each map. Relative names are joined to the
    // working folder maps; absolute ones pass through unchanged.
    EXPECT_EQ(started.tiledArguments,
              (std::vector<QByteArray>{"--new-instance", QFile::encodeName(Project()),
                                       maps + "level 01.qvl", maps + "-draft.qvl",
                                       maps + "two\nlines.qvl", "/abs/olute.qvl"}));

    EXPECT_EQ(ReadJson(Project()).value("extensionsPath").toString(), GRAVLOK_TILED_EXTENSION_DIR);
    // The session names its project relative to the session's own folder.
    EXPECT_EQ(ReadJson(Session()).value("project").toString(), "Gravlok.tiled-project");
    QSettings tiled(TiledSettings(), QSettings::IniFormat);
    EXPECT_EQ(tiled.value("Scripting/EnabledProjects").toStringList(), QStringList{Project()});
}

TEST_F(EditInTiled, KeepsWhatTheUserChangedAndPutsTheExtensionBack) {
    const QString extension = GRAVLOK_TILED_EXTENSION_DIR;
    // This is the extension's path relative to the project's folder, written the way Tiled writes
    // it on save.
    const QString relative = QFileInfo(Project()).dir().relativeFilePath(extension);
    struct Case {
        const char* name;
        QByteArray project;
        bool keptAsItWas;
    };
    // As Tiled writes a project it saved: the extension relative to the project.
    const QByteArray tiledWrote = "{\n    \"commands\": [],\n    \"extensionsPath\": \"" +
                                  relative.toUtf8() +
                                  "\",\n    \"folders\": [\"../../levels\"]\n}\n";
    // Only the project Tiled saved, whose relative path still leads to the extension, is kept byte
    // for byte. The others get the absolute extension folder, and their other keys are kept.
    const std::vector<Case> cases{
        {"saved by Tiled", tiledWrote, true},
        {"another extension folder", "{\"extensionsPath\": \"/elsewhere\", \"folders\": [\"x\"]}",
         false},
        {"no extension folder (Tiled's default)", "{\"folders\": [\"x\"]}", false},
        {"no project Tiled reads", "{\"extensionsPath\": ", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        WriteAll(Project(), each.project);
        ASSERT_EQ(Run({"--", "m.qvl"}).exitCode, 0);
        if (each.keptAsItWas) {
            EXPECT_EQ(ReadAll(Project()), each.project);
            continue;
        }
        const QJsonObject project = ReadJson(Project());
        EXPECT_EQ(project.value("extensionsPath").toString(), extension);
        // Unreadable JSON has no folders to keep, so those are checked only when the old project
        // parsed as an object.
        if (QJsonDocument::fromJson(each.project).isObject()) {
            EXPECT_EQ(project.value("folders").toArray(), QJsonArray{"x"});
        }
    }
}

TEST_F(EditInTiled, TheSessionOpensOnlyTheMapsAskedFor) {
    const QJsonObject lastTime{{"project", "/old/other.tiled-project"},
                               {"openFiles", QJsonArray{"/m/a.qvl"}},
                               {"activeFile", "/m/a.qvl"},
                               {"recentFiles", QJsonArray{"/m/a.qvl"}}};
    WriteAll(Session(), QJsonDocument(lastTime).toJson());
    // With no maps asked for, the files open last time stay in the session. Its project is reset
    // all the same.
    ASSERT_EQ(Run({}).exitCode, 0);
    QJsonObject session = ReadJson(Session());
    EXPECT_EQ(session.value("project").toString(), "Gravlok.tiled-project");
    EXPECT_EQ(session.value("openFiles").toArray(), QJsonArray{"/m/a.qvl"}) << "no maps asked for";

    // Asking for a map drops the open and active files but keeps the recent ones.
    ASSERT_EQ(Run({"b.qvl"}).exitCode, 0);
    session = ReadJson(Session());
    EXPECT_FALSE(session.contains("openFiles"));
    EXPECT_FALSE(session.contains("activeFile"));
    EXPECT_EQ(session.value("recentFiles").toArray(), QJsonArray{"/m/a.qvl"});
}

TEST_F(EditInTiled, SettingsItCannotReadStayAsTheyWereAndTiledStillStarts) {
    // A list stored as an opaque variant cannot be read as paths. The file must stay byte for byte
    // as it was, stderr must mention Enable Extensions, and tiled must still be started.
    const QByteArray settings = "[Scripting]\nEnabledProjects=@Variant(\\0\\0\\0)\n";
    WriteAll(TiledSettings(), settings);
    const Started started = Run({"m.qvl"});
    EXPECT_EQ(started.exitCode, 0);
    EXPECT_FALSE(started.tiledArguments.empty());
    EXPECT_TRUE(started.errors.contains("Enable Extensions")) << started.errors.toStdString();
    EXPECT_EQ(ReadAll(TiledSettings()), settings);
}

TEST_F(EditInTiled, RefusesWhatItCannotDo) {
    struct Case {
        const char* name;
        std::vector<QByteArray> arguments;
        QString path;
        int exitCode;
        QByteArray says;
    };
    // The first case keeps tiled on PATH, so the failure comes from the option alone. The second
    // uses a PATH with no tiled and expects the shell's 127.
    const std::vector<Case> cases{
        {"an unknown option", {"--frobnicate", "m.qvl"}, At("bin"), 2, "unknown option"},
        {"no Tiled", {"m.qvl"}, At("home"), 127, "cannot start tiled"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The PATH set here stays in the fixture's environment for the later cases.
        environment.insert("PATH", each.path);
        const Started started = Run(each.arguments);
        EXPECT_EQ(started.exitCode, each.exitCode);
        EXPECT_TRUE(started.errors.contains(each.says)) << started.errors.toStdString();
        EXPECT_TRUE(started.tiledArguments.empty());
    }
}

}  // namespace
