/*
 * Decodes one UTF-8 character: the lead byte gives the length and its payload bits, each
 * continuation byte adds six more bits, and overlong forms, surrogates and values beyond U+10FFFF
 * fail. For example, E2 82 AC gives 2, then 0x82, then 0x20AC.
 */
#include "Utf8.h"

namespace gravlok {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::pair<char32_t, std::size_t> DecodeUtf8Character(std::string_view text) {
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
        return {NotAUtf8Character, 1};
    }
    if (text.size() < length) {
        return {NotAUtf8Character, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return {NotAUtf8Character, 1};
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // `smallest` refuses overlong forms: C0 80 decodes to 0, which is below 0x80, so it fails with
    // length 1.
    if (codePoint < smallest || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return {NotAUtf8Character, 1};
    }
    return {codePoint, length};
}

}  // namespace gravlok
