/*
 * Tests that MapFileName keeps what follows the last '/', with ':' and '\' kept as ordinary
 * characters.
 */
#include "MapFileName.h"

#include <gtest/gtest.h>

namespace gravlok {
namespace {

TEST(MapFileName, IsWhatFollowsTheLastSlash) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/ann/maps/level1.qvl", "level1.qvl"},
        {"/level1.qvl", "level1.qvl"},
        {"level1.qvl", "level1.qvl"},
        {"/home/ann/c:maps\\LEVEL2.QVL", "c:maps\\LEVEL2.QVL"},  // ":" and "\" are ordinary here
        {"/home/ann/maps/", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(MapFileName(path), name) << path;
    }
}

}  // namespace
}  // namespace gravlok
