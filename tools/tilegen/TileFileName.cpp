/*
 * Pads a single digit with a leading zero: 7 gives "07", while 12 and 123 stay as they are.
 */
#include "TileFileName.h"

namespace gravlok::tilegen {

std::string TwoDigitIndex(int index) {
    std::string digits = std::to_string(index);
    if (digits.size() < 2) {
        digits.insert(digits.begin(), '0');
    }
    return digits;
}

}  // namespace gravlok::tilegen
