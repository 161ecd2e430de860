/*
 * Tests LoadMap, the loader that takes a path, against real files on disk. It reads regular files
 * into MapCells, and it refuses missing paths, bad names and anything but a regular file by
 * raising an IoError whose errno and message are checked, while the grid stays untouched. Two
 * sparse-file tests write files with seek and truncate, use st_blocks to confirm that the file
 * system really kept the holes, and then check two things: that FileByteSource skips those holes,
 * and that LoadMap gives the same cells and bytes as LoadMapLiterally on the file's bytes read
 * back.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileByteSource.h"
#include "IoError.h"
#include "LiteralMapReader.h"
#include "MapReader.h"
#include "TempDir.h"

namespace gravlok {

namespace {

// Sets every cell to one tile, so any cell a load never reaches still shows that tile, and can be
// told apart from every cell it wrote.
MapCells Filled(TileIndex tile) {
    MapCells cells;
    for (std::size_t i = 0; i < MapCellCount; ++i) {
        cells.SetIndex(i, tile);
    }
    return cells;
}

// LoadMap on `path` raises the error and leaves the grid as it was.
void ExpectRefused(const std::string& path, int errorNumber, const char* message) {
    // Start from an all-7 grid, so that a load which wrote some cells before failing would show up
    // in the compare at the end.
    MapCells cells = Filled(7);
    try {
        LoadMap(path, cells);
        // A non-fatal failure, so the grid compare below still runs when no error comes.
        ADD_FAILURE() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), errorNumber);
        EXPECT_STREQ(error.what(), message);
    }
    // A refusal must do more than report: every cell must still hold the 7 it had before the call.
    EXPECT_EQ(cells, Filled(7));
}

TEST(LoadMap, ReadsAFileFromDisk) {
    TempDir dir;
    // Row 0 takes k and l (tiles 1, 2), row 1 takes s and a (tiles 61, 29). The final CR LF starts
    // no row, so cell (1, 2) is never reached and keeps its 7.
    const std::string path = dir.Write("level1.qvl", "kl\r\nsa\r\n");
    MapCells cells = Filled(7);
    LoadMap(path, cells);
    EXPECT_EQ(cells.At(0, 0), 1);
    EXPECT_EQ(cells.At(0, 1), 2);
    EXPECT_EQ(cells.At(1, 0), 61);
    EXPECT_EQ(cells.At(1, 1), 29);
    EXPECT_EQ(cells.At(1, 2), 7);
}

TEST(LoadMap, ReadsAFileThatIsNotWritableToAnyone) {
    TempDir dir;
    // Read-only for everyone: the load must succeed on a file it can open for reading only.
    const std::string path = dir.Write("locked.qvl", "k");
    ::chmod(path.c_str(), 0444);
    MapCells cells;
    LoadMap(path, cells);
    EXPECT_EQ(cells.At(0, 0), 1);
}

TEST(LoadMap, FailuresRaiseTheirMessageAndLeaveTheGridAlone) {
    TempDir dir;
    dir.Write("plain.qvl", "k");
    // A link that points to itself makes the open fail with ELOOP; the next link points at a name
    // that does not exist, so following it gives ENOENT.
    std::filesystem::create_symlink(dir / "loop.qvl", dir / "loop.qvl");
    std::filesystem::create_symlink(dir / "gone.qvl", dir / "dangling.qvl");

    struct Case {
        const char* name;
        std::string path;
        int errorNumber;
        const char* message;
    };
    // Each errno is checked together with its message: ENOENT reads "File not found", while
    // ENOTDIR, ENAMETOOLONG and ELOOP all read "Invalid filename".
    const Case cases[] = {
        {"missing file", dir / "missing.qvl", ENOENT, "File not found"},
        {"empty path", "", ENOENT, "File not found"},
        {"dangling link", dir / "dangling.qvl", ENOENT, "File not found"},
        {"path through a file", dir / "plain.qvl/x.qvl", ENOTDIR, "Invalid filename"},
        {"over-long name", dir / (std::string(300, 'x') + ".qvl"), ENAMETOOLONG,
         "Invalid filename"},
        {"link loop", dir / "loop.qvl", ELOOP, "Invalid filename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.path, c.errorNumber, c.message);
    }
}

// A block device node: made here where that is allowed (as root), else one the system has.
std::string BlockDevice(const TempDir& dir) {
    // Making a block device node needs privilege, so mknod only succeeds when the test runs with
    // it; otherwise the first block device found in /dev is used.
    const std::string made = dir / "disk.qvl";
    if (::mknod(made.c_str(), S_IFBLK | 0600, ::makedev(7, 0)) == 0) {
        return made;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        if (entry.is_block_file()) {
            return entry.path();
        }
    }
    // An empty path means neither way worked, and the test asserts against that before it uses the
    // path.
    return {};
}

// A bound socket whose file stays while the test runs.
class BoundSocket {
  public:
    // Binding an AF_UNIX stream socket to the path creates the socket file there. Binding can
    // fail, so the result is kept for the test to assert on.
    explicit BoundSocket(const std::string& path) : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path is copied into at most sun_path's size minus one byte; the address was
        // value-initialised, so the name always keeps a terminating zero.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ =
            ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing the descriptor does not unlink the socket file.
    ~BoundSocket() { ::close(descriptor_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

    bool Bound() const { return bound_; }

  private:
    int descriptor_;
    bool bound_ = false;
};

// Each kind of non-regular file is refused twice, once by its own path and once through a symlink.
// A directory gives EISDIR and every other kind gives EACCES, all with "File access denied". Under
// POSIX, opening a FIFO for reading with no writer blocks, so a loader that opened it that way
// would hang this test.
TEST(LoadMap, RefusesAnythingButARegularFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.qvl");
    ASSERT_EQ(::mkfifo((dir / "pipe.qvl").c_str(), 0644), 0);
    const BoundSocket socket(dir / "socket.qvl");
    ASSERT_TRUE(socket.Bound());
    const std::string block = BlockDevice(dir);
    ASSERT_FALSE(block.empty()) << "no block device can be made or found";

    struct Case {
        const char* name;
        std::string path;
        int errorNumber;
    };
    const Case kinds[] = {
        {"directory", dir / "folder.qvl", EISDIR},
        {"FIFO, which must not block", dir / "pipe.qvl", EACCES},
        {"socket", dir / "socket.qvl", EACCES},
        {"character device", "/dev/null", EACCES},
        {"block device", block, EACCES},
    };
    for (const Case& c : kinds) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.path, c.errorNumber, "File access denied");
        // The link's name is built from the case name, so each kind gets a link of its own in the
        // directory.
        const std::string link = dir / ("link to " + std::string(c.name) + ".qvl");
        std::filesystem::create_symlink(c.path, link);
        // This trace stacks on top of the case's trace, so a failure says both the kind and that a
        // link was followed.
        SCOPED_TRACE("through a link");
        ExpectRefused(link, c.errorNumber, "File access denied");
    }
}

TEST(LoadMap, SkipsTheHolesOfASparseFile) {
    // The file's size: its 4096 stored bytes are followed by a hole that reaches up to 1 GiB.
    constexpr std::streamoff holeEnd = std::streamoff{1} << 30;
    struct Case {
        const char* name;
        std::string afterTheHole;
    };
    const Case cases[] = {
        {"a row after the hole", "\r\nlll"},
        {"a hole to the end", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "sparse.qvl";
        {
            std::ofstream file(path, std::ios::binary);
            file << std::string(4096, 'k');
            // Seek to the tail's offset so the tail ends exactly at holeEnd. When the tail is
            // empty, the truncate below makes the hole alone.
            file.seekp(holeEnd - static_cast<std::streamoff>(c.afterTheHole.size()));
            file << c.afterTheHole;
        }
        ::truncate(path.c_str(), holeEnd);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // st_blocks counts 512-byte units. If over 1 MiB is allocated, the file system filled the
        // hole, and skipping could not be tested.
        ASSERT_LT(status.st_blocks * 512, 1 << 20) << "the file system keeps no holes";

        FileByteSource source(path);
        std::vector<std::uint8_t> buffer(64 * 1024);
        std::string lastBytes;
        std::size_t handedOut = 0;
        // Read until a read returns 0, calling SkipHole after every read, the same way a reader
        // would move past a hole at its position.
        for (std::size_t count; (count = source.Read(buffer)) > 0; source.SkipHole()) {
            handedOut += count;
            lastBytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
        }
        // Under 1 MiB handed out, against a file of 1 GiB, shows that the hole was skipped rather
        // than read as zeros.
        EXPECT_LT(handedOut, std::size_t{1} << 20);
        // Whatever lies past the hole must still arrive, as the end of the last piece read.
        EXPECT_TRUE(lastBytes.ends_with(c.afterTheHole));

        MapCells cells = Filled(7);
        LoadMap(path, cells);
        // 4096 'k's with no line end make one line that is longer than the grid has cells, so the
        // last cell gets tile 1.
        EXPECT_EQ(cells.At(44, 63), 1);
        // After the hole, "\r\nlll" ends the long line and writes row 1 with 'l' (tile 2). Without
        // a tail, cell (1, 2) keeps the 'k' from the run-on line.
        EXPECT_EQ(cells.At(1, 2), c.afterTheHole.empty() ? 1 : 2);
    }
}

// Bytes stored at an offset of a sparse file; what lies between them is not stored.
struct Stored {
    std::size_t offset;
    std::string bytes;
};

// Writes a sparse file of `size` bytes holding `pieces`, and returns its bytes as they read.
std::vector<std::uint8_t> WriteSparse(const std::string& path, const std::vector<Stored>& pieces,
                                      std::size_t size) {
    {
        // Each piece is written at its own offset; the bytes between pieces are never written and
        // stay holes.
        std::ofstream file(path, std::ios::binary);
        for (const Stored& piece : pieces) {
            file.seekp(static_cast<std::streamoff>(piece.offset));
            file << piece.bytes;
        }
    }
    // The truncate sets the final size. It either extends the file with a hole after the last
    // piece or cuts it short.
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
    std::ifstream file(path, std::ios::binary);
    // Read the file back as plain bytes, with holes coming back as zeros; these are the bytes the
    // literal reader is run on.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Real holes, found by the file system's SEEK_DATA and skipped, where the reader scans a line
// past the grid in bulk; and zeros a row must keep as cells, hole or not.
TEST(LoadMap, SparseFilesGiveWhatTheLiteralRulesGive) {
    // Pieces placed at readSize or just short of it put a hole at, or across, the edge of a 64 KiB
    // read, as the case names say.
    constexpr std::size_t holeEnd = std::size_t{2} << 20;
    constexpr std::size_t readSize = 64 * 1024;
    // One line longer than the grid has cells, so the bytes that follow it are only scanned and
    // land in no cell.
    const std::string pastTheGrid(MapCellCount + 100, 'm');
    std::string firstRows;
    // 43 full rows, each ended by a bare CR, so row 43 is the line that runs past the grid.
    for (int row = 0; row < 43; ++row) {
        firstRows += std::string(MapWidth, 'k') + "\r";
    }
    std::string fullMap;
    for (int row = 0; row < MapHeight; ++row) {
        fullMap += std::string(MapWidth, 'l') + "\r\n";
    }
    struct Case {
        const char* name;
        std::vector<Stored> pieces;
        std::size_t size;
    };
    const Case cases[] = {
        {"a hole inside a line past the grid, then a row",
         {{0, pastTheGrid}, {holeEnd, "\r\nlll"}},
         holeEnd + 5},
        {"a 0x1A after the hole", {{0, pastTheGrid}, {holeEnd, "\x1A\r\nlll"}}, holeEnd + 6},
        {"a hole to the end", {{0, pastTheGrid}}, holeEnd},
        {"a hole from the edge of a read",
         {{0, std::string(readSize, 'm')}, {holeEnd, "\rll"}},
         holeEnd + 3},
        {"a hole in a row's cells, across the edge of a read",
         {{0, std::string(readSize - MapWidth * 24, 'm') + "\r"}, {holeEnd, "\r\nll"}},
         holeEnd + 4},
        {"a CR before the hole: the next row starts in it",
         {{0, pastTheGrid + "\r"}, {holeEnd, "ll"}},
         holeEnd + 2},
        {"row 43 past the grid, a hole, then row 44",
         {{0, firstRows + pastTheGrid}, {holeEnd, "\rlll\r\nmm"}},
         holeEnd + 9},
        {"a hole after a full map", {{0, fullMap}, {holeEnd, "\r\nmmm"}}, holeEnd + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "sparse.qvl";
        const std::vector<std::uint8_t> bytes = WriteSparse(path, c.pieces, c.size);
        ASSERT_EQ(bytes.size(), c.size);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // Under half of holeEnd allocated shows that the hole really is one on this file system.
        ASSERT_LT(static_cast<std::size_t>(status.st_blocks) * 512, holeEnd / 2)
            << "the file system keeps no holes";

        MapCells expected = Filled(7);
        MapBytes expectedBytes;
        // The yardstick: the literal rules applied to the bytes as they read back. LoadMap has to
        // match it in cells and in kept bytes alike.
        LoadMapLiterally(bytes, expected, &expectedBytes);
        MapCells cells = Filled(7);
        MapBytes codes;
        LoadMap(path, cells, codes);
        EXPECT_EQ(cells, expected);
        EXPECT_TRUE(codes == expectedBytes);
    }
}

}  // namespace
}  // namespace gravlok
