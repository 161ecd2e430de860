#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A map file of 45 lines of 64 bytes, each line ended by CR LF.
void WriteMap(const std::string& path, char code) {
    std::string lines;
    for (int row = 0; row < 45; ++row) {
        lines += std::string(64, code) + "\r\n";
    }
    WriteFile(path, lines);
}

// Read as bytes: QImage would take the path as UTF-8.
QImage Picture(const std::string& path) {
    const std::string bytes = ReadFile(path);
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()), "PNG");
}

struct ToolRun {
    int exitCode;  // -1 when a signal ended the tool
    std::string output;
};

// Runs qvl2png with exactly these argument bytes (QProcess would hand them over as UTF-8),
// reading its standard output and errors together. `fileSizeLimit` caps every file it writes.
ToolRun Qvl2Png(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY) {
    std::string program = GRAVLOK_QVL2PNG;
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& string : strings) {
        argv.push_back(string.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != RLIM_INFINITY) {
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    pollfd readable{pipeEnds[0], POLLIN, 0};
    char buffer[4096];
    for (;;) {
        if (::poll(&readable, 1, 60'000) <= 0) {
            ADD_FAILURE() << "qvl2png did not finish";
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

bool HasLine(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

struct Qvl2PngTool : testing::Test {
    QTemporaryDir directory;
    std::string At(const std::string& name) const {
        return directory.path().toStdString() + "/" + name;
    }
    // Every entry under the directory with its size and a hash of what it holds (short enough
    // to print), to show that nothing changed.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        const fs::path root = directory.path().toStdString();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const std::string name = fs::relative(entry.path(), root).native();
            if (entry.is_symlink()) {
                contents[name] = "-> " + fs::read_symlink(entry.path()).native();
            } else {
                const std::string bytes = entry.is_directory() ? "" : ReadFile(entry.path());
                contents[name] = entry.is_directory()
                                     ? "/"
                                     : std::to_string(bytes.size()) + " bytes #" +
                                           std::to_string(std::hash<std::string>{}(bytes));
            }
        }
        return contents;
    }
};

TEST_F(Qvl2PngTool, WritesA640By450PictureBesideEachMap) {
    WriteMap(At("sand.qvl"), '2');  // code 0x32: sand everywhere
    WriteMap(At("ROCK.QVL"), 'p');
    const ToolRun run = Qvl2Png({At("sand.qvl"), At("ROCK.QVL")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const QImage sand = Picture(At("sand.png"));
    const QImage rock = Picture(At("ROCK.png"));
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
    const QImage plain = Picture(At("out/level1.png"));
    const QImage overlay = Picture(At("level1.png"));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(overlay.isNull());
    EXPECT_FALSE(fs::exists(At("out/level1.qvl")));
    EXPECT_NE(plain.copy(0, 0, 100, 32), overlay.copy(0, 0, 100, 32)) << "the text lines";
    EXPECT_EQ(plain.copy(0, 40, 640, 410), overlay.copy(0, 40, 640, 410));
}

TEST_F(Qvl2PngTool, AFailingMapGetsTheErrorBoxMessageAfterItsNameAndTheOthersAreStillDrawn) {
    WriteMap(At("good.qvl"), '2');
    const ToolRun run = Qvl2Png({At("missing.qvl"), At("good.qvl")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, At("missing.qvl") + ": File not found.")) << run.output;
    EXPECT_TRUE(fs::exists(At("good.png")));
}

TEST_F(Qvl2PngTool, NamesAreTakenByteForByte) {
    const std::string map = At("\xFF.qvl");             // not valid UTF-8
    const std::string longest = std::string(251, 'a');  // with ".qvl", as long as a name may be
    const std::string output = At("out\xFF");
    WriteMap(map, '2');
    WriteMap(At(longest + ".qvl"), '2');
    const ToolRun run =
        Qvl2Png({map, At("gone\xFE.qvl"), At(longest + ".qvl"), "--overlay", "-o", output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Picture(output + "/\xFF.png").size(), QSize(640, 450)) << run.output;
    EXPECT_EQ(Picture(output + "/" + longest + ".png").size(), QSize(640, 450)) << run.output;
    EXPECT_TRUE(HasLine(run.output, At("gone\xFE.qvl") + ": File not found.")) << run.output;
}

TEST_F(Qvl2PngTool, EachMapStartsFromAFreshGrid) {
    // A one-line map after a full one: its other rows show tile 0, not the previous map.
    WriteMap(At("full.qvl"), 'p');
    WriteFile(At("short.qvl"), std::string(64, 'p') + "\r");
    WriteMap(At("zero.qvl"), static_cast<char>(0xB4));
    EXPECT_EQ(Qvl2Png({At("full.qvl"), At("short.qvl"), At("zero.qvl")}).exitCode, 0);
    const QImage picture = Picture(At("short.png"));
    const QImage zero = Picture(At("zero.png"));
    EXPECT_EQ(picture.copy(0, 0, 640, 10), Picture(At("full.png")).copy(0, 0, 640, 10));
    EXPECT_EQ(picture.copy(0, 10, 640, 440), zero.copy(0, 10, 640, 440));
}

TEST_F(Qvl2PngTool, PicturesThatWouldReplaceAMapOrEachOtherAreRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(fs::create_directories(At("d1")));
    ASSERT_TRUE(fs::create_directories(At("d2")));
    fs::create_directory_symlink(At("d1"), At("link"));
    for (const char* map : {"map.png", "b.qvl", "b.QVL", "d1/b.qvl", "d2/b.qvl", "d1/a.qvl"}) {
        WriteMap(At(map), '2');
    }
    WriteMap(At("d1/a.png"), 'p');
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {"a map named like its picture",
         {At("map.png")},
         At("map.png") + ": Its picture " + At("map.png") + " would replace the map itself."},
        {"one name in two directories",
         {At("d1/b.qvl"), At("d2/b.qvl"), "-o", At("out")},
         At("d2/b.qvl") + ": Its picture " + At("out/b.png") + " would also be the picture of " +
             At("d1/b.qvl") + "."},
        {"extensions differing in case",
         {At("b.qvl"), At("b.QVL")},
         At("b.QVL") + ": Its picture " + At("b.png") + " would also be the picture of " +
             At("b.qvl") + "."},
        {"a map through a linked directory",
         {At("d1/a.qvl"), At("d1/a.png"), "-o", At("link")},
         At("d1/a.qvl") + ": Its picture " + At("link/a.png") + " would replace the map " +
             At("d1/a.png") + "."},
    };
    const auto before = Contents();
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_TRUE(HasLine(run.output, c.error)) << c.name << "\n" << run.output;
        EXPECT_EQ(Contents(), before) << c.name;
    }
}

TEST_F(Qvl2PngTool, APictureReplacesALinkAtItsNameNotTheLinksTarget) {
    WriteMap(At("a.qvl"), '2');
    WriteFile(At("notes.txt"), "keep me");
    fs::create_symlink(At("notes.txt"), At("a.png"));
    const ToolRun run = Qvl2Png({At("a.qvl")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(At("notes.txt")), "keep me");
    EXPECT_FALSE(fs::is_symlink(At("a.png")));
    EXPECT_EQ(Picture(At("a.png")).size(), QSize(640, 450));
    EXPECT_EQ(Contents().size(), 3u) << "no temporary file left";
}

TEST_F(Qvl2PngTool, AFailedWriteLeavesTheOldPictureAndNoTemporaryFile) {
    WriteMap(At("a.qvl"), '2');
    WriteFile(At("a.png"), "the old picture");
    const auto before = Contents();
    // A file-size limit fails writes past 100 bytes (EFBIG), as a full disk would (ENOSPC).
    const ToolRun run = Qvl2Png({At("a.qvl")}, 100);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(HasLine(run.output, At("a.qvl") + ": Cannot write " + At("a.png") + ": I/O error " +
                                        std::to_string(EFBIG) + "."))
        << run.output;
    EXPECT_EQ(Contents(), before);
}

TEST_F(Qvl2PngTool, AnOutputDirectoryThatCannotTakeThePicturesIsAUsageError) {
    WriteMap(At("a.qvl"), '2');
    WriteFile(At("file"), "");
    const struct {
        const char* name;
        std::string directory;
        std::string error;
    } cases[] = {
        {"a file", At("file"), At("file") + ": Not a directory."},
        {"under a file", At("file/sub"),
         At("file/sub") + ": Cannot make this directory: Invalid filename."},
        // Refused to every user, root included.
        {"not writable", "/proc/self",
         "/proc/self: Cannot write into this directory: File access denied."},
        {"an empty name", "", "qvl2png: The output directory's name is empty."},
    };
    const auto before = Contents();
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png({At("a.qvl"), "-o", c.directory});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_TRUE(HasLine(run.output, c.error)) << c.name << "\n" << run.output;
        EXPECT_EQ(Contents(), before) << c.name;
    }
}

TEST_F(Qvl2PngTool, HelpSaysWhatItDoes) {
    const ToolRun run = Qvl2Png({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"MAP.qvl", "-o", "--overlay", "640 x 450"}) {
        EXPECT_NE(run.output.find(part), std::string::npos) << part;
    }
}

}  // namespace
