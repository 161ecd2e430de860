#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A map file of 45 lines of 64 bytes, each line ended by CR LF.
void WriteMap(const QString& path, char code) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int row = 0; row < 45; ++row) {
        file.write(QByteArray(64, code) + "\r\n");
    }
}

struct ToolRun {
    int exitCode;
    QString errors;
};

ToolRun Qvl2Png(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(GRAVLOK_QVL2PNG), arguments);
    EXPECT_TRUE(process.waitForFinished(60'000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

struct Qvl2PngTool : testing::Test {
    QTemporaryDir directory;
    QString At(const QString& name) const { return directory.filePath(name); }
};

TEST_F(Qvl2PngTool, WritesA640By450PictureBesideEachMap) {
    WriteMap(At("sand.qvl"), '2');  // code 0x32: sand everywhere
    WriteMap(At("ROCK.QVL"), 'p');
    const ToolRun run = Qvl2Png({At("sand.qvl"), At("ROCK.QVL")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage sand(At("sand.png"));
    const QImage rock(At("ROCK.png"));
    ASSERT_EQ(sand.size(), QSize(640, 450));
    ASSERT_EQ(rock.size(), QSize(640, 450));
    EXPECT_NE(sand.pixel(5, 5), rock.pixel(5, 5));
    // The same tile in every cell, and no overlay by default.
    EXPECT_EQ(sand.copy(0, 0, 10, 10), sand.copy(630, 440, 10, 10));
}

TEST_F(Qvl2PngTool, WritesIntoTheOutputDirectoryWithTheOverlayOnRequest) {
    WriteMap(At("level1.qvl"), '2');
    EXPECT_EQ(Qvl2Png({At("level1.qvl"), "-o", At("out")}).exitCode, 0) << "made when missing";
    EXPECT_EQ(Qvl2Png({"--overlay", At("level1.qvl")}).exitCode, 0);
    const QImage plain(At("out/level1.png"));
    const QImage overlay(At("level1.png"));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(overlay.isNull());
    EXPECT_FALSE(QFile::exists(At("out/level1.qvl")));
    EXPECT_NE(plain.copy(0, 0, 100, 32), overlay.copy(0, 0, 100, 32)) << "the text lines";
    WriteMap(At("file"), '2');
    EXPECT_NE(Qvl2Png({At("level1.qvl"), "-o", At("file")}).exitCode, 0) << "not a directory";
    EXPECT_EQ(plain.copy(0, 40, 640, 410), overlay.copy(0, 40, 640, 410));
}

TEST_F(Qvl2PngTool, AFailingMapGetsTheErrorBoxMessageAndTheOthersAreStillDrawn) {
    WriteMap(At("good.qvl"), '2');
    const ToolRun run = Qvl2Png({At("missing.qvl"), At("good.qvl")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("File not found.\n")))
        << run.errors.toStdString();
    EXPECT_TRUE(QFile::exists(At("good.png")));
}

TEST_F(Qvl2PngTool, EachMapStartsFromAFreshGrid) {
    // A one-line map after a full one: its other rows show tile 0, not the previous map.
    WriteMap(At("full.qvl"), 'p');
    QFile shortMap(At("short.qvl"));
    ASSERT_TRUE(shortMap.open(QIODevice::WriteOnly));
    shortMap.write(QByteArray(64, 'p') + "\r");
    shortMap.close();
    WriteMap(At("zero.qvl"), static_cast<char>(0xB4));
    EXPECT_EQ(Qvl2Png({At("full.qvl"), At("short.qvl"), At("zero.qvl")}).exitCode, 0);
    const QImage picture(At("short.png"));
    const QImage zero(At("zero.png"));
    EXPECT_EQ(picture.copy(0, 0, 640, 10), QImage(At("full.png")).copy(0, 0, 640, 10));
    EXPECT_EQ(picture.copy(0, 10, 640, 440), zero.copy(0, 10, 640, 440));
}

TEST_F(Qvl2PngTool, HelpSaysWhatItDoes) {
    QProcess process;
    process.start(QStringLiteral(GRAVLOK_QVL2PNG), {"--help"});
    ASSERT_TRUE(process.waitForFinished(60'000));
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0);
    for (const char* part : {"MAP.qvl", "-o", "--overlay", "640 x 450"}) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;
    }
}

}  // namespace
