#include "TileFileName.h"

namespace gravlok::tilegen {

std::string TwoDigitIndex(int index) {
    return (index < 10 ? "0" : "") + std::to_string(index);
}

std::string TileFileName(int index, std::string_view label) {
    return TwoDigitIndex(index) + "-" + std::string(label) + ".bmp";
}

}  // namespace gravlok::tilegen
