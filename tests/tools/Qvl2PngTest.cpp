/*
 * Runs the qvl2png tool as a child process and checks what it prints, the pictures it writes and
 * what it leaves on disk. Qvl2Png forks and execs the tool with the exact argument bytes and reads
 * standard output and errors through one pipe, or standard output alone; it can also cap the size
 * of files the tool writes. Qvl2PngInLittleMemory runs the tool through the shell under a memory
 * limit instead. Each test works in the fixture's temporary directory, and Contents() taken before
 * and after a run shows that a refused or failed run changed nothing. Helpers build map files of
 * 45 lines of 64 bytes and compare pictures pixel by pixel with plain renderings.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FullDisk.h"

namespace {

namespace fs = std::filesystem;

// Binary mode writes the bytes unchanged; the ASSERT returns from this helper only.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
}

// The whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A map file of 45 lines of 64 bytes, each line ended by CR LF.
void WriteMap(const std::string& path, char code) {
    std::string lines;
    for (int row = 0; row < 45; ++row) {
        // 64 bytes and CR LF make 66 bytes a line, 2970 in all.
        lines += std::string(64, code) + "\r\n";
    }
    WriteFile(path, lines);
}

// Read as bytes: QImage would take the path as UTF-8.
QImage Picture(const std::string& path) {
    const std::string bytes = ReadFile(path);
    // The format is fixed as PNG. A missing file gives no bytes and a null QImage, which tests use
    // to see that no picture was made.
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()), "PNG");
}

struct ToolRun {
    int exitCode;  // -1 when a signal ended the tool
    std::string output;
};

// What qvl2png's standard error is read with.
enum class Errors { WithOutput, Dropped };

// Runs qvl2png with exactly these argument bytes (QProcess would hand them over as UTF-8),
// reading its standard output and errors together, or its standard output alone. `fileSizeLimit`
// caps every file it writes.
ToolRun Qvl2Png(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY,
                Errors errors = Errors::WithOutput) {
    // `strings` owns every argument and `argv` points into their buffers, so no string may change
    // after the loop below takes the pointers.
    std::string program = GRAVLOK_QVL2PNG;
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& string : strings) {
        argv.push_back(string.data());
    }
    // execv needs the list ended by a null pointer.
    argv.push_back(nullptr);
    int pipeEnds[2];
    // One pipe serves both streams, so standard output and errors arrive in the order the tool
    // wrote them.
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        // With Errors::Dropped, standard error is closed: what the tool writes there is lost, and
        // only standard output reaches the pipe.
        if (errors == Errors::WithOutput) {
            ::dup2(pipeEnds[1], STDERR_FILENO);
        } else {
            ::close(STDERR_FILENO);
        }
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // The soft and hard limits are the same. A finite limit makes writes past that many bytes
        // fail, which the failed-write test sees as EFBIG.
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
        // The 60-second timeout applies to each wait for data, not to the whole run. On a timeout
        // or error the child is killed and reading stops.
        if (::poll(&readable, 1, 60'000) <= 0) {
            ADD_FAILURE() << "qvl2png did not finish";
            ::kill(child, SIGKILL);
            break;
        }
        // A count of 0 means end of file and a negative count an error; both end the loop.
        const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, including the SIGKILL above, gives -1. A failed execv gives 127.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Whether `line` is a whole line of `output`. The added leading "\n" lets the first line match,
// and the trailing "\n" makes the match end at a line end. For "a: x\nb\n", "a: x" is found but
// "a:" is not.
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
            // Keys are relative to the directory, so they do not depend on the temporary path.
            const std::string name = fs::relative(entry.path(), root).native();
            // Links are checked first because is_directory and is_regular_file follow them. A link
            // is recorded by the target it names and is never read through.
            if (entry.is_symlink()) {
                contents[name] = "-> " + fs::read_symlink(entry.path()).native();
            } else if (!entry.is_directory() && !entry.is_regular_file()) {
                contents[name] = "special";  // a FIFO: opening it would wait for a writer
            } else {
                // A directory is recorded as "/", and a file as its size and a std::hash of its
                // bytes. Both snapshots are taken in the same process, so equal bytes give equal
                // hashes.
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

// Each map gets a 640 x 450 picture beside it, named by its stem plus ".png". The stem keeps its
// case, so ROCK.QVL gives ROCK.png.
TEST_F(Qvl2PngTool, WritesA640By450PictureBesideEachMap) {
    WriteMap(At("sand.qvl"), '2');  // code 0x32: sand everywhere
    WriteMap(At("ROCK.QVL"), 'p');
    const ToolRun run = Qvl2Png({At("sand.qvl"), At("ROCK.QVL")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const QImage sand = Picture(At("sand.png"));
    const QImage rock = Picture(At("ROCK.png"));
    ASSERT_EQ(sand.size(), QSize(640, 450));
    ASSERT_EQ(rock.size(), QSize(640, 450));
    // The two tiles must draw differently within the first cell.
    EXPECT_NE(sand.pixel(5, 5), rock.pixel(5, 5));
    // The same tile in every cell, and no overlay by default.
    EXPECT_EQ(sand.copy(0, 0, 10, 10), sand.copy(630, 440, 10, 10));
}

TEST_F(Qvl2PngTool, WritesIntoTheOutputDirectoryWithTheOverlayOnRequest) {
    WriteMap(At("level1.qvl"), '2');
    // "out" does not exist yet, so this run must make it.
    EXPECT_EQ(Qvl2Png({At("level1.qvl"), "-o", At("out")}).exitCode, 0) << "made when missing";
    EXPECT_EQ(Qvl2Png({"--overlay", At("level1.qvl")}).exitCode, 0);
    const QImage plain = Picture(At("out/level1.png"));
    const QImage overlay = Picture(At("level1.png"));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(overlay.isNull());
    // The -o directory gets only pictures; the map is not copied there.
    EXPECT_FALSE(fs::exists(At("out/level1.qvl")));
    // The overlay's text lines change the top-left 100 x 32 pixels. Everything from y 40 down
    // matches the plain picture.
    EXPECT_NE(plain.copy(0, 0, 100, 32), overlay.copy(0, 0, 100, 32)) << "the text lines";
    EXPECT_EQ(plain.copy(0, 40, 640, 410), overlay.copy(0, 40, 640, 410));
}

TEST_F(Qvl2PngTool, AFailingMapGetsTheErrorBoxMessageAfterItsNameAndTheOthersAreStillDrawn) {
    WriteMap(At("good.qvl"), '2');
    const ToolRun run = Qvl2Png({At("missing.qvl"), At("good.qvl")});
    // The missing map makes the exit code 1, and the map after it is still drawn.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, At("missing.qvl") + ": File not found.")) << run.output;
    EXPECT_TRUE(fs::exists(At("good.png")));
}

TEST_F(Qvl2PngTool, NamesAreTakenByteForByte) {
    const std::string map = At("\xFF.qvl");             // not valid UTF-8
    // 251 bytes plus ".qvl" makes 255 bytes, and so does the picture's name with ".png".
    const std::string longest = std::string(251, 'a');  // with ".qvl", as long as a name may be
    // The output directory's name is not UTF-8 either; the tool must make it and write into it
    // byte for byte.
    const std::string output = At("out\xFF");
    WriteMap(map, '2');
    WriteMap(At(longest + ".qvl"), '2');
    const ToolRun run =
        Qvl2Png({map, At("gone\xFE.qvl"), At(longest + ".qvl"), "--overlay", "-o", output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Picture(output + "/\xFF.png").size(), QSize(640, 450)) << run.output;
    EXPECT_EQ(Picture(output + "/" + longest + ".png").size(), QSize(640, 450)) << run.output;
    // In messages the byte 0xFE appears as the four characters "\xFE", so the line stays text.
    EXPECT_TRUE(HasLine(run.output, At("gone\\xFE.qvl") + ": File not found.")) << run.output;
}

TEST_F(Qvl2PngTool, EachMapStartsFromAFreshGrid) {
    // A one-line map after a full one: its other rows show tile 0, not the previous map.
    WriteMap(At("full.qvl"), 'p');
    // One line of 64 'p' ended by a lone CR; rows 1 to 44 are not in the file.
    WriteFile(At("short.qvl"), std::string(64, 'p') + "\r");
    // 0xB4 is the code the stats test lists for tile 0, so zero.png shows tile 0 in every cell.
    WriteMap(At("zero.qvl"), static_cast<char>(0xB4));
    EXPECT_EQ(Qvl2Png({At("full.qvl"), At("short.qvl"), At("zero.qvl")}).exitCode, 0);
    const QImage picture = Picture(At("short.png"));
    const QImage zero = Picture(At("zero.png"));
    // The short map's row 0, 10 pixels high, matches the full map's row 0.
    EXPECT_EQ(picture.copy(0, 0, 640, 10), Picture(At("full.png")).copy(0, 0, 640, 10));
    // Rows 1 to 44 match the all-tile-0 picture, not the full map drawn just before in the same
    // run.
    EXPECT_EQ(picture.copy(0, 10, 640, 440), zero.copy(0, 10, 640, 440));
}

TEST_F(Qvl2PngTool, PicturesThatWouldReplaceAMapOrEachOtherAreRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(fs::create_directories(At("d1")));
    ASSERT_TRUE(fs::create_directories(At("d2")));
    // "link" names d1, so link/a.png is the same file as d1/a.png.
    fs::create_directory_symlink(At("d1"), At("link"));
    // map.png is a map whose picture would have its own name. b.qvl and b.QVL would share b.png,
    // and d1/b.qvl and d2/b.qvl would share out/b.png.
    for (const char* map : {"map.png", "b.qvl", "b.QVL", "d1/b.qvl", "d2/b.qvl", "d1/a.qvl"}) {
        WriteMap(At(map), '2');
    }
    // A map file named like a picture, given as a map in the last case.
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
    // One snapshot serves all cases: each run is refused with exit 2 before anything is written,
    // and "out" is not made either.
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
    // a.png is a link to a file whose bytes must survive the run.
    fs::create_symlink(At("notes.txt"), At("a.png"));
    const ToolRun run = Qvl2Png({At("a.qvl")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(At("notes.txt")), "keep me");
    // The picture becomes a regular file at a.png: the link is replaced, and notes.txt keeps "keep
    // me".
    EXPECT_FALSE(fs::is_symlink(At("a.png")));
    EXPECT_EQ(Picture(At("a.png")).size(), QSize(640, 450));
    // The three entries are a.qvl, notes.txt and a.png; a temporary file would be a fourth.
    EXPECT_EQ(Contents().size(), 3u) << "no temporary file left";
}

TEST_F(Qvl2PngTool, AFailedWriteLeavesTheOldPictureAndNoTemporaryFile) {
    WriteMap(At("a.qvl"), '2');
    // Not a PNG: only its bytes matter, and they must stay as they are.
    WriteFile(At("a.png"), "the old picture");
    const auto before = Contents();
    // A file-size limit fails writes past 100 bytes (EFBIG), as a full disk would (ENOSPC).
    const ToolRun run = Qvl2Png({At("a.qvl")}, 100);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The message gives the errno number, as "I/O error " followed by EFBIG's value.
    EXPECT_TRUE(HasLine(run.output, At("a.qvl") + ": Cannot write " + At("a.png") + ": I/O error " +
                                        std::to_string(EFBIG) + "."))
        << run.output;
    EXPECT_EQ(Contents(), before);
}

// On a full disk every kind of output fails whole: the old file stays as it was and nothing is
// left beside it.
TEST_F(Qvl2PngTool, OnAFullDiskEveryOutputLeavesTheOldFileAsItWas) {
    // Refused() gives a reason when such a disk cannot be made here, and the test is then skipped
    // with that reason. At() names a file on the disk and Fill() fills it.
    const gravlok::FullDisk disk(At("full"));
    if (!disk.Refused().empty()) {
        GTEST_SKIP() << disk.Refused();
    }
    WriteMap(At("a.qvl"), '2');
    WriteMap(At("b.qvl"), 'p');
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string output;
        int exitCode;
    } cases[] = {
        {"a picture", {At("a.qvl"), "-o", disk.At("")}, disk.At("a.png"), 1},
        {"a sheet", {"--sheet", disk.At("sheet.png"), At("a.qvl")}, disk.At("sheet.png"), 1},
        {"a legend", {"--legend", disk.At("legend.bmp")}, disk.At("legend.bmp"), 1},
        {"a difference",
         {"--diff", At("a.qvl"), At("b.qvl"), disk.At("d.png")},
         disk.At("d.png"),
         2},
        {"a thumbnail", {"--thumbnail", "256", At("a.qvl"), disk.At("t.png")}, disk.At("t.png"), 1},
    };
    for (const auto& c : cases) {
        // The old files are written before the disk is filled, so each output has a file to keep.
        WriteFile(c.output, "the old picture");
    }
    ASSERT_TRUE(disk.Fill());
    // Taken after filling, so the comparison covers only what the runs do.
    const auto before = Contents();
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png(c.arguments);
        // --diff exits 2 on trouble, as cmp does; the other modes exit 1 for a failed write.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("Cannot write " + c.output + ": Disk full."), std::string::npos)
            << c.name << "\n"
            << run.output;
        EXPECT_EQ(ReadFile(c.output), "the old picture") << c.name;
    }
    EXPECT_EQ(Contents(), before);
}

TEST_F(Qvl2PngTool, AnOutputDirectoryThatCannotTakeThePicturesIsAUsageError) {
    WriteMap(At("a.qvl"), '2');
    // An empty regular file, used where a directory is expected.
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
    // A bad output directory is a usage error, exit 2, found before any map is drawn. Nothing is
    // made, not even "file/sub".
    const auto before = Contents();
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png({At("a.qvl"), "-o", c.directory});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_TRUE(HasLine(run.output, c.error)) << c.name << "\n" << run.output;
        EXPECT_EQ(Contents(), before) << c.name;
    }
}

// The help opens with the usage and a line for each way of running; what each does comes after
// the options.
TEST_F(Qvl2PngTool, HelpSaysWhatItDoes) {
    const ToolRun run = Qvl2Png({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Each of these must appear somewhere in the help.
    for (const char* part : {"MAP.qvl", "-o", "--overlay", "640 x 450", "--scale", "--sheet",
                             "--thumbnail", "Thumb::URI", "--check", "--describe"}) {
        EXPECT_NE(run.output.find(part), std::string::npos) << part;
    }
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Usage: qvl2png [options] MAP.qvl...");
    std::vector<std::string> modes;
    // The lines after the usage, up to the first empty line, are the ways of running.
    while (std::getline(lines, line) && !line.empty()) {
        EXPECT_TRUE(line.starts_with("  qvl2png ")) << line;
        // Each mode line starts with "  qvl2png ", which is 10 characters. Cutting at the first
        // space from index 10 keeps the next word: "  qvl2png [-o" or "  qvl2png --sheet".
        modes.push_back(line.substr(0, line.find(' ', 10)));
    }
    EXPECT_EQ(modes, (std::vector<std::string>{
                         "  qvl2png [-o", "  qvl2png --sheet", "  qvl2png --thumbnail",
                         "  qvl2png --check", "  qvl2png --stats", "  qvl2png --find",
                         "  qvl2png --describe", "  qvl2png --diff", "  qvl2png --text",
                         "  qvl2png --legend", "  qvl2png --tiled-project"}));
    // The descriptions come after the list of options.
    EXPECT_LT(run.output.find("Options:"), run.output.find("Draws each map"));
}

TEST_F(Qvl2PngTool, SaysItsVersionItsHelpAndItsUsageInTheWaysCommandLineToolsDo) {
    WriteMap(At("a.qvl"), '2');
    const std::string help = Qvl2Png({"--help"}).output;
    // The one line a run gets when it has options but no map; it is printed on standard error.
    const std::string usage = "Usage: qvl2png [options] MAP.qvl... Try 'qvl2png --help'.\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;  // standard output and errors
        // True when `output` goes to standard output, false when it goes to standard error.
        bool onStandardOutput;
    } cases[] = {
        {"--version", {"--version"}, 0, "qvl2png " GRAVLOK_VERSION "\n", true},
        {"-v", {"-v"}, 0, "qvl2png " GRAVLOK_VERSION "\n", true},
        {"--help-all is the help, with none of Qt's options", {"--help-all"}, 0, help, true},
        {"no argument: one usage line", {}, 2, usage, false},
        {"options but no map", {"--overlay", "--scale", "2"}, 2, usage, false},
        {"an unknown option",
         {"--bogus", At("a.qvl")},
         2,
         "qvl2png: Unknown option 'bogus'. Try 'qvl2png --help'.\n",
         false},
        {"a Qt option",
         {"-platform", "offscreen", At("a.qvl")},
         2,
         "qvl2png: Unknown options: p, l, a, t, f. Try 'qvl2png --help'.\n",
         false},
        {"a map whose name starts with a dash, before \"--\"",
         {"-dash.qvl"},
         2,
         "qvl2png: Unknown options: d, a, s, ., q, l. Try 'qvl2png --help'.\n",
         false},
    };
    const auto before = Contents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Qvl2Png(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, c.output);
        // This run closes standard error. It yields all of `output` when that goes to standard
        // output, and nothing when it goes to standard error.
        const ToolRun outputAlone = Qvl2Png(c.arguments, RLIM_INFINITY, Errors::Dropped);
        EXPECT_EQ(outputAlone.output, c.onStandardOutput ? c.output : "");
        // No case writes a file.
        EXPECT_EQ(Contents(), before);
    }
    EXPECT_TRUE(help.starts_with("Usage: qvl2png [options] MAP.qvl...\n")) << help;
    // The help names none of Qt's own options.
    for (const char* qtOption : {"platform", "reverse", "qmljsdebugger", "help-all"}) {
        EXPECT_EQ(help.find(qtOption), std::string::npos) << qtOption;
    }
}

// Makes the test's directory the current one while it lives, so that names can start with "-".
class InDirectory {
  public:
    // Changes the process's working directory, which qvl2png children inherit, and remembers the
    // one before.
    explicit InDirectory(const std::string& directory) : previous_(fs::current_path()) {
        fs::current_path(directory);
    }
    // Restores the previous directory when the object goes out of scope, also after a failed
    // ASSERT returns from the test body.
    ~InDirectory() { fs::current_path(previous_); }
    // Copying is deleted, so the previous directory is restored exactly once.
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    fs::path previous_;
};

// Every name after "--" is a map or an output, even one that looks like an option of ours or of
// Qt's ("-reverse", which Qt would take out of the arguments).
TEST_F(Qvl2PngTool, NamesAfterADoubleDashAreNamesInEveryMode) {
    WriteMap(At("-dash.qvl"), '2');
    // "-reverse" holds one line of three 'k' bytes, a short map that --check reports.
    WriteFile(At("-reverse"), "kkk\r\n");
    // From here on, names without a directory resolve in the test's directory.
    const InDirectory here(directory.path().toStdString());
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        // Lines the output must hold.
        std::vector<std::string> lines;
        // Pictures the run must leave, by relative name.
        std::vector<std::string> pictures;
    } cases[] = {
        {{"--", "-dash.qvl", "-reverse"}, 0, {}, {"-dash.png", "-reverse.png"}},
        {{"--overlay", "--", "-dash.qvl", "--scale"},
         1,
         {"--scale: File not found."},
         {"-dash.png"}},
        {{"--sheet", "-sheet.png", "--", "-reverse", "-dash.qvl"}, 0, {}, {"-sheet.png"}},
        {{"--thumbnail", "64", "--", "-reverse", "-t.png"}, 0, {}, {"-t.png"}},
        {{"--check", "--", "-dash.qvl", "-reverse"},
         1,
         {"-reverse: row 0, column 3: The line is 3 bytes long, 64 expected."},
         {}},
        {{"--describe", "--", "-reverse", "0", "2"},
         0,
         {"row 0, column 2 \xC2\xB7 0x6B 'k' \xC2\xB7 tile 1: grey frame around a black square"},
         {}},
    };
    for (const auto& c : cases) {
        const std::string call = testing::PrintToString(c.arguments);
        for (const std::string& picture : c.pictures) {
            // Pictures from earlier cases are removed, so a picture found below was made by this
            // case.
            fs::remove(picture);
        }
        // In the second case "--scale" after "--" is a map's name; no such file exists, so the
        // exit code is 1.
        const ToolRun run = Qvl2Png(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << call << "\n" << run.output;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(HasLine(run.output, line)) << call << "\n" << run.output;
        }
        for (const std::string& picture : c.pictures) {
            // Picture() reads relative names in the current directory, here the test's directory.
            EXPECT_FALSE(Picture(picture).isNull()) << call << ": " << picture;
        }
    }
}

// 45 lines of 64 codes, each line ended by CR LF, the codes varying from cell to cell so that a
// picture moved by a pixel shows.
std::string VariedMap() {
    // The characters are used in turn, cell by cell; the string holds 41 of them.
    static constexpr std::string_view Codes = "0123456789ABCDEFGHIJKLMNOPQRSTUVklmyeopqs";
    std::string lines;
    for (int row = 0; row < 45; ++row) {
        for (int column = 0; column < 64; ++column) {
            // The index is row * 7 + column. Row 0 uses index 40, the last character, at column
            // 40, and starts over at column 41. Each row is shifted by 7 from the one above, so
            // neighbouring cells differ across and down.
            lines += Codes[static_cast<std::size_t>(row * 7 + column) % Codes.size()];
        }
        lines += "\r\n";
    }
    return lines;
}

// Each pixel of the image as a square of `scale` x `scale` pixels, in 32 bits a pixel.
QImage NearestNeighbour(const QImage& image, int scale) {
    // In RGB32 each scanline can be read as an array of QRgb.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage scaled(source.size() * scale, QImage::Format_RGB32);
    for (int y = 0; y < scaled.height(); ++y) {
        // Output row y comes from source row y / scale. At scale 3, rows 6, 7 and 8 all come from
        // row 2.
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / scale));
        auto* to = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < scaled.width(); ++x) {
            to[x] = from[x / scale];
        }
    }
    return scaled;
}

std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) {
        // rfind(start, 0) only looks at position 0, so this is a prefix test, and an empty `start`
        // matches every line. getline has already removed the LF.
        if (line.rfind(start, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(Qvl2PngTool, ScaleDrawsEachPixelAsASquare) {
    WriteFile(At("varied.qvl"), VariedMap());
    ASSERT_EQ(Qvl2Png({At("varied.qvl"), "-o", At("one")}).exitCode, 0);
    // The overlay case below is compared with this reference, so the overlay must scale with the
    // map.
    ASSERT_EQ(Qvl2Png({At("varied.qvl"), "--overlay", "-o", At("one-overlay")}).exitCode, 0);
    const struct {
        int scale;
        bool overlay;
    } cases[] = {{2, false}, {3, true}, {1, false}};
    for (const auto& c : cases) {
        const std::string output = At("scaled" + std::to_string(c.scale));
        std::vector<std::string> arguments{At("varied.qvl"), "--scale", std::to_string(c.scale),
                                           "-o", output};
        if (c.overlay) {
            arguments.push_back("--overlay");
        }
        const ToolRun run = Qvl2Png(arguments);
        EXPECT_EQ(run.exitCode, 0) << c.scale << run.output;
        const QImage one = Picture(At(c.overlay ? "one-overlay/varied.png" : "one/varied.png"));
        EXPECT_TRUE(Picture(output + "/varied.png") == NearestNeighbour(one, c.scale)) << c.scale;
    }
}

TEST_F(Qvl2PngTool, ASheetHasEachPictureAtItsPlaceWithItsNameUnderIt) {
    constexpr QRgb Background = qRgb(0x40, 0x40, 0x40);
    constexpr int Margin = 10;
    constexpr int LabelHeight = 24;
    // Five maps go into rows of three; the fourth cannot be read and keeps its place.
    const std::vector<std::string> names{"a.qvl", "level-two.qvl", "c.qvl", "gone.qvl", "e.qvl"};
    WriteMap(At("a.qvl"), '2');
    WriteFile(At("level-two.qvl"), VariedMap());
    WriteMap(At("c.qvl"), 'p');
    WriteMap(At("e.qvl"), static_cast<char>(0xB4));
    std::vector<std::string> maps;
    for (const std::string& name : names) {
        maps.push_back(At(name));
    }
    std::vector<std::string> arguments = maps;
    arguments.insert(arguments.end(), {"-o", At("one")});
    // Each map is drawn alone into "one" as a reference; gone.qvl makes the exit code 1.
    ASSERT_EQ(Qvl2Png(arguments).exitCode, 1);
    for (const int scale : {1, 2}) {
        const std::string sheetPath = At("sheet" + std::to_string(scale) + ".png");
        arguments = maps;
        arguments.insert(arguments.end(), {"--sheet", sheetPath, "--scale", std::to_string(scale)});
        const ToolRun run = Qvl2Png(arguments);
        EXPECT_EQ(run.exitCode, 1) << scale;
        EXPECT_TRUE(HasLine(run.output, At("gone.qvl") + ": File not found.")) << run.output;
        const QImage sheet = Picture(sheetPath);
        // Each picture on the sheet is the map's picture at the scale: 640 x 450 or 1280 x 900.
        const QSize picture = QSize(640, 450) * scale;
        // A place is the picture plus the margin after it: 650 or 1290 across.
        const int cellWidth = picture.width() + Margin;
        // Picture, label strip and margin: 484 or 934 down.
        const int cellHeight = picture.height() + LabelHeight + Margin;
        // Five maps take three places across and two rows, after a leading margin. At scale 1 that
        // is 10 + 3 * 650 = 1960 by 10 + 2 * 484 = 978.
        ASSERT_EQ(sheet.size(), QSize(Margin + 3 * cellWidth, Margin + 2 * cellHeight)) << scale;
        // A copy to paint over each checked place; whatever remains must be background.
        QImage rest = sheet.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&rest);
        std::vector<QImage> labels;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Place i is column i % 3 of row i / 3. At scale 1, the fifth map (i = 4) starts at
            // (660, 494).
            const QPoint at(Margin + static_cast<int>(i % 3) * cellWidth,
                            Margin + static_cast<int>(i / 3) * cellHeight);
            const QRect place(at, picture);
            // bottomLeft() is the picture's last row, so adding 1 starts the strip on the row just
            // under it.
            const QRect strip(place.bottomLeft() + QPoint(0, 1),
                              QSize(picture.width(), LabelHeight));
            QImage expected(picture, QImage::Format_RGB32);
            expected.fill(Background);
            // The unreadable map keeps its place, filled with the background.
            if (names[i] != "gone.qvl") {
                const QImage one =
                    Picture(At("one/" + fs::path(names[i]).stem().native() + ".png"));
                expected = NearestNeighbour(one, scale);
            }
            EXPECT_TRUE(sheet.copy(place) == expected) << names[i] << " at scale " << scale;
            labels.push_back(sheet.copy(strip));
            QImage empty(strip.size(), QImage::Format_RGB32);
            empty.fill(Background);
            // The strip must hold more than background, so a name was drawn in it.
            EXPECT_FALSE(labels.back().convertToFormat(QImage::Format_RGB32) == empty)
                << "the name of " << names[i];
            // The place and its strip are painted out, so the final check sees only the margins
            // and the empty sixth place.
            painter.fillRect(place.united(strip), Background);
        }
        painter.end();
        EXPECT_NE(labels[0], labels[1]) << "different names";
        QImage background(sheet.size(), QImage::Format_RGB32);
        background.fill(Background);
        EXPECT_TRUE(rest == background) << "margins and the empty sixth place";
    }
}

TEST_F(Qvl2PngTool, AThumbnailFitsItsBoxInWholePixelsATileAndCarriesTheDesktopsKeys) {
    // A name the URI must encode, reached through "..": the URI names the file itself.
    ASSERT_TRUE(fs::create_directories(At("sub")));
    const std::string name = "my map;\xC3\xBC.qvl";
    WriteFile(At(name), VariedMap());
    // Access time 1000000000 and modification time 1234567890; Thumb::MTime must give the
    // modification time.
    const utimbuf times{1'000'000'000, 1'234'567'890};
    ASSERT_EQ(::utime(At(name).c_str(), &times), 0);
    // The file's name with the space written as %20, ';' as %3B and the two bytes after it as
    // %C3%BC; the directory's path is taken as it is.
    const std::string uri = "file://" + directory.path().toStdString() + "/my%20map%3B%C3%BC.qvl";
    // The full-size picture, for comparison with the largest thumbnail.
    ASSERT_EQ(Qvl2Png({At(name), "-o", At("one")}).exitCode, 0);
    const QImage full = Picture(At("one/my map;\xC3\xBC.png"));
    const struct {
        int box;
        QSize size;
    } cases[] = {
        {128, {128, 90}}, {256, {256, 180}},  {100, {64, 45}},
        {64, {64, 45}},   {1000, {640, 450}}, {32, {32, 22}},
    };
    // The cases trace the sizes. A box of 128 gives 2 pixels a tile, 128 x 90. A box of 100 gives
    // 1 pixel a tile, 64 x 45, since 1.5 is not whole. A box of 1000 stops at the full 640 x 450,
    // and a box of 32 gives 32 x 22.
    for (const auto& c : cases) {
        const std::string thumbnailPath = At("thumb" + std::to_string(c.box) + ".png");
        const ToolRun run =
            Qvl2Png({"--thumbnail", std::to_string(c.box), At("sub/../" + name), thumbnailPath});
        EXPECT_EQ(run.exitCode, 0) << c.box << run.output;
        const QImage thumbnail = Picture(thumbnailPath);
        EXPECT_EQ(thumbnail.size(), c.size) << c.box;
        EXPECT_TRUE(thumbnail.hasAlphaChannel()) << c.box;
        EXPECT_EQ(thumbnail.text("Thumb::URI").toStdString(), uri) << c.box;
        EXPECT_EQ(thumbnail.text("Thumb::MTime"), "1234567890") << c.box;
        // Thumb::Size is the map's size in bytes, 2970 for VariedMap.
        EXPECT_EQ(thumbnail.text("Thumb::Size"), QString::number(VariedMap().size())) << c.box;
        struct stat status {};
        ASSERT_EQ(::stat(thumbnailPath.c_str(), &status), 0);
        // Read and write for the owner only.
        EXPECT_EQ(status.st_mode & 07777, 0600u) << c.box;
    }
    // The 1000-pixel box gives the full picture, compared without the alpha channel.
    EXPECT_TRUE(Picture(At("thumb1000.png")).convertToFormat(QImage::Format_RGB32) == full);
}

TEST_F(Qvl2PngTool, AThumbnailsTilesDoNotBlendIntoTheirNeighbours) {
    // Tile 15 left of column 32, tile 29 from it; at 4 pixels a tile the scaling is by 2.5.
    std::string mixed;
    for (int row = 0; row < 45; ++row) {
        // Columns 0 to 31 hold '2', columns 32 to 63 hold 'p'.
        mixed += std::string(32, '2') + std::string(32, 'p') + "\r\n";
    }
    WriteFile(At("mixed.qvl"), mixed);
    WriteMap(At("left.qvl"), '2');
    WriteMap(At("right.qvl"), 'p');
    for (const char* map : {"mixed", "left", "right"}) {
        // A box of 256 gives 256 x 180, so column 32 begins at x 128.
        ASSERT_EQ(Qvl2Png({"--thumbnail", "256", At(std::string(map) + ".qvl"),
                           At(std::string(map) + ".png")})
                      .exitCode,
                  0);
    }
    const QImage mixedThumbnail = Picture(At("mixed.png"));
    // The left half matches an all-'2' thumbnail and the right half an all-'p' one, so no pixel at
    // the border mixes the two tiles.
    EXPECT_EQ(mixedThumbnail.copy(0, 0, 128, 180), Picture(At("left.png")).copy(0, 0, 128, 180));
    EXPECT_EQ(mixedThumbnail.copy(128, 0, 128, 180),
              Picture(At("right.png")).copy(128, 0, 128, 180));
}

TEST_F(Qvl2PngTool, AMapThatIsBrokenEmptyOrSpecialGetsNoThumbnailAndTheToolDoesNotWait) {
    WriteFile(At("empty.qvl"), "");
    // Opening a FIFO for reading would wait for a writer; the tool must report it and go on.
    ASSERT_EQ(::mkfifo(At("fifo.qvl").c_str(), 0600), 0);
    ASSERT_TRUE(fs::create_directories(At("directory.qvl")));
    // A link to a file that does not exist.
    fs::create_symlink(At("nowhere.qvl"), At("broken.qvl"));
    WriteMap(At("good.qvl"), '2');
    const struct {
        const char* map;
        std::string thumbnail;
        std::string error;
    } cases[] = {
        {"empty.qvl", At("t.png"), At("empty.qvl") + ": The map is empty."},
        {"fifo.qvl", At("t.png"), At("fifo.qvl") + ": File access denied."},
        {"directory.qvl", At("t.png"), At("directory.qvl") + ": File access denied."},
        {"broken.qvl", At("t.png"), At("broken.qvl") + ": File not found."},
        {"good.qvl", At("missing/t.png"),
         At("good.qvl") + ": Cannot write " + At("missing/t.png") + ": File not found."},
    };
    // No case may leave a thumbnail or anything else behind.
    const auto before = Contents();
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png({"--thumbnail", "128", At(c.map), c.thumbnail});
        EXPECT_EQ(run.exitCode, 1) << c.map;
        EXPECT_TRUE(HasLine(run.output, c.error)) << c.map << "\n" << run.output;
        EXPECT_EQ(Contents(), before) << c.map;
    }
}

TEST_F(Qvl2PngTool, TheSheetAndTheThumbnailNeverReplaceAMap) {
    WriteMap(At("a.qvl"), '2');
    WriteMap(At("b.qvl"), 'p');
    // A link named like a picture that points at a map.
    fs::create_symlink(At("b.qvl"), At("link.png"));
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {"a sheet named like a map",
         {At("a.qvl"), At("b.qvl"), "--sheet", At("./b.qvl")},
         At("b.qvl") + ": The sheet " + At("./b.qvl") + " would replace the map."},
        {"a thumbnail named like its map",
         {"--thumbnail", "128", At("a.qvl"), At("a.qvl")},
         At("a.qvl") + ": The thumbnail " + At("a.qvl") + " would replace the map."},
        {"a map linked at the sheet's name",
         {At("link.png"), "--sheet", At("link.png")},
         At("link.png") + ": The sheet " + At("link.png") + " would replace the map."},
    };
    const auto before = Contents();
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png(c.arguments);
        // Refused with exit 2 before anything is written, even when the sheet is spelled "./b.qvl"
        // or reaches the map through a link.
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_TRUE(HasLine(run.output, c.error)) << c.name << "\n" << run.output;
        EXPECT_EQ(Contents(), before) << c.name;
    }
}

// Each case is a usage error with exit 2, reported before any map is read or file written. The
// scale must be 1 to 10, a thumbnail 1 pixel or more, and --describe's row 0 to 44 and column 0 to
// 63.
TEST_F(Qvl2PngTool, OptionsThatDoNotGoTogetherOrBadValuesAreUsageErrors) {
    WriteMap(At("a.qvl"), '2');
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--check", "--sheet", At("s.png"), At("a.qvl")},
         "qvl2png: --sheet and --check cannot be used together."},
        {{"--sheet", At("s.png"), "-o", At("out"), At("a.qvl")},
         "qvl2png: -o cannot be used with --sheet."},
        {{"--thumbnail", "128", "--scale", "2", At("a.qvl"), At("t.png")},
         "qvl2png: --scale cannot be used with --thumbnail."},
        {{"--check", "--overlay", At("a.qvl")}, "qvl2png: --overlay cannot be used with --check."},
        {{"--thumbnail", "128", At("a.qvl")},
         "qvl2png: --thumbnail takes the map and the thumbnail's name."},
        {{"--thumbnail", "0", At("a.qvl"), At("t.png")},
         "qvl2png: The thumbnail's size must be a whole number of pixels, 1 or more."},
        {{"--thumbnail", "big", At("a.qvl"), At("t.png")},
         "qvl2png: The thumbnail's size must be a whole number of pixels, 1 or more."},
        {{"--scale", "0", At("a.qvl")}, "qvl2png: The scale must be a whole number from 1 to 10."},
        {{"--scale", "11", At("a.qvl")}, "qvl2png: The scale must be a whole number from 1 to 10."},
        {{"--scale", "1.5", At("a.qvl")},
         "qvl2png: The scale must be a whole number from 1 to 10."},
        {{"--sheet", "", At("a.qvl")}, "qvl2png: The sheet's name is empty."},
        {{"--describe", At("a.qvl"), "1"},
         "qvl2png: --describe takes the map, a row and a column."},
        {{"--describe", At("a.qvl"), "45", "0"},
         "qvl2png: The row must be a whole number from 0 to 44, the column from 0 to 63."},
        {{"--describe", At("a.qvl"), "0", "64"},
         "qvl2png: The row must be a whole number from 0 to 44, the column from 0 to 63."},
        {{"--json", At("a.qvl")}, "qvl2png: --json goes with --stats only."},
        {{"--stats", "--marks", At("a.qvl")}, "qvl2png: --marks cannot be used with --stats."},
        {{"--check", "--grid", At("a.qvl")}, "qvl2png: --grid cannot be used with --check."},
        {{"--sheet", At("s.png"), "--size", "64x45", At("a.qvl")},
         "qvl2png: --size cannot be used with --sheet."},
        {{"--size", "64x45", "--scale", "2", At("a.qvl")},
         "qvl2png: --size and --scale cannot be used together."},
        {{"--legend", At("l.png"), At("a.qvl")}, "qvl2png: --legend takes no maps."},
        {{"--legend", At("l.png"), "--grid"}, "qvl2png: --grid cannot be used with --legend."},
        {{"--diff", At("a.qvl")},
         "qvl2png: --diff takes the old map and the new map, and the picture's name to draw "
         "one."},
        {{"--diff", At("a.qvl"), At("a.qvl"), At("d.png"), "--stats"},
         "qvl2png: --stats and --diff cannot be used together."},
        {{"--size", "64", At("a.qvl")},
         "qvl2png: The size must be a width and a height in pixels, 1 or more, as in 640x450."},
        {{"--size", "0x45", At("a.qvl")},
         "qvl2png: The size must be a width and a height in pixels, 1 or more, as in 640x450."},
    };
    const auto before = Contents();
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_TRUE(HasLine(run.output, c.error)) << c.error << "\n" << run.output;
        EXPECT_EQ(Contents(), before) << c.error;
    }
}

// 45 lines of 64 codes, changed by `change`, each ended by `end`, and `tail` after them.
std::string MapText(const std::function<void(std::vector<std::string>&)>& change = {},
                    const std::string& end = "\r\n", const std::string& tail = "") {
    // The same map as WriteMap's, but with the change applied and the line end chosen.
    std::vector<std::string> lines(45, std::string(64, '2'));
    if (change) {
        change(lines);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + end;
    }
    // `tail` follows the last line's end.
    return text + tail;
}

TEST_F(Qvl2PngTool, CheckReportsEachFindingWithItsRowAndColumn) {
    // Row 2 cut to 60 bytes; the finding is placed at column 60, where the line ends.
    const std::string tooShort = "The line is 60 bytes long, 64 expected.";
    // An LF with no CR before it stays in the line. "22\n" plus 62 bytes makes row 3 65 bytes
    // long, reported at column 2 and at column 64.
    const std::string lf = "An LF without a CR before it does not end the line.";
    // Used both for bytes after a final 0x1A and for a 0x1A within a line.
    const std::string afterEnd = "The bytes after this 0x1A, which ends the map, are never read.";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> findings;  // each after "MAP: "
    } cases[] = {
        {"a whole map", MapText(), {}},
        {"bare CR line ends, none after the last line, a final 0x1A",
         MapText({}, "\r").substr(0, 45 * 65 - 1) + "\x1A",
         {}},
        {"a short line",
         MapText([](auto& lines) { lines[2].resize(60); }),
         {"row 2, column 60: " + tooShort}},
        {"a long line",
         MapText([](auto& lines) { lines[3] += "222222"; }),
         {"row 3, column 64: The line is 70 bytes long, 64 expected."}},
        {"too few lines",
         MapText([](auto& lines) { lines.pop_back(); }),
         {"row 44, column 0: The map has 44 lines, 45 expected."}},
        {"an empty line, which makes one line too many",
         MapText([](auto& lines) { lines.insert(lines.begin() + 5, ""); }),
         {"row 5, column 0: The line is 0 bytes long, 64 expected.",
          "row 45, column 0: The map has more than 45 lines."}},
        {"bytes that are no tile code",
         MapText([](auto& lines) {
             // 'a' and NUL are no tile codes; each is reported and shown as tile 29.
             lines[1][5] = 'a';
             lines[44][63] = '\0';
         }),
         {"row 1, column 5: 0x61 'a' is not a tile code: shown as tile 29.",
          "row 44, column 63: 0x00 is not a tile code: shown as tile 29."}},
        {"an LF without a CR",
         MapText([](auto& lines) { lines[3] = "22\n" + lines[3].substr(2); }),
         {"row 3, column 2: " + lf, "row 3, column 64: The line is 65 bytes long, 64 expected."}},
        {"bytes after the 0x1A after the last line",
         MapText({}, "\r\n", "\x1A\r\n"),
         {"row 45, column 0: " + afterEnd}},
        {"a 0x1A within a line",
         MapText([](auto& lines) {
             // The line ends at the 0x1A after "AB". It is 2 bytes long, the bytes after it are
             // never read, and rows 0 to 10 make 11 lines.
             lines[10] =
                 "AB\x1A"
                 "2222";
         }),
         {"row 10, column 2: The line is 2 bytes long, 64 expected.",
          "row 10, column 2: " + afterEnd, "row 11, column 0: The map has 11 lines, 45 expected."}},
        {"an empty file", "", {"row 0, column 0: The map has 0 lines, 45 expected."}},
    };
    // In the bare-CR case, the first 45 * 65 - 1 bytes keep every line and its CR except the last
    // line's CR. The 0x1A then ends the map, which counts as whole.
    for (const auto& c : cases) {
        WriteFile(At("m.qvl"), c.bytes);
        const ToolRun run = Qvl2Png({"--check", At("m.qvl")});
        // Exit 1 exactly when there is a finding.
        EXPECT_EQ(run.exitCode, c.findings.empty() ? 0 : 1) << c.name << "\n" << run.output;
        std::vector<std::string> expected;
        for (const std::string& finding : c.findings) {
            expected.push_back(At("m.qvl") + ": " + finding);
        }
        // Only lines that start with the map's path are compared.
        EXPECT_EQ(LinesStartingWith(run.output, At("m.qvl")), expected) << c.name;
    }
}

TEST_F(Qvl2PngTool, CheckStopsAtFiftyFindingsAndReportsMapsItCannotReadWithoutWaiting) {
    // Every cell is 'a', no tile code: 2880 findings without the limit.
    WriteMap(At("junk.qvl"), 'a');
    WriteFile(At("good.qvl"), MapText());
    ASSERT_EQ(::mkfifo(At("fifo.qvl").c_str(), 0600), 0);
    const ToolRun run =
        Qvl2Png({"--check", At("good.qvl"), At("fifo.qvl"), At("missing.qvl"), At("junk.qvl")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, At("fifo.qvl") + ": File access denied.")) << run.output;
    EXPECT_TRUE(HasLine(run.output, At("missing.qvl") + ": File not found.")) << run.output;
    // A whole map gives no line at all.
    EXPECT_TRUE(LinesStartingWith(run.output, At("good.qvl")).empty()) << run.output;
    const std::vector<std::string> junk = LinesStartingWith(run.output, At("junk.qvl"));
    // 50 findings and the line saying the check stopped.
    ASSERT_EQ(junk.size(), 51u) << run.output;
    // The 50th finding, index 49, is row 0, column 49, since findings come in row and column
    // order.
    EXPECT_EQ(junk[49], At("junk.qvl") +
                            ": row 0, column 49: 0x61 'a' is not a tile code: shown as tile 29.");
    EXPECT_EQ(junk[50], At("junk.qvl") + ": The check stopped after 50 findings.");
}

TEST_F(Qvl2PngTool, DescribePrintsTheTooltipsLineForACellAfterTheMapsFirstLoad) {
    // Twenty lines: the rows below them are never read.
    WriteFile(At("m.qvl"), MapText([](auto& lines) {
                  lines[12][40] = 'B';
                  lines[3][7] = 'a';
                  // Rows 0 to 19 stay. Row 30 lies past the end of the file and reads "not read
                  // yet".
                  lines.resize(20);
              }));
    const struct {
        const char* row;
        const char* column;
        std::string line;  // its start: the tile's name follows
    } cases[] = {
        {"12", "40", "row 12, column 40 \u00b7 0x42 'B' \u00b7 tile 24: "},
        {"3", "7", "row 3, column 7 \u00b7 0x61 'a' is not a tile code: shown as tile 29: "},
        {"30", "0", "row 30, column 0 \u00b7 not read yet \u00b7 tile 0: "},
    };
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png({"--describe", At("m.qvl"), c.row, c.column});
        EXPECT_EQ(run.exitCode, 0) << c.line;
        // One line starting with "row "; c.line is only its start, since the tile's name follows.
        const std::vector<std::string> lines = LinesStartingWith(run.output, "row ");
        ASSERT_EQ(lines.size(), 1u) << run.output;
        EXPECT_EQ(lines[0].substr(0, c.line.size()), c.line);
    }
    // The tooltip's words for a file that ends at once, and for one that holds its end mark.
    WriteFile(At("empty.qvl"), "");
    // The end-of-file byte comes first, so no cell of the map after it is read.
    WriteFile(At("ended.qvl"), "\x1A" + MapText());
    for (const auto& [map, line] :
         {std::pair{At("empty.qvl"),
                    "row 0, column 0 \u00b7 the file ended before this cell: "
                    "shown as tile 29: "},
          std::pair{At("ended.qvl"),
                    "row 0, column 0 \u00b7 0x1A, the end-of-file byte: shown as tile 29: "}}) {
        const ToolRun run = Qvl2Png({"--describe", map, "0", "0"});
        EXPECT_EQ(run.exitCode, 0) << map;
        EXPECT_EQ(LinesStartingWith(run.output, "row ").at(0).substr(0, std::strlen(line)), line)
            << run.output;
    }
    const ToolRun missing = Qvl2Png({"--describe", At("missing.qvl"), "0", "0"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(HasLine(missing.output, At("missing.qvl") + ": File not found.")) << missing.output;
}

}  // namespace

namespace {

// qvl2png run by the shell with its memory limited (400 MB of address space, or no allocation
// over 300 MB under the sanitizers); its exit status, and its output in `output`.
int Qvl2PngInLittleMemory(const std::string& arguments, const std::string& output) {
#ifdef GRAVLOK_SANITIZED
    // Under the sanitizers, failed allocations over 300 MB return null instead of stopping the
    // process.
    const std::string limit =
        "export "
        "ASAN_OPTIONS=$ASAN_OPTIONS:allocator_may_return_null=1:max_allocation_size_mb=300; ";
#else
    // ulimit -v counts kilobytes, so 400000 is about 400 MB of address space.
    const std::string limit = "ulimit -v 400000; ";
#endif
    // exec replaces the shell, so the status is the tool's, and both of its streams go to
    // `output`. The command sits inside double quotes for sh -c, so no name may hold a double
    // quote; single quotes quote each name.
    const std::string command = limit + "QT_QPA_PLATFORM=offscreen exec '" +
                                std::string(GRAVLOK_QVL2PNG) + "' " + arguments + " >'" + output +
                                "' 2>&1";
    const int status = std::system(("/bin/sh -c \"" + command + "\"").c_str());
    // The tool's exit status, or -1 when a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sheet is drawn a row of maps at a time: many maps fit in little memory, and a row that
// does not fit says so instead of crashing, leaving nothing behind.
TEST_F(Qvl2PngTool, ASheetNeedsTheMemoryOfOneRowAndSaysWhenEvenThatIsTooMuch) {
    std::string maps;
    for (int i = 0; i < 300; ++i) {
        const std::string map = At(std::string("m").append(std::to_string(i)).append(".qvl"));
        // The 300 maps cycle through five codes.
        WriteMap(map, "2p8kB"[i % 5]);
        maps.append(" '").append(map).append("'");
    }
    EXPECT_EQ(Qvl2PngInLittleMemory("--sheet '" + At("sheet.png") + "'" + maps, At("out.txt")), 0)
        << ReadFile(At("out.txt"));
    // Read from its header: the sheet is larger than Qt decodes by default.
    EXPECT_EQ(QImageReader(QString::fromStdString(At("sheet.png"))).size(),
              QSize(10 + 18 * 650, 10 + 17 * 484));
    const auto before = Contents();
    // At scale 10 even one row of pictures does not fit, so the run fails with exit 1 and leaves
    // no sheet.
    EXPECT_EQ(
        Qvl2PngInLittleMemory("--scale 10 --sheet '" + At("big.png") + "'" + maps, At("out.txt")),
        1);
    EXPECT_TRUE(
        HasLine(ReadFile(At("out.txt")), "qvl2png: Not enough memory for the sheet of 300 maps."))
        << ReadFile(At("out.txt"));
    // out.txt was rewritten by the second run, so it is left out of both snapshots.
    auto after = Contents();
    after.erase("out.txt");
    auto expected = before;
    expected.erase("out.txt");
    EXPECT_EQ(after, expected);
}

}  // namespace

namespace {

// Cells as (row, column, rows, columns).
struct Block {
    // A block is its top-left cell plus a count of rows and columns, 1 by 1 by default.
    int row;
    int column;
    int rows = 1;
    int columns = 1;
};

// Whether the pixel lies in the 2-pixel ring along the inside of one of the blocks.
bool OnOutline(int x, int y, const std::vector<Block>& blocks) {
    for (const Block& b : blocks) {
        const QRect cells(b.column * 10, b.row * 10, b.columns * 10, b.rows * 10);
        // adjusted(2, 2, -2, -2) shrinks the rectangle by 2 on every side, so the pixels in the
        // rectangle but not in the shrunk one form the ring. For {10, 60, 1, 4} the rectangle
        // spans x 600 to 639 and y 100 to 109, and the inside x 602 to 637 and y 102 to 107.
        if (cells.contains(x, y) && !cells.adjusted(2, 2, -2, -2).contains(x, y)) {
            return true;
        }
    }
    return false;
}

// The marked picture is the plain one but on the blocks' outlines, which are all `colour`.
void ExpectOutlined(const QImage& plain, const QImage& marked, const std::vector<Block>& blocks,
                    QRgb colour) {
    // This ASSERT returns from the helper only.
    ASSERT_EQ(plain.size(), marked.size());
    int wrong = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb expected = OnOutline(x, y, blocks) ? colour : plain.pixel(x, y);
            wrong += marked.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Qvl2PngTool, MarksOutlineTheCellsTheCheckReportsAndTheGridDrawsItsLines) {
    WriteFile(At("m.qvl"), MapText([](auto& lines) {
                  // 'a' is no tile code. Row 10 is cut at 60 bytes, and with 44 lines row 44 is
                  // missing whole.
                  lines[3][5] = 'a';
                  lines[10].resize(60);
                  lines.resize(44);
              }));
    ASSERT_EQ(Qvl2Png({At("m.qvl"), "-o", At("plain")}).exitCode, 0);
    ASSERT_EQ(Qvl2Png({At("m.qvl"), "--marks", "-o", At("marked")}).exitCode, 0);
    ASSERT_EQ(Qvl2Png({At("m.qvl"), "--grid", "-o", At("grid")}).exitCode, 0);
    const QImage plain = Picture(At("plain/m.png"));
    // The three findings as blocks outlined in magenta: cell (3, 5), columns 60 to 63 of row 10,
    // and all 64 columns of row 44.
    ExpectOutlined(plain, Picture(At("marked/m.png")), {{3, 5}, {10, 60, 1, 4}, {44, 0, 1, 64}},
                   qRgb(255, 0, 255));
    const QImage grid = Picture(At("grid/m.png"));
    int changedOffLines = 0;
    for (int y = 0; y < 450; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Grid lines every 80 pixels, which is every 8 cells, but not at 0: x from 80 to 560
            // and y from 80 to 400.
            const bool onLine = (x % 80 == 0 && x > 0) || (y % 80 == 0 && y > 0);
            if (onLine) {
                EXPECT_EQ(grid.pixel(x, y), qRgb(0, 255, 255)) << x << "," << y;
            } else {
                changedOffLines += grid.pixel(x, y) != plain.pixel(x, y);
            }
        }
    }
    // The numbers change a few small boxes at the bottom and the right edge, nothing more.
    EXPECT_GT(changedOffLines, 0);
    // Points away from the lines and the numbered edges keep the plain picture's colour.
    for (const QPoint inside : {QPoint(300, 200), QPoint(5, 5), QPoint(620, 430)}) {
        EXPECT_EQ(grid.pixel(inside), plain.pixel(inside)) << inside.x() << "," << inside.y();
    }
}

TEST_F(Qvl2PngTool, SizeFitsThePictureIntoTheBoxByWholeStepsDown) {
    WriteFile(At("varied.qvl"), VariedMap());
    const struct {
        std::string box;
        QSize size;
    } cases[] = {
        {"640x450", {640, 450}},      {"2000x2000", {640, 450}}, {"639x450", {576, 405}},
        {"200\u00d7200", {192, 135}}, {"64X45", {64, 45}},       {"32x100", {32, 22}},
    };
    // As the cases trace, the picture is never enlarged past 640 x 450. A 639x450 box gives 576 x
    // 405, 0.9 of the full size; 200×200 gives 192 x 135; 32x100 gives 32 x 22, where the width
    // decides. The separator may be 'x', 'X' or the multiplication sign.
    for (const auto& c : cases) {
        const ToolRun run = Qvl2Png({At("varied.qvl"), "--size", c.box, "-o", At("out")});
        EXPECT_EQ(run.exitCode, 0) << c.box << run.output;
        EXPECT_EQ(Picture(At("out/varied.png")).size(), c.size) << c.box;
    }
    // Each step is the thumbnail's picture of that size, pixel for pixel.
    for (const char* box : {"64", "128", "300"}) {
        ASSERT_EQ(Qvl2Png({"--thumbnail", box, At("varied.qvl"), At("t.png")}).exitCode, 0);
        ASSERT_EQ(Qvl2Png({At("varied.qvl"), "--size", std::string(box) + "x" + box, "-o", At("s")})
                      .exitCode,
                  0);
        // Both are converted because the thumbnail has an alpha channel.
        EXPECT_EQ(Picture(At("s/varied.png")).convertToFormat(QImage::Format_RGB32),
                  Picture(At("t.png")).convertToFormat(QImage::Format_RGB32))
            << box;
    }
}

TEST_F(Qvl2PngTool, PicturesAreWrittenInTheFormatTheirNameEndsIn) {
    WriteFile(At("old.qvl"), MapText());
    ASSERT_EQ(Qvl2Png({"--legend", At("legend.png")}).exitCode, 0);
    const QImage legend = Picture(At("legend.png"));
    ASSERT_FALSE(legend.isNull());
    for (const char* format : {"bmp", "ppm"}) {
        const std::string name = At(std::string("legend.") + format);
        const ToolRun run = Qvl2Png({"--legend", name});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string bytes = ReadFile(name);
        // Read with the format named, so a file in another format would give a null image.
        const QImage written = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                                static_cast<int>(bytes.size()), format);
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                  legend.convertToFormat(QImage::Format_RGB32))
            << format;
        // Two identical maps exit 0 and still get their picture written.
        const ToolRun diff = Qvl2Png({"--diff", At("old.qvl"), At("old.qvl"), name});
        EXPECT_EQ(diff.exitCode, 0) << diff.output;
        // QImageReader finds the format from the file's contents, not its name.
        EXPECT_EQ(QImageReader(QString::fromStdString(name)).format(), QByteArray(format));
    }
    const auto before = Contents();
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        {{"--legend", At("legend.xyz")},
         "qvl2png: " + At("legend.xyz") + ": No image format is known by the ending .xyz;"},
        {{"--legend", At("legend")},
         "qvl2png: " + At("legend") + ": No image format is known by a name without an ending;"},
        {{"--diff", At("old.qvl"), At("old.qvl"), At("d.xyz")},
         "qvl2png: " + At("d.xyz") + ": No image format is known by the ending .xyz;"},
        // The icon formats' writers would shrink the picture without a word.
        {{"--legend", At("legend.ico")},
         "qvl2png: " + At("legend.ico") +
             ": The .ico format holds pictures up to 256 x 256; this one is 988 x 1155."},
        {{"--diff", At("old.qvl"), At("old.qvl"), At("d.cur")},
         "qvl2png: " + At("d.cur") +
             ": The .cur format holds pictures up to 256 x 256; this one is 640 x 450."},
        {{"--sheet", At("s.bmp"), At("old.qvl")},
         "qvl2png: " + At("s.bmp") +
             ": A sheet is written as PNG only, a row at a time; name it "
             ".png."},
    };
    // Each is refused with exit 2 before writing. For the icon formats the message gives the
    // picture's size: 988 x 1155 for the legend, 640 x 450 for a diff picture.
    for (const auto& c : refused) {
        const ToolRun run = Qvl2Png(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_NE(run.output.find(c.error), std::string::npos) << c.error << "\n" << run.output;
    }
    EXPECT_EQ(Contents(), before);
    // A picture the format holds is written at its size.
    EXPECT_EQ(Qvl2Png({"--diff", "--size", "256x256", At("old.qvl"), At("old.qvl"), At("d.ico")})
                  .exitCode,
              0);
    // With --size 256x256 the picture is 256 x 180, which .ico holds.
    EXPECT_EQ(QImageReader(QString::fromStdString(At("d.ico"))).size(), QSize(256, 180));
}

// A name that holds a line end, a tab, a backslash, a control byte or bytes that are no UTF-8
// is written escaped in every line that names it, so each line stays one line of its fields.
TEST_F(Qvl2PngTool, NamesThatWouldBreakALineAreWrittenEscaped) {
    const struct {
        std::string name;
        std::string written;
    } names[] = {
        {"tab\there.qvl", "tab\\there.qvl"},
        {"line\nend.qvl", "line\\nend.qvl"},
        {"carriage\rreturn.qvl", "carriage\\rreturn.qvl"},
        {"back\\slash.qvl", "back\\\\slash.qvl"},
        {"\xFF\xFE.qvl", "\\xFF\\xFE.qvl"},
        {"escape\x1B[2J.qvl", "escape\\x1B[2J.qvl"},
        {"cut\xC3.qvl", "cut\\xC3.qvl"},
        {"l\xC3\xBC\xE2\x82\xAC.qvl", "l\xC3\xBC\xE2\x82\xAC.qvl"},
    };
    std::vector<std::string> maps;
    for (const auto& n : names) {
        // The 'a' in cell (0, 0) gives each map one --check finding and one extra stats line.
        WriteFile(At(n.name), MapText([](auto& lines) { lines[0][0] = 'a'; }));
        maps.push_back(At(n.name));
    }
    // A missing map whose name holds an LF.
    const std::string gone = At("gone\n.qvl");
    const std::string goneLine = At("gone\\n.qvl") + ": File not found.";
    maps.push_back(gone);
    const auto withMaps = [&](const std::string& option) {
        std::vector<std::string> arguments{option};
        arguments.insert(arguments.end(), maps.begin(), maps.end());
        return arguments;
    };
    // Standard error is dropped, so only standard output's lines are counted.
    const ToolRun stats = Qvl2Png(withMaps("--stats"), RLIM_INFINITY, Errors::Dropped);
    const ToolRun check = Qvl2Png(withMaps("--check"), RLIM_INFINITY, Errors::Dropped);
    for (const auto& n : names) {
        // 65 lines for each map: 62 tile lines, one for byte 'a', the unread line and the total.
        EXPECT_EQ(LinesStartingWith(stats.output, At(n.written) + "\t").size(), 65u) << n.written;
        EXPECT_EQ(LinesStartingWith(check.output, At(n.written) + ": row 0, column 0: ").size(), 1u)
            << n.written;
    }
    // The totals of the stats, last, have no name.
    for (const ToolRun* run : {&stats, &check}) {
        // Every LF must end a line that starts with a path in the directory or, for the totals, a
        // tab. A name that broke its line would leave a line starting some other way.
        EXPECT_EQ(std::count(run->output.begin(), run->output.end(), '\n'),
                  static_cast<std::ptrdiff_t>(LinesStartingWith(run->output, At("")).size() +
                                              LinesStartingWith(run->output, "\t").size()))
            << "a line that starts with no name:\n"
            << run->output;
    }
    // In every mode the missing map's name appears with "\n" written as a backslash and 'n'.
    for (const std::vector<std::string>& arguments :
         {withMaps("--stats"), withMaps("--check"),
          std::vector<std::string>{"--describe", gone, "0", "0"},
          std::vector<std::string>{"--diff", gone, maps[0], At("d.png")},
          std::vector<std::string>{gone}}) {
        const ToolRun run = Qvl2Png(arguments);
        EXPECT_TRUE(HasLine(run.output, goneLine)) << testing::PrintToString(arguments) << "\n"
                                                   << run.output;
    }
    // QTemporaryDir cannot name every byte of them.
    for (const std::string& map : maps) {
        fs::remove(map);
    }
}

TEST_F(Qvl2PngTool, StatsCountEachMapsCellsByTileByOtherByteAndUnread) {
    WriteFile(At("m.qvl"), MapText([](auto& lines) {
                  // Row 0 gets a 'B', row 1 three 'a', row 2 a 0xFF; the file ends after 44 lines,
                  // leaving 64 cells unread.
                  lines[0][0] = 'B';
                  lines[1].replace(1, 3, "aaa");
                  lines[2][9] = '\xFF';
                  lines.resize(44);
              }));
    const ToolRun run = Qvl2Png({"--stats", At("m.qvl"), At("missing.qvl")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, At("missing.qvl") + ": File not found.")) << run.output;
    const std::vector<std::string> lines = LinesStartingWith(run.output, At("m.qvl") + "\t");
    // 62 tile lines, one per other byte (0x61 and 0xFF), the unread line and the total.
    ASSERT_EQ(lines.size(), 62u + 2 + 1 + 1) << run.output;
    const std::string m = At("m.qvl");
    // The fields are tab-separated: map, kind, tile, code, count, name. A tile no cell uses is
    // still listed, with count 0.
    EXPECT_EQ(lines[0], m + "\ttile\t0\t0xB4\t0\tgrey metal panel with a red and a black slot");
    // Sand fills the rest: 2880 - 64 unread - 1 'B' - 3 'a' - 1 0xFF = 2811.
    EXPECT_EQ(lines[15], m + "\ttile\t15\t0x32 '2'\t2811\tochre sand");
    EXPECT_EQ(lines[24], m + "\ttile\t24\t0x42 'B'\t1\tgrey boulder on dark earth");
    // Other bytes follow the tiles, in the order of their codes.
    EXPECT_EQ(lines[62], m + "\tbyte\t29\t0x61 'a'\t3\tno tile code, shown as tile 29");
    EXPECT_EQ(lines[63], m + "\tbyte\t29\t0xFF\t1\tno tile code, shown as tile 29");
    EXPECT_EQ(lines[64], m + "\tunread\t0\t\t64\tnot in the file, shown as tile 0");
    EXPECT_EQ(lines[65], m + "\ttotal\t\t\t2880\t");

    const ToolRun json =
        Qvl2Png({"--stats", "--json", At("m.qvl")}, RLIM_INFINITY, Errors::Dropped);
    EXPECT_EQ(json.exitCode, 0);
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.output), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.output;
    const QJsonObject map = document.object()["maps"].toArray().at(0).toObject();
    EXPECT_EQ(map["map"].toString().toStdString(), m);
    const QJsonArray tiles = map["tiles"].toArray();
    // One entry per tile, in tile order like the lines.
    ASSERT_EQ(tiles.size(), 62);
    EXPECT_EQ(
        tiles.at(24).toObject(),
        (QJsonObject{
            {"tile", 24}, {"code", 0x42}, {"count", 1}, {"name", "grey boulder on dark earth"}}));
    EXPECT_EQ(map["otherBytes"].toArray(),
              (QJsonArray{QJsonObject{{"code", 0x61}, {"shownAs", 29}, {"count", 3}},
                          QJsonObject{{"code", 0xFF}, {"shownAs", 29}, {"count", 1}}}));
    EXPECT_EQ(map["unread"].toInt(), 64);
    // Unread cells plus every tile's and other byte's count must give the total, 64 * 45 = 2880.
    int counted = map["unread"].toInt();
    for (const auto& tile : tiles) {
        counted += tile.toObject()["count"].toInt();
    }
    for (const auto& other : map["otherBytes"].toArray()) {
        counted += other.toObject()["count"].toInt();
    }
    EXPECT_EQ(counted, map["total"].toInt());
    EXPECT_EQ(counted, 2880);
}

// JSON holds text: a name is written escaped as in the lines, and its bytes in base64 where
// they are not UTF-8, so that "\xFF\xFE" and the two U+FFFD it would decode to stay apart. Each
// map's object is written as it is counted: the error of a later map follows it.
TEST_F(Qvl2PngTool, StatsInJsonKeepEveryNameAndWriteEachMapAsItIsCounted) {
    const struct {
        std::string name;
        std::string map;  // after the directory
        QString base64;   // of the whole path; empty: none
    } names[] = {
        {"\xFF\xFE.qvl", "\\xFF\\xFE.qvl",
         QByteArray::fromStdString(At("\xFF\xFE.qvl")).toBase64()},
        {"\xEF\xBF\xBD\xEF\xBF\xBD.qvl", "\xEF\xBF\xBD\xEF\xBF\xBD.qvl", {}},
        {"tab\t.qvl", "tab\\t.qvl", {}},
    };
    std::vector<std::string> arguments{"--stats", "--json"};
    for (const auto& n : names) {
        WriteMap(At(n.name), '2');
        arguments.push_back(At(n.name));
    }
    WriteMap(At("last.qvl"), 'p');
    // The missing map sits between the others so the order of the output shows.
    arguments.push_back(At("gone.qvl"));
    arguments.push_back(At("last.qvl"));

    const ToolRun json = Qvl2Png(arguments, RLIM_INFINITY, Errors::Dropped);
    EXPECT_EQ(json.exitCode, 1);
    QJsonParseError error{};
    const QJsonArray maps = QJsonDocument::fromJson(QByteArray::fromStdString(json.output), &error)
                                .object()["maps"]
                                .toArray();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.output;
    // Only the four maps read get objects; the missing one is reported on standard error.
    ASSERT_EQ(maps.size(), 4) << json.output;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const QJsonObject map = maps.at(static_cast<qsizetype>(i)).toObject();
        EXPECT_EQ(map["map"].toString().toStdString(), At(names[i].map)) << names[i].map;
        EXPECT_EQ(map["map_base64"].toString(), names[i].base64) << names[i].map;
        // "map_base64" appears only for the name that is not UTF-8.
        EXPECT_EQ(map.contains("map_base64"), !names[i].base64.isEmpty()) << names[i].map;
    }
    EXPECT_EQ(maps.at(3).toObject()["map"].toString().toStdString(), At("last.qvl"));

    // Both streams together show where the error falls among the maps' objects.
    const std::string both = Qvl2Png(arguments).output;
    const std::size_t gone = both.find(At("gone.qvl") + ": File not found.\n");
    ASSERT_NE(gone, std::string::npos) << both;
    // In the JSON the name's backslash is escaped again, so the text holds two backslashes before
    // 't'.
    EXPECT_LT(both.find("tab\\\\t.qvl"), gone) << both;
    EXPECT_GT(both.find(At("last.qvl")), gone) << both;
    // QTemporaryDir cannot name every byte of it.
    fs::remove(At(names[0].name));
}

// A directory stands for the maps the browser lists in it, in its order (without regard to
// case: "a", "B", "c", where bytes would give "B" first), in every mode that takes maps, and
// does just what naming those maps would do.
TEST_F(Qvl2PngTool, ADirectoryStandsForTheMapsTheBrowserListsInEveryMode) {
    const std::string pack = At("pack");
    // A directory named like a map is not listed.
    fs::create_directories(pack + "/sub.qvl");
    fs::create_directories(At("empty"));
    // "empty" holds only a hidden map and a text file, so it lists no maps.
    WriteFile(At("empty/.hidden.qvl"), MapText());
    WriteFile(At("empty/notes.txt"), MapText());
    const struct {
        const char* name;
        char code;
    } maps[] = {{"c.QVL", 'A'}, {"a.qvl", 'B'}, {"B.Qvl", 'e'}, {".hidden.qvl", 's'}};
    for (const auto& map : maps) {
        // One short line each, so that --check has something to say.
        WriteFile(pack + "/" + map.name, std::string(64, map.code) + "\r\n");
    }
    WriteFile(pack + "/notes.txt", MapText());
    // Hidden files and non-maps are left out, and case is ignored in the order: a, B, c.
    const std::vector<std::string> listed{pack + "/a.qvl", pack + "/B.Qvl", pack + "/c.QVL"};
    const auto withMaps = [](std::vector<std::string> arguments,
                             const std::vector<std::string>& names) {
        arguments.insert(arguments.end(), names.begin(), names.end());
        return arguments;
    };
    const struct {
        const char* name;
        std::vector<std::string> mode;
        int exitCode;  // with the maps listed
        // The exit code when the directory lists no maps.
        int emptyExitCode;
    } modes[] = {
        {"--check", {"--check"}, 1, 1},
        {"--stats", {"--stats"}, 0, 1},
        {"--stats --json", {"--stats", "--json"}, 0, 1},
        {"--find", {"--find", "0x41"}, 0, 2},
        {"--sheet", {"--sheet", At("sheet.png")}, 0, 1},
        {"--text", {"--text"}, 0, 1},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        const ToolRun named = Qvl2Png(withMaps(mode.mode, listed));
        // Empty in modes that write no sheet, so the comparison below holds for them as well.
        const std::string namedSheet = ReadFile(At("sheet.png"));
        const ToolRun fromDirectory = Qvl2Png(withMaps(mode.mode, {pack}));
        EXPECT_EQ(named.exitCode, mode.exitCode) << named.output;
        EXPECT_EQ(fromDirectory.exitCode, mode.exitCode);
        EXPECT_EQ(fromDirectory.output, named.output);
        EXPECT_EQ(ReadFile(At("sheet.png")), namedSheet);
        // Removed so the empty-directory run below can be checked for writing none.
        fs::remove(At("sheet.png"));

        const ToolRun empty = Qvl2Png(withMaps(mode.mode, {At("empty")}));
        EXPECT_EQ(empty.exitCode, mode.emptyExitCode);
        EXPECT_EQ(empty.output, At("empty") + ": No maps here: no file matches *.qvl.\n");
        EXPECT_FALSE(fs::exists(At("sheet.png")));
    }
    // The stats show the order outright.
    const std::vector<std::string> totals =
        LinesStartingWith(Qvl2Png({"--stats", pack + "/"}).output, pack);
    // 64 lines for each map: 62 tiles, unread and total. The overall totals start with a tab and
    // are not matched.
    ASSERT_EQ(totals.size(), 3u * 64);
    EXPECT_TRUE(totals[0].starts_with(pack + "/a.qvl\t")) << totals[0];
    EXPECT_TRUE(totals[64].starts_with(pack + "/B.Qvl\t")) << totals[64];
    EXPECT_TRUE(totals[128].starts_with(pack + "/c.QVL\t")) << totals[128];

    // Pictures go beside the maps, the directory's among the others named; an empty directory
    // does not keep the others from being drawn.
    WriteMap(At("alone.qvl"), '1');
    // Pictures go beside the maps in "pack"; the empty directory is reported and makes the exit
    // code 1.
    const ToolRun pictures = Qvl2Png({At("alone.qvl"), pack, At("empty")});
    EXPECT_EQ(pictures.exitCode, 1);
    EXPECT_EQ(pictures.output, At("empty") + ": No maps here: no file matches *.qvl.\n");
    for (const char* picture : {"alone.png", "pack/a.png", "pack/B.png", "pack/c.png"}) {
        EXPECT_EQ(Picture(At(picture)).size(), QSize(640, 450)) << picture;
    }
    // Hidden and non-map files get no picture.
    EXPECT_FALSE(fs::exists(pack + "/.hidden.png"));
    EXPECT_FALSE(fs::exists(pack + "/notes.png"));
}

// --find lists the cells whose byte is the tile's code, however the tile is named; cells the file
// does not reach show tile 0 but hold no code, so they are not listed.
TEST_F(Qvl2PngTool, FindListsEachCellWhereATileStands) {
    WriteFile(At("m.qvl"), MapText([](auto& lines) {
                  lines[0][5] = 'A';
                  lines[44][63] = 'A';
                  // 0xB4 is tile 0's code.
                  lines[3][7] = '\xB4';
              }));
    // One short line whose first cell is 'A'.
    WriteFile(At("short.qvl"), "A2\r\n");
    const std::string m = At("m.qvl");
    const std::string a = m + ": row 0, column 5\n" + m + ": row 44, column 63\n" +
                          At("short.qvl") + ": row 0, column 0\n";
    // Only the stored 0xB4 is listed for tile 0. Cells outside the file also show tile 0 but hold
    // no code.
    const std::string tile0 = m + ": row 3, column 7\n";
    const struct {
        const char* tile;
        int exitCode;
        std::string output;
    } cases[] = {
        {"23", 0, a},
        {"0x41", 0, a},
        {"0X41", 0, a},
        {"A", 0, a},
        {"grey stone with sand at the bottom left", 0, a},
        {"0", 0, tile0},
        {"0xb4", 0, tile0},
        {"GREY METAL PANEL with a red and a black slot", 0, tile0},
        {"61", 1, ""},
        {"s", 1, ""},
        {"ochre sand", 2,
         "qvl2png: --find: \"ochre sand\" is the name of tiles 15 and 17; give the index or the "
         "code of the one you mean.\n"},
        {"62", 2, "qvl2png: --find: There is no tile 62: the tiles are 0 to 61.\n"},
        {"0x20", 2, "qvl2png: --find: 0x20 ' ' is no tile code.\n"},
        {"a", 2, "qvl2png: --find: 0x61 'a' is no tile code.\n"},
        {"sand", 2,
         "qvl2png: --find: No tile is called \"sand\"; give its index, its code or its name as "
         "--legend writes it.\n"},
    };
    // A tile can be given by index, by hex code with 'x' in either case, by its character, or by
    // its name in any letter case. A tile found nowhere gives exit 1; an unknown or ambiguous tile
    // gives exit 2 and no list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        const ToolRun run = Qvl2Png({"--find", c.tile, m, At("short.qvl")});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, c.output);
    }
    // A map that cannot be read makes the exit code 2, yet the maps after it are still searched.
    const ToolRun unread = Qvl2Png({"--find", "A", At("missing.qvl"), m});
    EXPECT_EQ(unread.exitCode, 2);
    EXPECT_TRUE(HasLine(unread.output, At("missing.qvl") + ": File not found.")) << unread.output;
    EXPECT_TRUE(HasLine(unread.output, m + ": row 0, column 5")) << unread.output;
}

// Over several maps the totals of those read come last, with an empty map field in the lines and
// as "totals" in JSON; --used leaves out the tiles a map (or, in the totals, every map) leaves
// unused.
TEST_F(Qvl2PngTool, StatsOverSeveralMapsEndWithTheirTotalsAndUsedLeavesOutUnusedTiles) {
    WriteFile(At("a.qvl"), MapText());
    // Two cells of 'A', the other 2878 unread.
    WriteFile(At("b.qvl"), "AA\r\n");
    const std::vector<std::string> arguments{At("a.qvl"), At("missing.qvl"), At("b.qvl")};
    std::vector<std::string> all{"--stats"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ToolRun run = Qvl2Png(all);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> totals = LinesStartingWith(run.output, "\t");
    // 62 tile lines, the unread line and the total; no other bytes occur.
    ASSERT_EQ(totals.size(), 62u + 2) << run.output;
    EXPECT_EQ(totals[15], "\ttile\t15\t0x32 '2'\t2880\tochre sand");
    EXPECT_EQ(totals[23], "\ttile\t23\t0x41 'A'\t2\tgrey stone with sand at the bottom left");
    EXPECT_EQ(totals[62], "\tunread\t0\t\t2878\tnot in the file, shown as tile 0");
    // Two maps read give 2 * 2880 = 5760; the missing map counts for nothing.
    EXPECT_EQ(totals[63], "\ttotal\t\t\t5760\t");
    EXPECT_TRUE(run.output.ends_with(totals[63] + "\n"));

    all.insert(all.begin() + 1, "--used");
    const ToolRun used = Qvl2Png(all);
    EXPECT_EQ(used.exitCode, 1);
    // a.qvl uses only sand and b.qvl only 'A', so each keeps one tile line.
    EXPECT_EQ(LinesStartingWith(used.output, At("a.qvl") + "\ttile").size(), 1u);
    EXPECT_EQ(LinesStartingWith(used.output, At("b.qvl") + "\ttile").size(), 1u);
    // The totals keep the tiles some map used, plus unread and total.
    EXPECT_EQ(LinesStartingWith(used.output, "\t"),
              (std::vector<std::string>{totals[15], totals[23], totals[62], totals[63]}));

    all.insert(all.begin() + 1, "--json");
    const ToolRun json = Qvl2Png(all, RLIM_INFINITY, Errors::Dropped);
    QJsonParseError error{};
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.output), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.output;
    // Two objects; the missing map gets none.
    EXPECT_EQ(document["maps"].toArray().size(), 2);
    EXPECT_EQ(document["maps"].toArray().at(1).toObject()["tiles"].toArray().size(), 1);
    const QJsonObject sum = document["totals"].toObject();
    EXPECT_EQ(sum["maps"].toInt(), 2);
    EXPECT_EQ(sum["total"].toInt(), 5760);
    EXPECT_EQ(sum["unread"].toInt(), 2878);
    EXPECT_EQ(
        sum["tiles"].toArray(),
        (QJsonArray{
            QJsonObject{{"tile", 15}, {"code", 0x32}, {"count", 2880}, {"name", "ochre sand"}},
            QJsonObject{{"tile", 23},
                        {"code", 0x41},
                        {"count", 2},
                        {"name", "grey stone with sand at the bottom left"}}}));

    // One map is its own total.
    EXPECT_TRUE(LinesStartingWith(Qvl2Png({"--stats", At("a.qvl")}).output, "\t").empty());
}

// From cron, ssh or a build machine there is no session's runtime directory: the tool says
// nothing about it, leaves no directory of its own behind, and draws text as it does within a
// session.
TEST_F(Qvl2PngTool, RunsQuietlyWithoutADesktopSessionAndLeavesNothingBehind) {
    WriteMap(At("a.qvl"), '1');
    fs::create_directories(At("tmp"));
    fs::create_directories(At("session"));
    // Owner-only permissions, 0700.
    fs::permissions(At("session"), fs::perms::owner_all);
    // Returns the tool's standard error for one run with TMPDIR set to the checked directory, and
    // XDG_RUNTIME_DIR set or removed.
    const auto run = [&](bool session, const std::string& output, const QStringList& mode) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", QString::fromStdString(At("tmp")));
        if (session) {
            environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(At("session")));
        } else {
            environment.remove("XDG_RUNTIME_DIR");
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(GRAVLOK_QVL2PNG, mode + QStringList{QString::fromStdString(output)});
        EXPECT_TRUE(process.waitForFinished(60'000));
        EXPECT_EQ(process.exitCode(), 0);
        return process.readAllStandardError().toStdString();
    };
    const struct {
        const char* name;
        QStringList mode;
        std::string output;  // the picture's name, the last argument
    } modes[] = {
        {"--legend", {"--legend"}, At("legend.png")},
        {"--overlay", {"--overlay", "-o", QString::fromStdString(At("out"))}, At("a.qvl")},
        {"--check", {"--check"}, At("a.qvl")},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        // --check draws nothing, so for it this is the picture left by the overlay case. Only
        // standard error and TMPDIR are really checked there.
        const std::string picture = mode.output == At("a.qvl") ? At("out/a.png") : mode.output;
        EXPECT_EQ(run(true, mode.output, mode.mode), "");
        const QImage inSession = Picture(picture);
        EXPECT_EQ(run(false, mode.output, mode.mode), "");
        // Text draws the same with or without a session.
        EXPECT_EQ(Picture(picture), inSession);
        // The tool leaves nothing in TMPDIR.
        EXPECT_TRUE(fs::is_empty(At("tmp")));
    }
}

// What a mode prints is part of its work: when the standard output cannot take it (a full
// disk), the mode fails and says so.
TEST_F(Qvl2PngTool, AStandardOutputThatCannotBeWrittenIsAFailure) {
    WriteFile(At("a.qvl"), MapText([](auto& lines) { lines[0][0] = 'a'; }));
    WriteFile(At("b.qvl"), MapText());
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{"--stats", "a.qvl"}, 1},
        {{"--stats", "--json", "a.qvl"}, 1},
        {{"--check", "a.qvl"}, 1},
        {{"--describe", "a.qvl", "0", "0"}, 1},
        {{"--diff", "a.qvl", "b.qvl", "d.png"}, 2},
        {{"--diff", "a.qvl", "b.qvl"}, 2},
        {{"--text", "a.qvl"}, 1},
    };
    for (const auto& c : cases) {
        QProcess tool;
        tool.setWorkingDirectory(directory.path());
        // Writes to /dev/full fail as on a full disk.
        tool.setStandardOutputFile(QStringLiteral("/dev/full"));
        tool.start(QStringLiteral(GRAVLOK_QVL2PNG), c.arguments);
        ASSERT_TRUE(tool.waitForFinished(60'000)) << c.arguments.join(' ').toStdString();
        // --diff exits 2 for the failure, the other modes 1.
        EXPECT_EQ(tool.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(tool.readAllStandardError())
                        .contains("qvl2png: Cannot write the standard output: Disk full.\n"))
            << c.arguments.join(' ').toStdString();
    }
}

TEST_F(Qvl2PngTool, DiffListsAndOutlinesEachChangedCellAndExitsAsCmpDoes) {
    WriteFile(At("old.qvl"), MapText());
    WriteFile(At("new.qvl"), MapText([](auto& lines) {
                  lines[2][5] = 'B';
                  lines[7][0] = 'a';
                  // Row 44 cut to 62 bytes leaves columns 62 and 63 outside the file.
                  lines[44].resize(62);
              }));
    ASSERT_EQ(Qvl2Png({At("new.qvl"), "-o", At("plain")}).exitCode, 0);
    const ToolRun run = Qvl2Png({"--diff", At("old.qvl"), At("new.qvl"), At("d.png")});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // One line per changed cell, in row and column order; cells outside the file read as tile 0.
    EXPECT_EQ(LinesStartingWith(run.output, "row "),
              (std::vector<std::string>{
                  "row 2, column 5: 0x32 '2', tile 15 -> 0x42 'B', tile 24",
                  "row 7, column 0: 0x32 '2', tile 15 -> 0x61 'a', tile 29",
                  "row 44, column 62: 0x32 '2', tile 15 -> not in the file, tile 0",
                  "row 44, column 63: 0x32 '2', tile 15 -> not in the file, tile 0",
              }));
    // The picture is the new map's plain picture with the four changed cells outlined in blue.
    ExpectOutlined(Picture(At("plain/new.png")), Picture(At("d.png")),
                   {{2, 5}, {7, 0}, {44, 62}, {44, 63}}, qRgb(0, 0, 255));

    const ToolRun same = Qvl2Png({"--diff", At("new.qvl"), At("new.qvl"), At("same.png")});
    EXPECT_EQ(same.exitCode, 0) << same.output;
    EXPECT_TRUE(LinesStartingWith(same.output, "row ").empty());
    // Identical maps give exit 0 and the plain picture unchanged.
    EXPECT_EQ(Picture(At("same.png")), Picture(At("plain/new.png")));

    const auto before = Contents();
    // A missing map is trouble: exit 2 and no picture.
    const ToolRun missing = Qvl2Png({"--diff", At("old.qvl"), At("gone.qvl"), At("x.png")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(HasLine(missing.output, At("gone.qvl") + ": File not found.")) << missing.output;
    // A picture named like one of the maps is refused with exit 2, so the old map survives.
    const ToolRun onMap = Qvl2Png({"--diff", At("old.qvl"), At("new.qvl"), At("old.qvl")});
    EXPECT_EQ(onMap.exitCode, 2) << onMap.output;
    EXPECT_EQ(Contents(), before);
}

}  // namespace
