#pragma once

#include <string>
#include <string_view>

namespace gravlok {

// The Unicode simple case folding of one code point, what a comparison without regard to case
// compares; a code point that has none is its own folding.
char32_t FoldCase(char32_t codePoint);

// `text` with each UTF-8 character replaced by its folding, still UTF-8, so that two names
// equal but for case fold to the same bytes. A byte that starts no valid UTF-8 character is
// kept as it is.
std::string FoldCase(std::string_view text);

}  // namespace gravlok
