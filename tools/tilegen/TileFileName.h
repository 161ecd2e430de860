#pragma once

#include <string>
#include <string_view>

namespace gravlok::tilegen {

// The index as two digits ("07"), the way file names and captions show it.
std::string TwoDigitIndex(int index);

// The bitmap's file name: two-digit index, a dash and the label, so names sort by index.
std::string TileFileName(int index, std::string_view label);

}  // namespace gravlok::tilegen
