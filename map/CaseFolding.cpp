/*
 * Folds case for comparing names: the per-code-point FoldCase handles ASCII directly and looks up
 * the rest in CaseFoldRuns. The string overload decodes UTF-8, folds each character and re-encodes
 * it, copying undecodable bytes through unchanged.
 */
#include "CaseFolding.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "CaseFoldingTable.h"
#include "Utf8.h"

namespace gravlok {

namespace {

// Encodes a code point as UTF-8 in one to four bytes, by range.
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
    // The runs must be sorted by first. upper_bound finds the first run starting after codePoint,
    // so only the run before it can hold codePoint.
    const auto after =
        std::upper_bound(CaseFoldRuns.begin(), CaseFoldRuns.end(), codePoint,
                         [](char32_t value, const CaseFoldRun& run) { return value < run.first; });
    if (after == CaseFoldRuns.begin()) {
        return codePoint;
    }
    const CaseFoldRun& run = *(after - 1);
    // A run covers every step-th code point from first to last. With first 0x100 and step 2, it
    // covers 0x102 but not 0x101.
    if (codePoint > run.last || (codePoint - run.first) % run.step != 0) {
        return codePoint;
    }
    return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + run.delta);
}

std::string FoldCase(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    while (!text.empty()) {
        const auto [codePoint, length] = DecodeUtf8Character(text);
        if (codePoint == NotAUtf8Character) {
            folded.push_back(text[0]);
        } else {
            AppendCharacter(folded, FoldCase(codePoint));
        }
        text.remove_prefix(length);
    }
    return folded;
}

}  // namespace gravlok
