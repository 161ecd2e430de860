// qvl2png's maps as text and its comparisons, and both as git uses them.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The result of one run of a child process. A run that did not end normally comes back
// default-built, with exitCode -1 and both texts empty.
struct ProgramRun {
    int exitCode = -1;
    std::string output;  // the standard output alone
    std::string errors;
};

// Runs the program in `directory` with `environment` and collects standard output and standard
// error apart, so a test can check each stream alone. A run that takes over 60 seconds or ends by
// a crash is recorded as a test failure, killed and returned as the default ProgramRun.
ProgramRun Start(
    const QString& program, const QStringList& arguments, const QString& directory,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // exitStatus() is CrashExit when a signal ended the process, so a crash is handled like a hang
    // and its exit code is never read.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " did not finish";
        // Killing and then waiting makes sure the child has ended before `process` goes out of
        // scope.
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// Splits at each LF and drops the LF; a CR before it stays in the line. For "a\nb\n" the loop
// yields "a" and "b" and ends with start 4, the text's size. For "a\nb" only "a" comes back and
// the check below fails. Empty text gives no lines and passes.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the last line ends in LF";
    return lines;
}

// 45 lines of 64 '2's (sand) ended by CR LF, changed as asked.
std::string Map(const std::function<void(std::vector<std::string>&)>& change = {}) {
    // The change may shorten, lengthen, add or remove lines. Each remaining line still gets its
    // own CR LF, so a shortened line stays a short line and later cells do not move up.
    std::vector<std::string> lines(45, std::string(64, '2'));
    if (change) {
        change(lines);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// A row's line as --text writes it: each cell's token, four characters right-aligned.
std::string RowLine(int row, const std::vector<std::string>& cells) {
    // The row is written with two digits, so "row 03:" and "row 44:" both take 7 characters, the
    // prefix width the text test checks.
    std::string line = (row < 10 ? "row 0" : "row ") + std::to_string(row) + ":";
    for (const std::string& cell : cells) {
        // Each token takes 5 characters, padding first: "2" becomes "    2" and "none" becomes "
        // none". The tokens used here are 1 to 4 characters long.
        line.append(5 - cell.size(), ' ').append(cell);
    }
    return line;
}

std::vector<std::string> Repeated(const std::string& cell, std::size_t count) {
    return std::vector<std::string>(count, cell);
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Each test gets a fresh temporary directory, removed with the fixture. qvl2png runs with it as
// the working directory, so relative names in the arguments resolve inside it.
struct MapTextTool : testing::Test {
    QTemporaryDir directory;

    std::string At(const std::string& name) const {
        return directory.path().toStdString() + "/" + name;
    }
    void Write(const std::string& name, const std::string& bytes) const {
        // Parent directories are made first, so a name like "other place/b.qvl" can be written.
        // Binary mode keeps NUL, CR and LF bytes as given.
        fs::create_directories(fs::path(At(name)).parent_path());
        std::ofstream file(At(name), std::ios::binary);
        file << bytes;
        // This ASSERT returns from Write only; the test goes on and reports the failure.
        ASSERT_TRUE(file.good()) << name;
    }
    ProgramRun Qvl2Png(const QStringList& arguments) const {
        return Start(QStringLiteral(GRAVLOK_QVL2PNG), arguments, directory.path());
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(directory.path().toStdString())) {
            names.push_back(entry.path().native());
        }
        return names;
    }
};

TEST_F(MapTextTool, TextIsEveryRowInFixedWidthTokensThenWhatTheCheckFinds) {
    // For each case, the rows in `rows` are compared exactly and the others only for width. In the
    // short map, cells past a line's end and whole missing rows read "none". In the empty map, row
    // 0's first cell reads "end".
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;  // the rows expected at the top, row 0 first
        std::string lastRow;
    } cases[] = {
        {"a map as the format has it",
         Map(),
         {RowLine(0, Repeated("2", 64))},
         RowLine(44, Repeated("2", 64))},
        {"bytes that are no printable character, or no tile code",
         Map([](auto& lines) {
             // The std::string(pointer, 6) constructor keeps the leading NUL, where a plain
             // literal would end. Per the expected tokens, NUL, 0xB4, the space, the backslash and
             // 0x7F become "\x" and two hex digits. A printable byte such as 'a' stays itself,
             // though it is no tile code.
             lines[1].replace(0, 6, std::string("\0\xB4 \\a\x7F", 6));
             // With 6 bytes replaced and the last column set, 57 of the 64 cells stay '2'.
             lines[1][63] = '~';
         }),
         {RowLine(0, Repeated("2", 64)),
          RowLine(1, Joined({"\\x00", "\\xB4", "\\x20", "\\x5C", "a", "\\x7F"},
                            Joined(Repeated("2", 57), {"~"})))},
         RowLine(44, Repeated("2", 64))},
        {"a short map: two short lines, the rest not in the file",
         "AB\r\nC\r\n",
         {RowLine(0, Joined({"A", "B"}, Repeated("none", 62))),
          RowLine(1, Joined({"C"}, Repeated("none", 63))), RowLine(2, Repeated("none", 64))},
         RowLine(44, Repeated("none", 64))},
        {"an empty map: the file ends at the first cell",
         "",
         {RowLine(0, Joined({"end"}, Repeated("none", 63)))},
         RowLine(44, Repeated("none", 64))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("m.qvl", c.bytes);
        const ProgramRun text = Qvl2Png({"--text", "m.qvl"});
        EXPECT_EQ(text.exitCode, 0) << text.errors;
        EXPECT_EQ(text.errors, "");
        const std::vector<std::string> lines = Lines(text.output);
        ASSERT_GE(lines.size(), 45U) << text.output;
        for (std::size_t row = 0; row < 45; ++row) {
            // "row NN:" is 7 characters, plus 64 tokens of 5 characters: 327.
            EXPECT_EQ(lines[row].size(), 7 + 64 * 5) << lines[row];
            if (row < c.rows.size()) {
                EXPECT_EQ(lines[row], c.rows[row]);
            }
        }
        EXPECT_EQ(lines[44], c.lastRow);
        // Then a line for each of the check's, in its order.
        const ProgramRun check = Qvl2Png({"--check", "m.qvl"});
        std::vector<std::string> findings;
        // The check names the map as it was given, "m.qvl". Dropping the 7 characters of "m.qvl: "
        // and adding "finding: " gives the form --text uses.
        for (const std::string& line : Lines(check.output)) {
            findings.push_back("finding: " + line.substr(std::string("m.qvl: ").size()));
        }
        // The text's lines after the 45 rows must be exactly the check's findings, in the check's
        // order.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 45, lines.end()), findings);
        // Only the unchanged map is free of findings; each other case must bring at least one.
        EXPECT_EQ(findings.empty(), c.bytes == Map());
    }
}

// Two files with the same bytes must give the same text, one named by a relative path and one by
// an absolute path with a space in it. So the text never names the map. With several maps, each
// map's text follows a "==> name <==" header, and a blank line comes before each later header. A
// missing map is reported on standard error and skipped, and it makes the exit code 1.
TEST_F(MapTextTool, TextDependsOnTheBytesAloneAndNamesEachOfSeveralMaps) {
    Write("a.qvl", Map([](auto& lines) { lines[3][7] = 'a'; }));
    Write("other place/b.qvl", Map([](auto& lines) { lines[3][7] = 'a'; }));
    const ProgramRun a = Qvl2Png({"--text", "a.qvl"});
    const ProgramRun b = Qvl2Png({"--text", QString::fromStdString(At("other place/b.qvl"))});
    EXPECT_EQ(a.output, b.output);
    // The 'a' at row 3, column 7 is no tile code, which gives one finding line after the 45 rows.
    EXPECT_EQ(Lines(a.output).size(), 46U) << "45 rows and the finding";

    Write("c.qvl", Map());
    const ProgramRun several = Qvl2Png({"--text", "a.qvl", "gone.qvl", "c.qvl"});
    EXPECT_EQ(several.exitCode, 1);
    EXPECT_EQ(several.errors, "gone.qvl: File not found.\n");
    EXPECT_EQ(several.output, "==> a.qvl <==\n" + a.output + "\n==> c.qvl <==\n" +
                                  Qvl2Png({"--text", "c.qvl"}).output);
}

// Without a picture name, --diff only lists the changed cells. It exits 0 when the maps are the
// same, 1 when they differ and 2 on trouble, as cmp does. Options that draw are refused with 2
// here.
TEST_F(MapTextTool, DiffWithoutAPictureListsTheChangedCellsAndExitsAsCmpDoes) {
    Write("old.qvl", Map());
    Write("new.qvl", Map([](auto& lines) {
              lines[2][5] = 'B';
              // Row 44 loses its last byte, so in the new map column 63 lies outside the file and
              // reads as tile 0.
              lines[44].resize(63);
          }));
    const std::vector<std::string> before = Entries();
    const struct {
        QStringList arguments;
        int exitCode;
        std::string output;
        std::string errors;
    } cases[] = {
        {{"--diff", "old.qvl", "new.qvl"},
         1,
         "row 2, column 5: 0x32 '2', tile 15 -> 0x42 'B', tile 24\n"
         "row 44, column 63: 0x32 '2', tile 15 -> not in the file, tile 0\n",
         ""},
        {{"--diff", "new.qvl", "new.qvl"}, 0, "", ""},
        {{"--diff", "old.qvl", "gone.qvl"}, 2, "", "gone.qvl: File not found.\n"},
        {{"--diff", "--side-by-side", "old.qvl", "new.qvl"},
         2,
         "",
         "qvl2png: --side-by-side draws on the picture: name it after the two maps.\n"},
        {{"--diff", "--marks", "old.qvl", "new.qvl"},
         2,
         "",
         "qvl2png: --marks draws on the picture: name it after the two maps.\n"},
        {{"--side-by-side", "old.qvl"}, 2, "", "qvl2png: --side-by-side goes with --diff only.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = Qvl2Png(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.errors, c.errors);
    }
    EXPECT_EQ(Entries(), before) << "nothing written";
}

// Whether the pixel lies on the outline of the cell, inside it and 2 pixels wide.
bool OnOutline(int x, int y, int row, int column) {
    // A cell is 10 x 10 pixels at (column * 10, row * 10), and the outline is the 2 pixels along
    // its inside edge. For row 9, column 0, pixel (1, 95) is on the outline. Pixel (5, 95) is not,
    // since 5 lies in [2, 8) and 95 in [92, 98).
    const int left = column * 10;
    const int top = row * 10;
    const bool inside = x >= left && x < left + 10 && y >= top && y < top + 10;
    return inside && (x < left + 2 || x >= left + 8 || y < top + 2 || y >= top + 8);
}

// The old map's picture starts at x 10 and the new one's at x 660, both at y 10. Each changed cell
// is outlined in blue on both halves, and every other pixel matches the plain picture.
TEST_F(MapTextTool, SideBySideShowsOldAndNewWithTheChangedCellsOutlinedOnBoth) {
    Write("old.qvl", Map([](auto& lines) { lines[9][0] = 'A'; }));
    Write("new.qvl", Map([](auto& lines) {
              lines[9][0] = 'p';
              lines[20][63] = 'B';
          }));
    ASSERT_EQ(Qvl2Png({"old.qvl", "new.qvl", "-o", "plain"}).exitCode, 0);
    const ProgramRun run = Qvl2Png({"--diff", "--side-by-side", "old.qvl", "new.qvl", "d.png"});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(Lines(run.output).size(), 2U) << run.output;
    const QImage picture(QString::fromStdString(At("d.png")));
    // Width is a 10-pixel margin plus 650 per picture: 10 + 650 * 2 = 1310. Height is 10 + 450 +
    // 24 + 10 = 494.
    ASSERT_EQ(picture.size(), QSize(10 + 650 * 2, 10 + 450 + 24 + 10));
    const struct {
        const char* name;
        QImage plain;
        int left;
    } halves[] = {
        {"OLD on the left", QImage(QString::fromStdString(At("plain/old.png"))), 10},
        {"NEW on the right", QImage(QString::fromStdString(At("plain/new.png"))), 660},
    };
    for (const auto& half : halves) {
        SCOPED_TRACE(half.name);
        int wrong = 0;
        for (int y = 0; y < 450; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool outlined = OnOutline(x, y, 9, 0) || OnOutline(x, y, 20, 63);
                const QRgb expected = outlined ? qRgb(0, 0, 255) : half.plain.pixel(x, y);
                // A bool adds as 0 or 1, so `wrong` counts the differing pixels and one check
                // reports them all.
                wrong += picture.pixel(half.left + x, 10 + y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Written in the format its name asks for, and each picture scaled as asked.
    EXPECT_EQ(Qvl2Png({"--diff", "--side-by-side", "--scale", "2", "old.qvl", "new.qvl", "d.bmp"})
                  .exitCode,
              1);
    // At scale 2 each picture is 1280 x 900. That gives 10 + 1290 * 2 = 2590 across and 10 + 900 +
    // 24 + 10 = 944 down.
    EXPECT_EQ(QImage(QString::fromStdString(At("d.bmp"))).size(),
              QSize(10 + 1290 * 2, 10 + 900 + 24 + 10));
    // --size 256x256 makes each picture 256 x 180. Two of them with margins are wider than the 256
    // pixels a .ico holds, so the run is refused and no file appears.
    const ProgramRun tooLarge =
        Qvl2Png({"--diff", "--side-by-side", "--size", "256x256", "old.qvl", "new.qvl", "d.ico"});
    EXPECT_EQ(tooLarge.exitCode, 2) << "two pictures of 256 x 180 do not fit an icon";
    EXPECT_FALSE(fs::exists(At("d.ico")));
}

// git with this directory as its home and no system settings, so the user's own git settings
// cannot change what it shows.
struct GitRepository : MapTextTool {
    // Built during construction by a lambda. `directory` belongs to the base fixture and is
    // already made by then, so its path is valid. With GIT_DIR and GIT_WORK_TREE removed, git
    // works on the repository in this directory.
    QProcessEnvironment environment = [this] {
        QProcessEnvironment git = QProcessEnvironment::systemEnvironment();
        git.insert(QStringLiteral("HOME"), directory.path());
        git.insert(QStringLiteral("XDG_CONFIG_HOME"), directory.path() + "/.config");
        git.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        git.remove(QStringLiteral("GIT_DIR"));
        git.remove(QStringLiteral("GIT_WORK_TREE"));
        // As on a build machine or over ssh: no picture can be shown.
        git.remove(QStringLiteral("DISPLAY"));
        git.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return git;
    }();

    ProgramRun Git(const QStringList& arguments) const {
        return Start(QStringLiteral("git"), arguments, directory.path(), environment);
    }
    // A failing command is fatal to this helper only; the test records the failure and continues.
    void GitOk(const QStringList& arguments) const {
        const ProgramRun run = Git(arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": " << run.errors;
    }
};

TEST_F(GitRepository, GitDiffShowsTheChangedRowAndDifftoolThePicture) {
    // The lines the README gives, with the qvl2png that was built.
    const QString qvl2png = QStringLiteral(GRAVLOK_QVL2PNG);
    // The bracket pattern matches ".qvl" in any case, so LEVEL01.QVL takes the "qvl" diff driver.
    Write(".gitattributes", "*.[qQ][vV][lL] diff=qvl\n");
    GitOk({"init", "-q"});
    GitOk({"config", "user.name", "Map Designer"});
    GitOk({"config", "user.email", "designer@example.org"});
    // With textconv, git diff compares the --text output of both sides instead of the bytes; git
    // appends the file's name to this command.
    GitOk({"config", "diff.qvl.textconv", qvl2png + " --text"});
    // The shell picks a fresh .png name and draws the side-by-side picture. Exit 0 or 1 counts as
    // success. With no display, which the environment ensures, it prints the picture's name, which
    // becomes the last output line.
    GitOk({"config", "difftool.qvl.cmd",
           "p=$(mktemp --suffix=.png); " + qvl2png +
               " --diff --side-by-side \"$LOCAL\" \"$REMOTE\" \"$p\"; [ $? -lt 2 ] && "
               "{ [ -n \"$DISPLAY$WAYLAND_DISPLAY\" ] && xdg-open \"$p\" || echo \"$p\"; }"});
    // A 0x00 in the map, which makes git take a file for binary.
    Write("levels/LEVEL01.QVL", Map([](auto& lines) { lines[0][0] = '\0'; }));
    GitOk({"add", "."});
    GitOk({"commit", "-q", "-m", "A level"});
    // The rewrite keeps the 0x00 and adds a 'B' at row 12, column 40, so only row 12's text
    // changes.
    Write("levels/LEVEL01.QVL", Map([](auto& lines) {
              lines[0][0] = '\0';
              lines[12][40] = 'B';
          }));

    const ProgramRun diff = Git({"diff"});
    EXPECT_EQ(diff.exitCode, 0) << diff.errors;
    // Without the textconv driver git would call this file binary.
    EXPECT_EQ(diff.output.find("Binary files"), std::string::npos) << diff.output;
    std::vector<std::string> changed;
    // Keeps removed and added lines, leaving out the "---" and "+++" file headers.
    for (const std::string& line : Lines(diff.output)) {
        if ((line.starts_with("-") || line.starts_with("+")) && !line.starts_with("---") &&
            !line.starts_with("+++")) {
            changed.push_back(line);
        }
    }
    const std::vector<std::string> sand = Repeated("2", 64);
    std::vector<std::string> withBoulder = sand;
    withBoulder[40] = "B";
    // The 0x00 in row 0 is the same in both versions, so only row 12 appears, once removed and
    // once added.
    EXPECT_EQ(changed,
              (std::vector<std::string>{"-" + RowLine(12, sand), "+" + RowLine(12, withBoulder)}))
        << diff.output;

    const ProgramRun difftool = Git({"difftool", "-y", "-t", "qvl"});
    EXPECT_EQ(difftool.exitCode, 0) << difftool.errors;
    const std::vector<std::string> lines = Lines(difftool.output);
    ASSERT_FALSE(lines.empty()) << difftool.errors;
    // qvl2png's list of changed cells comes before the shell prints the picture's name.
    EXPECT_EQ(lines.front(), "row 12, column 40: 0x32 '2', tile 15 -> 0x42 'B', tile 24");
    const QImage picture(QString::fromStdString(lines.back()));
    EXPECT_EQ(picture.size(), QSize(1310, 494)) << lines.back();
    // Cell (12, 40) covers x 400 to 409 and y 120 to 129, so its top-left pixel lies on its
    // outline. The halves start at y 10, the old one at x 10 and the new one at x 660.
    EXPECT_EQ(picture.pixel(10 + 400, 10 + 120), qRgb(0, 0, 255)) << "outlined on OLD";
    EXPECT_EQ(picture.pixel(660 + 400, 10 + 120), qRgb(0, 0, 255)) << "outlined on NEW";
    fs::remove(lines.back());
}

}  // namespace
