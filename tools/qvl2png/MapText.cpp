/*
 * Renders a map's grid as fixed-width text tokens, one line per row, followed by the check's
 * findings, so two maps can be compared line by line or word by word.
 */
#include "MapText.h"

#include <algorithm>
#include <cstdio>

namespace gravlok {

std::string CellToken(const MapBytes& bytes, int row, int column) {
    // Checked before the byte, so the cell where the file ended reads " end" whatever At gives
    // there.
    if (bytes.EndedAt(row, column)) {
        return " end";
    }
    const std::optional<std::uint8_t> code = bytes.At(row, column);
    if (!code) {
        return "none";
    }
    // The space would split a token in two for a word diff, the backslash read as an escape.
    if (*code > 0x20 && *code < 0x7F && *code != '\\') {
        // Padded on the left to four characters: 'B' becomes "   B".
        return std::string(CellTokenWidth - 1, ' ') + static_cast<char>(*code);
    }
    char hex[CellTokenWidth + 1];
    // "\x" and two hex digits fill all four characters, and the buffer has one more for the
    // terminating zero; 0xB4 gives "\xB4".
    std::snprintf(hex, sizeof hex, "\\x%02X", *code);
    return hex;
}

std::string MapText(const MapBytes& bytes, std::span<const MapFinding> findings,
                    std::size_t listed) {
    std::string text;
    for (int row = 0; row < MapHeight; ++row) {
        char label[16];
        // %02d pads rows below 10, so row 7 is "row 07:" and the labels line up.
        std::snprintf(label, sizeof label, "row %02d:", row);
        text += label;
        for (int column = 0; column < MapWidth; ++column) {
            text += ' ';
            text += CellToken(bytes, row, column);
        }
        text += '\n';
    }
    // With 12 findings and `listed` 10, ten finding lines are written and then the line saying the
    // check stopped after 10.
    for (const MapFinding& finding : findings.first(std::min(listed, findings.size()))) {
        text += "finding: row " + std::to_string(finding.Row) + ", column " +
                std::to_string(finding.Column) + ": " + finding.Message + "\n";
    }
    if (findings.size() > listed) {
        text += "finding: The check stopped after " + std::to_string(listed) + " findings.\n";
    }
    return text;
}

}  // namespace gravlok
