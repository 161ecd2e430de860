#pragma once

#include <string>

namespace gravlok::tilegen {

// The index as two digits ("07"), the way file names and captions show it.
std::string TwoDigitIndex(int index);

}  // namespace gravlok::tilegen
