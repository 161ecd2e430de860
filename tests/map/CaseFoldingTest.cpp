/*
 * Tests FoldCase in two ways. Every code point is checked against the simple foldings in the
 * installed Unicode case-folding file. UTF-8 strings are also checked: valid sequences are folded
 * one character at a time, while stray, cut-short, overlong, surrogate or out-of-range bytes are
 * copied unchanged.
 */
#include "CaseFolding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace gravlok {
namespace {

// The simple case folding as Unicode's own file states it: its C and S entries.
std::map<char32_t, char32_t> SimpleFoldingsFromFile(std::ifstream& file) {
    std::map<char32_t, char32_t> foldings;
    std::string line;
    while (std::getline(file, line)) {
        // Text after '#' is dropped, and the rest is split on ';'. For example, "0041; C; 0061; #
        // LATIN" maps 0x41 to 0x61.
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string code;
        std::string status;
        std::string mapping;
        // The status field keeps its leading space. Full (F) and Turkic (T) entries are skipped,
        // so a code point with only those is expected to fold to itself.
        if (std::getline(fields, code, ';') && std::getline(fields, status, ';') &&
            std::getline(fields, mapping, ';') && (status == " C" || status == " S")) {
            foldings[static_cast<char32_t>(std::stoul(code, nullptr, 16))] =
                static_cast<char32_t>(std::stoul(mapping, nullptr, 16));
        }
    }
    return foldings;
}

TEST(CaseFolding, EveryCodePointFoldsAsTheInstalledUnicodeDataSays) {
    std::ifstream file(GRAVLOK_CASE_FOLDING_FILE);
    ASSERT_TRUE(file) << GRAVLOK_CASE_FOLDING_FILE << " is missing (Debian package unicode-data)";
    const std::map<char32_t, char32_t> foldings = SimpleFoldingsFromFile(file);
    // A file that parses to few or no entries would make nearly every code point expected to stay
    // unchanged, so a low count stops the test first.
    ASSERT_GT(foldings.size(), 1000u);
    int wrong = 0;
    // Surrogates are included. They have no entry, so each is expected to fold to itself.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        const auto found = foldings.find(codePoint);
        const char32_t expected = found != foldings.end() ? found->second : codePoint;
        const char32_t folded = FoldCase(codePoint);
        // Every mismatch is counted, but only the first ten are reported.
        if (folded != expected && ++wrong <= 10) {
            ADD_FAILURE() << std::hex << "U+" << std::uint32_t{codePoint} << " folds to U+"
                          << std::uint32_t{folded} << ", not U+" << std::uint32_t{expected}
                          << "; run tools/gen-case-folding.sh for this Unicode version";
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(CaseFolding, NamesFoldCharacterByCharacterAndKeepStrayBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::string folded;
    };
    // A stray byte does not stop the letters after it from folding, and the Kelvin case shows the
    // output can be shorter than the input.
    const Case cases[] = {
        {"ASCII", "LEVEL01.QVL", "level01.qvl"},
        {"Latin", "ÄPFEL-Ölung", "äpfel-ölung"},
        {"Greek, final sigma too", "ΣΊΣΥΦΟΣ ς", "σίσυφοσ σ"},
        {"sharp s has no simple folding", "Straße", "straße"},
        {"capital sharp s", "\u1E9E", "ß"},
        {"Kelvin sign, three bytes to one", "\u212A", "k"},
        {"title-case digraph", "\u01C4\u01C5", "\u01C6\u01C6"},
        {"dotted capital I has no simple folding", "\u0130", "\u0130"},
        {"Cherokee folds to upper case", "\uAB70", "\u13A0"},
        {"four-byte Deseret", "\U00010400", "\U00010428"},
        {"a stray byte among letters",
         "A\xFF"
         "B",
         "a\xFF"
         "b"},
        {"Latin-1 name", "\xC4PFEL.QVL", "\xC4pfel.qvl"},
        {"cut short at the end", "A\xC3", "a\xC3"},
        {"lead byte before a letter",
         "\xC3"
         "A",
         "\xC3"
         "a"},
        {"overlong",
         "\xC0\x81"
         "A",
         "\xC0\x81"
         "a"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldCase(c.text), c.folded) << c.name;
    }
}

}  // namespace
}  // namespace gravlok
