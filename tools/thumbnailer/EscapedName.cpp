/*
 * Escapes a name for one line of output, and checks a name for well-formed UTF-8. Both walk the
 * name one decoded UTF-8 character at a time with DecodeUtf8Character and advance by the length it
 * reports.
 */
#include "EscapedName.h"

#include "Utf8.h"

namespace gravlok {
namespace {

// Appends "\x" and two upper-case hex digits; for example, 0x1B gives "\x1B".
void AppendHex(std::string& text, unsigned char byte) {
    constexpr char Hex[] = "0123456789ABCDEF";
    text += "\\x";
    text += Hex[byte >> 4];
    text += Hex[byte & 0xF];
}

}  // namespace

std::string EscapedName(std::string_view name) {
    std::string escaped;
    escaped.reserve(name.size());
    while (!name.empty()) {
        const auto [character, length] = DecodeUtf8Character(name);
        // Only the first byte is used, for "\xHH". A control character below 0x20 or 0x7F is a
        // single byte in UTF-8.
        const auto byte = static_cast<unsigned char>(name[0]);
        if (character == '\t') {
            escaped += "\\t";
        } else if (character == '\n') {
            escaped += "\\n";
        } else if (character == '\r') {
            escaped += "\\r";
        } else if (character == '\\') {
            escaped += "\\\\";
        } else if (character == NotAUtf8Character || character < 0x20 || character == 0x7F) {
            AppendHex(escaped, byte);
        } else {
            // A printable character is copied whole, with all its encoded bytes; for example, "é"
            // keeps both of its bytes.
            escaped.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return escaped;
}

bool IsUtf8(std::string_view name) {
    while (!name.empty()) {
        const auto [character, length] = DecodeUtf8Character(name);
        if (character == NotAUtf8Character) {
            return false;
        }
        name.remove_prefix(length);
    }
    return true;
}

}  // namespace gravlok
