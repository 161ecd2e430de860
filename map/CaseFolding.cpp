#include "CaseFolding.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "CaseFoldingTable.h"

namespace gravlok {

namespace {

constexpr char32_t NotACharacter = 0xFFFFFFFF;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The character that starts `text` and how many bytes it takes, or NotACharacter where the
// bytes are not well-formed UTF-8 (overlong, a surrogate, beyond U+10FFFF or cut short).
std::pair<char32_t, std::size_t> DecodeCharacter(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        return {lead, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return {NotACharacter, 1};
    }
    if (text.size() < length) {
        return {NotACharacter, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return {NotACharacter, 1};
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return {NotACharacter, 1};
    }
    return {codePoint, length};
}

void AppendCharacter(std::string& text, char32_t codePoint) {
    const auto put = [&text](char32_t byte) { text.push_back(static_cast<char>(byte)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

char32_t FoldCase(char32_t codePoint) {
    // Most names are ASCII; spare them the search.
    if (codePoint < 0x80) {
        return (codePoint >= 'A' && codePoint <= 'Z') ? codePoint + ('a' - 'A') : codePoint;
    }
    const auto after =
        std::upper_bound(CaseFoldRuns.begin(), CaseFoldRuns.end(), codePoint,
                         [](char32_t value, const CaseFoldRun& run) { return value < run.first; });
    if (after == CaseFoldRuns.begin()) {
        return codePoint;
    }
    const CaseFoldRun& run = *(after - 1);
    if (codePoint > run.last || (codePoint - run.first) % run.step != 0) {
        return codePoint;
    }
    return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + run.delta);
}

std::string FoldCase(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    while (!text.empty()) {
        const auto [codePoint, length] = DecodeCharacter(text);
        if (codePoint == NotACharacter) {
            folded.push_back(text[0]);
        } else {
            AppendCharacter(folded, FoldCase(codePoint));
        }
        text.remove_prefix(length);
    }
    return folded;
}

}  // namespace gravlok
