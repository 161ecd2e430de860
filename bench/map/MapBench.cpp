// A map load beside a bare read of the same file, and listing a directory of maps beside a
// bare readdir of it, so each figure stands next to its floor.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MapList.h"
#include "MapReader.h"
#include "TileCodes.h"

namespace {

using namespace gravlok;

constexpr int ListedMapCount = 10'000;

std::string MakeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "gravlok-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A directory holding one full map and ListedMapCount small ones, removed at exit.
class Fixture {
  public:
    Fixture() : directory_(MakeTempDir()), mapDirectory_(directory_ + "/maps") {
        std::filesystem::create_directory(mapDirectory_);
        std::ofstream map(FullMapPath(), std::ios::binary);
        for (int row = 0; row < MapHeight; ++row) {
            for (int column = 0; column < MapWidth; ++column) {
                map.put(static_cast<char>(
                    TileCodes[static_cast<std::size_t>((row * 7 + column) % TileCount)]));
            }
            map << "\r\n";
        }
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

void BM_LoadMap(benchmark::State& state) {
    const std::string path = TheFixture().FullMapPath();
    MapCells cells;
    for (auto _ : state) {
        LoadMap(path, cells);
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_LoadMap);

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

}  // namespace

BENCHMARK_MAIN();
