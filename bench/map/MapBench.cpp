// Map loads beside a bare read of the same file, and listing a directory of maps beside a bare
// readdir of it, so each figure stands next to its floor; the ratios are printed at the end.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MapList.h"
#include "MapReader.h"
#include "RatioReporter.h"
#include "TileCodes.h"

namespace {

using namespace gravlok;

constexpr int ListedMapCount = 10'000;
constexpr std::int64_t MiB = 1 << 20;
constexpr std::int64_t EndlessRowSize = 640 * MiB;
constexpr std::int64_t SparseFileSize = 2048 * MiB;
constexpr std::int64_t LongLineSize = 1024 * MiB;

std::string MakeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "gravlok-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

std::string FullMapText() {
    std::string text;
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            text += static_cast<char>(
                TileCodes[static_cast<std::size_t>((row * 7 + column) % TileCount)]);
        }
        text += "\r\n";
    }
    return text;
}

void AppendBytes(std::ofstream& file, char byte, std::int64_t count) {
    const std::string block(MiB, byte);
    for (; count >= MiB; count -= MiB) {
        file << block;
    }
    file << block.substr(0, static_cast<std::size_t>(count));
}

// A directory holding one full map and ListedMapCount small ones, removed at exit.
class Fixture {
  public:
    Fixture() : directory_(MakeTempDir()), mapDirectory_(directory_ + "/maps") {
        std::filesystem::create_directory(mapDirectory_);
        std::ofstream(FullMapPath(), std::ios::binary) << FullMapText();
        for (int i = 0; i < ListedMapCount; ++i) {
            std::ofstream(mapDirectory_ + "/Level" + std::to_string((i * 7919) % ListedMapCount) +
                          ".qvl")
                << "k";
        }
    }
    ~Fixture() { std::filesystem::remove_all(directory_); }

    std::string FullMapPath() const { return directory_ + "/full.qvl"; }
    const std::string& MapDirectory() const { return mapDirectory_; }

  private:
    std::string directory_;
    std::string mapDirectory_;
};

const Fixture& TheFixture() {
    static const Fixture fixture;
    return fixture;
}

// The files a careless reader would stall on, made once per run and only when asked for.
class BigFiles {
  public:
    BigFiles() : directory_(MakeTempDir()) {
        // 44 full lines, then a last line that never ends.
        std::string header = FullMapText();
        header.resize(header.size() - (MapWidth + 2));
        std::ofstream endless(EndlessRowPath(), std::ios::binary);
        endless << header;
        AppendBytes(endless, 'k', EndlessRowSize);

        // A first line that runs past the grid, a hole, and a CR at the very end that brings
        // one more row into the grid.
        const std::string tail = "\r\n" + std::string(MapWidth, 'l');
        std::ofstream sparse(SparsePath(), std::ios::binary);
        sparse << std::string(4096, 'k');
        sparse.seekp(SparseFileSize - static_cast<std::int64_t>(tail.size()));
        sparse << tail;

        std::ofstream longLine(LongLinePath(), std::ios::binary);
        AppendBytes(longLine, 'k', LongLineSize);
    }
    ~BigFiles() { std::filesystem::remove_all(directory_); }

    std::string EndlessRowPath() const { return directory_ + "/endless-last-row.qvl"; }
    std::string SparsePath() const { return directory_ + "/sparse.qvl"; }
    std::string LongLinePath() const { return directory_ + "/long-line.qvl"; }

  private:
    std::string directory_;
};

const BigFiles& TheBigFiles() {
    static const BigFiles files;
    return files;
}

void LoadEach(benchmark::State& state, const std::string& path) {
    MapCells cells;
    for (auto _ : state) {
        LoadMap(path, cells);
        benchmark::DoNotOptimize(cells);
    }
}

void BM_LoadMap(benchmark::State& state) {
    LoadEach(state, TheFixture().FullMapPath());
}
BENCHMARK(BM_LoadMap);

// As the viewer loads: the bytes kept beside the tiles for its tooltip.
void BM_LoadMapKeepingBytes(benchmark::State& state) {
    MapCells cells;
    MapBytes bytes;
    for (auto _ : state) {
        LoadMap(TheFixture().FullMapPath(), cells, bytes);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_LoadMapKeepingBytes);

void BM_ReadFileBare(benchmark::State& state) {
    const std::string path = TheFixture().FullMapPath();
    char buffer[16 * 1024];
    for (auto _ : state) {
        const int descriptor = ::open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(descriptor, buffer, sizeof buffer));
        ::close(descriptor);
    }
}
BENCHMARK(BM_ReadFileBare);

void BM_LoadMapEndlessLastRow(benchmark::State& state) {
    LoadEach(state, TheBigFiles().EndlessRowPath());
}
BENCHMARK(BM_LoadMapEndlessLastRow);

void BM_LoadMapSparse(benchmark::State& state) {
    LoadEach(state, TheBigFiles().SparsePath());
}
BENCHMARK(BM_LoadMapSparse);

void BM_LoadMapLongLine(benchmark::State& state) {
    LoadEach(state, TheBigFiles().LongLinePath());
    state.SetBytesProcessed(state.iterations() * LongLineSize);
}
BENCHMARK(BM_LoadMapLongLine)->Unit(benchmark::kMillisecond);

// Every byte of the long line read into one buffer: the floor of any scan of it.
void BM_ReadLongLineBare(benchmark::State& state) {
    const std::string path = TheBigFiles().LongLinePath();
    std::vector<char> buffer(256 * 1024);
    std::int64_t total = 0;
    for (auto _ : state) {
        const int descriptor = ::open(path.c_str(), O_RDONLY);
        while (::read(descriptor, buffer.data(), buffer.size()) > 0) {
        }
        total += ::lseek(descriptor, 0, SEEK_CUR);
        ::close(descriptor);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(total);
}
BENCHMARK(BM_ReadLongLineBare)->Unit(benchmark::kMillisecond);

void BM_ListMaps(benchmark::State& state) {
    const std::string directory = TheFixture().MapDirectory();
    MapList list;
    for (auto _ : state) {
        list.SetDirectory(directory);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ListMaps)->Unit(benchmark::kMillisecond);

void BM_ReadDirBare(benchmark::State& state) {
    const std::string directory = TheFixture().MapDirectory();
    for (auto _ : state) {
        DIR* handle = ::opendir(directory.c_str());
        int count = 0;
        while (::readdir(handle) != nullptr) {
            ++count;
        }
        ::closedir(handle);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ReadDirBare)->Unit(benchmark::kMillisecond);

// Each figure with the anchor it is read against.
const gravlok::BenchRatio Ratios[] = {
    {"BM_LoadMap", "BM_ReadFileBare"},          {"BM_LoadMapKeepingBytes", "BM_LoadMap"},
    {"BM_LoadMapEndlessLastRow", "BM_LoadMap"}, {"BM_LoadMapSparse", "BM_LoadMap"},
    {"BM_LoadMapLongLine", "BM_LoadMap"},       {"BM_LoadMapLongLine", "BM_ReadLongLineBare"},
    {"BM_ListMaps", "BM_ReadDirBare"},
};

}  // namespace

int main(int argc, char** argv) {
    return gravlok::RunBenchmarksWithRatios(argc, argv, Ratios);
}
