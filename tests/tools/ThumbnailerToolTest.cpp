// gravlok-thumbnailer run as the file manager runs it, beside qvl2png --thumbnail.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "FullDisk.h"

namespace {

constexpr int HangMs = 10'000;

struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

ToolRun Start(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    run.finished = process.waitForFinished(HangMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

ToolRun Thumbnailer(int size, const QString& map, const QString& output) {
    return Start(QStringLiteral(GRAVLOK_THUMBNAILER), {QString::number(size), map, output});
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList ExampleMaps() {
    const QDir examples(QStringLiteral(GRAVLOK_EXAMPLE_MAPS));
    QStringList maps;
    for (const QString& name : examples.entryList({"*.qvl"}, QDir::Files, QDir::Name)) {
        maps.append(examples.filePath(name));
    }
    return maps;
}

// The thumbnail is the map's full picture scaled nearest-neighbour into the box, as the
// viewer's own picture tool scaled it, and both tools write the very same bytes.
TEST(GravlokThumbnailer, MakesTheBytesQvl2pngMakesForEveryExampleMap) {
    QTemporaryDir directory;
    const QStringList maps = ExampleMaps();
    ASSERT_FALSE(maps.isEmpty());
    for (const QString& map : maps) {
        ASSERT_EQ(Start(QStringLiteral(GRAVLOK_QVL2PNG), {map, "-o", directory.path()}).exitCode,
                  0);
        const QImage full = QImage(directory.filePath(QFileInfo(map).completeBaseName() + ".png"))
                                .convertToFormat(QImage::Format_ARGB32);
        for (const int size : {32, 100, 128, 256, 1000}) {
            const QString ours = directory.filePath(QStringLiteral("ours-%1.png").arg(size));
            const QString tools = directory.filePath(QStringLiteral("tool-%1.png").arg(size));
            const ToolRun run = Thumbnailer(size, map, ours);
            ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
            ASSERT_EQ(Start(QStringLiteral(GRAVLOK_QVL2PNG),
                            {"--thumbnail", QString::number(size), map, tools})
                          .exitCode,
                      0);
            EXPECT_EQ(Bytes(ours), Bytes(tools)) << map.toStdString() << " at " << size;
            const QImage thumbnail(ours);
            EXPECT_EQ(thumbnail.convertToFormat(QImage::Format_ARGB32),
                      full.scaled(thumbnail.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation))
                << map.toStdString() << " at " << size;
            EXPECT_EQ(thumbnail.text("Thumb::URI"), "file://" + map) << map.toStdString();
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(ours).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0600u);
        }
    }
}

// The names in a directory, to show that no temporary file is left beside a thumbnail.
QStringList Entries(const QString& directory) {
    return QDir(directory).entryList(
        QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// Where the file manager asks for the thumbnail: a file it made (empty, as Thunar's service
// does) or an older thumbnail is replaced, a missing one made; anything else gets nothing
// written.
TEST(GravlokThumbnailer, WritesTheFileItIsNamedAndRefusesAnythingElseThere) {
    QTemporaryDir directory;
    const QString map = ExampleMaps().value(0);
    const QString target = directory.filePath("target.png");
    WriteBytes(target, "not to be touched");
    struct Case {
        const char* name;
        std::function<QString()> make;  // the output's path
        bool written;
    };
    const Case cases[] = {
        {"an empty file the file manager made",
         [&] {
             const QString out = directory.filePath("made.png");
             WriteBytes(out, "");
             return out;
         },
         true},
        {"an older thumbnail",
         [&] {
             const QString out = directory.filePath("old.png");
             WriteBytes(out, QByteArray(100'000, 'x'));
             return out;
         },
         true},
        {"no file yet", [&] { return directory.filePath("new.png"); }, true},
        {"a link to another file",
         [&] {
             const QString out = directory.filePath("link.png");
             QFile::link(target, out);
             return out;
         },
         false},
        {"a directory",
         [&] {
             QDir(directory.path()).mkdir("folder.png");
             return directory.filePath("folder.png");
         },
         false},
        {"a FIFO",
         [&] {
             const QString out = directory.filePath("fifo.png");
             ::mkfifo(QFile::encodeName(out).constData(), 0600);
             return out;
         },
         false},
        {"the map itself", [&] { return map; }, false},
    };
    const QByteArray mapBytes = Bytes(map);
    for (const Case& c : cases) {
        const QString out = c.make();
        QStringList expected = Entries(directory.path());
        const ToolRun run = Thumbnailer(128, map, out);
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode == 0, c.written) << c.name << ": " << run.errors.toStdString();
        if (c.written) {
            EXPECT_FALSE(QImage(out).isNull()) << c.name;
            struct stat status {};
            ASSERT_EQ(::lstat(QFile::encodeName(out).constData(), &status), 0) << c.name;
            EXPECT_TRUE(S_ISREG(status.st_mode)) << c.name;
            EXPECT_EQ(status.st_mode & 07777, 0600u) << c.name;
            if (!expected.contains(QFileInfo(out).fileName())) {
                expected.append(QFileInfo(out).fileName());
                expected.sort();
            }
        }
        EXPECT_EQ(Entries(directory.path()), expected) << c.name << ": a name was added or lost";
    }
    EXPECT_EQ(Bytes(target), "not to be touched");
    EXPECT_EQ(Bytes(map), mapBytes);
    // Thunar's service reads the thumbnail back through the descriptor of the file it made.
    const QString made = directory.filePath("held.png");
    WriteBytes(made, "");
    QFile held(made);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(Thumbnailer(128, map, made).exitCode, 0);
    EXPECT_FALSE(QImage::fromData(held.readAll()).isNull()) << "not written into the file made";
    EXPECT_EQ(
        QDir(directory.filePath("folder.png")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList());
}

// On a full disk the thumbnail is not written, and what the name held stays: nothing, the file
// manager's empty file or an older thumbnail; nothing is left beside it.
TEST(GravlokThumbnailer, OnAFullDiskWritesNothingAndLeavesWhatWasThere) {
    QTemporaryDir directory;
    const gravlok::FullDisk disk(directory.filePath("full").toStdString());
    if (!disk.Refused().empty()) {
        GTEST_SKIP() << disk.Refused();
    }
    const QString map = ExampleMaps().value(0);
    const auto at = [&](const char* name) { return QString::fromStdString(disk.At(name)); };
    WriteBytes(at("made.png"), "");
    WriteBytes(at("old.png"), "an older thumbnail");
    ASSERT_TRUE(disk.Fill());
    const QStringList before = Entries(QString::fromStdString(disk.At("")));
    for (const char* name : {"new.png", "made.png", "old.png"}) {
        const QByteArray held = Bytes(at(name));
        const ToolRun run = Thumbnailer(256, map, at(name));
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(run.errors, map + ": Cannot write " + at(name) + ": Disk full.\n") << name;
        EXPECT_EQ(Bytes(at(name)), held) << name;
    }
    EXPECT_FALSE(QFile::exists(at("new.png")));
    EXPECT_EQ(Entries(QString::fromStdString(disk.At(""))), before);
}

// A file that is no map, or far too large for one, gets no thumbnail, and the file manager is
// not held up by it.
TEST(GravlokThumbnailer, AFileThatIsNoMapGetsNoThumbnailAtOnce) {
    QTemporaryDir directory;
    WriteBytes(directory.filePath("empty.qvl"), "");
    QDir(directory.path()).mkdir("folder.qvl");
    ::mkfifo(QFile::encodeName(directory.filePath("fifo.qvl")).constData(), 0600);
    {
        // 2 GB of a hole, and a line of 1 GB: stored sparse, both.
        std::ofstream sparse(directory.filePath("sparse.qvl").toStdString(), std::ios::binary);
        sparse.seekp((std::int64_t{2} << 30) - 1);
        sparse.put('\0');
        std::ofstream line(directory.filePath("line.qvl").toStdString(), std::ios::binary);
        line << std::string(4096, 'k');
        line.seekp((std::int64_t{1} << 30) - 4096);
        line << std::string(4096, 'k');
    }
    const QStringList inputs = {directory.filePath("missing.qvl"), directory.filePath("empty.qvl"),
                                directory.filePath("folder.qvl"),  directory.filePath("fifo.qvl"),
                                QStringLiteral("/dev/zero"),       directory.filePath("sparse.qvl"),
                                directory.filePath("line.qvl")};
    for (const QString& input : inputs) {
        const QString output = directory.filePath("thumb.png");
        QElapsedTimer timer;
        timer.start();
        const ToolRun run = Thumbnailer(128, input, output);
        EXPECT_TRUE(run.finished) << input.toStdString() << ": still running";
        EXPECT_EQ(run.exitCode, 1) << input.toStdString();
        EXPECT_TRUE(run.errors.startsWith(input + ": ")) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(output)) << input.toStdString();
        std::printf("%s: refused in %lld ms\n", qPrintable(QFileInfo(input).fileName()),
                    static_cast<long long>(timer.elapsed()));
    }
    for (const QStringList& arguments :
         {QStringList{"128", "a.qvl"}, QStringList{"0", "a.qvl", "b.png"},
          QStringList{"x", "a", "b"}}) {
        EXPECT_EQ(Start(QStringLiteral(GRAVLOK_THUMBNAILER), arguments).exitCode, 2)
            << arguments.join(' ').toStdString();
    }
}

// As the other programs: the help and the version on the standard output, and a success.
TEST(GravlokThumbnailer, SaysItsHelpAndVersionOnTheStandardOutput) {
    const struct {
        const char* argument;
        const char* opening;
    } cases[] = {
        {"--help", "Usage: gravlok-thumbnailer SIZE IN OUT\n"},
        {"-h", "Usage: gravlok-thumbnailer SIZE IN OUT\n"},
        {"--version", "gravlok-thumbnailer " GRAVLOK_VERSION "\n"},
        {"-v", "gravlok-thumbnailer " GRAVLOK_VERSION "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QProcess process;
        process.start(QStringLiteral(GRAVLOK_THUMBNAILER), {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(process.waitForFinished(HangMs));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(c.opening));
        EXPECT_EQ(process.readAllStandardError(), "");
    }
    EXPECT_EQ(Start(QStringLiteral(GRAVLOK_THUMBNAILER), {}).exitCode, 2);
}

#ifndef GRAVLOK_STATIC_THUMBNAILER
// Nothing of Qt is loaded or linked: the program starts as fast as a process can. (Linked as a
// static PIE it loads nothing at all, which thumbnailer_loads_nothing checks.)
TEST(GravlokThumbnailer, LinksNoQt) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(GRAVLOK_THUMBNAILER)});
    ASSERT_TRUE(ldd.waitForFinished(HangMs));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains("libpng")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("Qt", Qt::CaseInsensitive)) << libraries.toStdString();
}
#endif

}  // namespace
