#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileByteSource.h"
#include "IoError.h"
#include "MapReader.h"
#include "TempDir.h"

namespace gravlok {

namespace {

MapCells Filled(TileIndex tile) {
    MapCells cells;
    for (std::size_t i = 0; i < MapCellCount; ++i) {
        cells.SetIndex(i, tile);
    }
    return cells;
}

// LoadMap on `path` raises the error and leaves the grid as it was.
void ExpectRefused(const std::string& path, int errorNumber, const char* message) {
    MapCells cells = Filled(7);
    try {
        LoadMap(path, cells);
        ADD_FAILURE() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), errorNumber);
        EXPECT_STREQ(error.what(), message);
    }
    EXPECT_EQ(cells, Filled(7));
}

TEST(LoadMap, ReadsAFileFromDisk) {
    TempDir dir;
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
    const std::string path = dir.Write("locked.qvl", "k");
    ::chmod(path.c_str(), 0444);
    MapCells cells;
    LoadMap(path, cells);
    EXPECT_EQ(cells.At(0, 0), 1);
}

TEST(LoadMap, FailuresRaiseTheirMessageAndLeaveTheGridAlone) {
    TempDir dir;
    dir.Write("plain.qvl", "k");
    std::filesystem::create_symlink(dir / "loop.qvl", dir / "loop.qvl");
    std::filesystem::create_symlink(dir / "gone.qvl", dir / "dangling.qvl");

    struct Case {
        const char* name;
        std::string path;
        int errorNumber;
        const char* message;
    };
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
    const std::string made = dir / "disk.qvl";
    if (::mknod(made.c_str(), S_IFBLK | 0600, ::makedev(7, 0)) == 0) {
        return made;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        if (entry.is_block_file()) {
            return entry.path();
        }
    }
    return {};
}

// A bound socket whose file stays while the test runs.
class BoundSocket {
  public:
    explicit BoundSocket(const std::string& path) : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ =
            ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() { ::close(descriptor_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

    bool Bound() const { return bound_; }

  private:
    int descriptor_;
    bool bound_ = false;
};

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
        const std::string link = dir / ("link to " + std::string(c.name) + ".qvl");
        std::filesystem::create_symlink(c.path, link);
        SCOPED_TRACE("through a link");
        ExpectRefused(link, c.errorNumber, "File access denied");
    }
}

TEST(LoadMap, SkipsTheHolesOfASparseFile) {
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
            file.seekp(holeEnd - static_cast<std::streamoff>(c.afterTheHole.size()));
            file << c.afterTheHole;
        }
        ::truncate(path.c_str(), holeEnd);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        ASSERT_LT(status.st_blocks * 512, 1 << 20) << "the file system keeps no holes";

        FileByteSource source(path);
        std::vector<std::uint8_t> buffer(64 * 1024);
        std::string lastBytes;
        std::size_t handedOut = 0;
        for (std::size_t count; (count = source.Read(buffer)) > 0; source.SkipHole()) {
            handedOut += count;
            lastBytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
        }
        EXPECT_LT(handedOut, std::size_t{1} << 20);
        EXPECT_TRUE(lastBytes.ends_with(c.afterTheHole));

        MapCells cells = Filled(7);
        LoadMap(path, cells);
        EXPECT_EQ(cells.At(44, 63), 1);
        EXPECT_EQ(cells.At(1, 2), c.afterTheHole.empty() ? 1 : 2);
    }
}

}  // namespace
}  // namespace gravlok
