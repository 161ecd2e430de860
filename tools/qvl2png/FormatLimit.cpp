/*
 * Looks the format name up in a fixed table of formats with a size cap and returns that cap, or
 * nothing for a name not in it.
 */
#include "FormatLimit.h"

#include <array>
#include <utility>

namespace gravlok {

std::optional<QSize> LargestPictureOf(const QByteArray& format) {
    static const std::array<std::pair<const char*, QSize>, 5> limits{{
        {"ico", {256, 256}},
        {"cur", {256, 256}},
        {"jpeg", {65535, 65535}},
        {"jpg", {65535, 65535}},
        {"webp", {16383, 16383}},
    }};
    for (const auto& [name, largest] : limits) {
        // A byte-for-byte match, so "JPG" or "Jpeg" finds no entry and gets no limit.
        if (format == name) {
            return largest;
        }
    }
    return std::nullopt;
}

}  // namespace gravlok
