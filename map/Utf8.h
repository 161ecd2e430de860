#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace gravlok {

// What DecodeUtf8Character gives for bytes that are no character.
inline constexpr char32_t NotAUtf8Character = 0xFFFFFFFF;

// The character that starts `text` (which is not empty) and how many bytes it takes, or
// NotAUtf8Character and 1 where the bytes are not well-formed UTF-8 (overlong, a surrogate,
// beyond U+10FFFF or cut short). Fails on nothing.
std::pair<char32_t, std::size_t> DecodeUtf8Character(std::string_view text);

}  // namespace gravlok
