/*
 * Turns tile artwork text into SourceTiles in index order. SplitLines trims each line and numbers
 * it from 1, so every error can name its line. Parser walks the lines once through the cursor
 * next_, which ReadRows also advances to consume a tile's pixel rows straight after its header. A
 * [palette] section of letter-to-colour entries must come before one [tiles] section. Each tile is
 * either drawn as TileSide rows of palette letters or derived from an earlier tile by copying,
 * rotating or transposing it. Each rejection throws TileSourceError.
 */
#include "TileSourceParser.h"

#include <map>
#include <optional>
#include <regex>
#include <set>

#include "TileTransform.h"

namespace gravlok::tilegen {

// The message gains a "line N: " prefix, and the number is also kept on its own in line_.
TileSourceError::TileSourceError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

namespace {

enum class Section { None, Palette, Tiles };

struct Line {
    int Number = 0;
    std::string Text;
};

// Strips blanks, tabs and carriage returns from both ends, so files with CRLF line endings parse
// the same way. A line that is only blanks becomes empty.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back({++number, Trimmed(text.substr(0, end))});
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

bool IsIgnorable(const std::string& text) {
    return text.empty() || text.front() == '#';
}

class Parser {
  public:
    explicit Parser(std::string_view text) : lines_(SplitLines(text)) {}

    // Blank and comment lines are skipped anywhere outside a tile's rows. Other text before the
    // first section header is rejected.
    std::vector<SourceTile> Run() {
        while (next_ < lines_.size()) {
            const Line& line = lines_[next_++];
            if (IsIgnorable(line.Text)) {
                continue;
            }
            if (line.Text == "[palette]" || line.Text == "[tiles]") {
                EnterSection(line);
            } else if (section_ == Section::Palette) {
                ParsePaletteEntry(line);
            } else if (section_ == Section::Tiles) {
                ParseTile(line);
            } else {
                throw TileSourceError(line.Number,
                                      "text outside the [palette] and [tiles] sections");
            }
        }
        // Moves the tiles out, so Run is meant to be called only once for each Parser.
        return std::move(tiles_);
    }

  private:
    // Traced: [palette] with no section yet passes, and [tiles] after the palette passes. [tiles]
    // first, a second [palette], or any header once in the tiles section all throw.
    void EnterSection(const Line& line) {
        const Section wanted = line.Text == "[palette]" ? Section::Palette : Section::Tiles;
        const Section expected = section_ == Section::None ? Section::Palette : Section::Tiles;
        if (wanted != expected || section_ == Section::Tiles) {
            throw TileSourceError(line.Number, "expected [palette] first, then [tiles], once each");
        }
        section_ = wanted;
    }

    void ParsePaletteEntry(const Line& line) {
        // A single non-blank letter, '=', then three components of one to three digits in
        // parentheses. The rest of the line, such as the colour's name, is ignored: "g = (40, 160,
        // 60) grass".
        static const std::regex entry(R"(^(\S)\s*=\s*\((\d{1,3}),\s*(\d{1,3}),\s*(\d{1,3})\).*$)");
        std::smatch match;
        if (!std::regex_match(line.Text, match, entry)) {
            throw TileSourceError(line.Number, "expected a palette entry `X = (R, G, B) name`");
        }
        const char letter = match[1].str().front();
        // These characters have roles in the syntax: '#' starts comments, and '=' and '"' appear
        // in entries and tile headers.
        if (letter == '#' || letter == '=' || letter == '"') {
            throw TileSourceError(line.Number,
                                  std::string("'") + letter + "' cannot be a palette letter");
        }
        if (palette_.contains(letter)) {
            throw TileSourceError(line.Number,
                                  std::string("palette letter '") + letter + "' defined twice");
        }
        // The regex allows at most three digits, so stoi cannot overflow, and Channel rejects 256
        // to 999.
        Rgb colour{Channel(line, match[2]), Channel(line, match[3]), Channel(line, match[4])};
        if (colour == TransparencyKey) {
            throw TileSourceError(
                line.Number, "pure white (255, 255, 255) is the transparency key; use near-white");
        }
        palette_[letter] = colour;
    }

    static std::uint8_t Channel(const Line& line, const std::ssub_match& digits) {
        const int value = std::stoi(digits.str());
        if (value > 255) {
            throw TileSourceError(line.Number, "colour component " + digits.str() + " exceeds 255");
        }
        return static_cast<std::uint8_t>(value);
    }

    void ParseTile(const Line& line) {
        // Matches headers such as `3 "bd"`, or `5 "rk" = 3 rotated 90` for a derived tile.
        static const std::regex header(R"re(^(\d+)\s+"([0-9A-Za-z]{2})"\s*(.*)$)re");
        std::smatch match;
        if (!std::regex_match(line.Text, match, header)) {
            throw TileSourceError(line.Number, "expected a tile header `NN \"ll\" ...`");
        }
        SourceTile tile;
        tile.Index = std::stoi(match[1].str());
        tile.Label = match[2].str();
        // Checked before any rows are read, so a misnumbered tile is reported at its header.
        CheckIndexAndLabel(line, tile);
        const std::string rest = match[3].str();
        // Any other text after the label still leads to reading the TileSide rows that follow.
        if (!rest.empty() && rest.front() == '=') {
            Derive(line, rest, tile);
        } else {
            tile.Image = ReadRows(line);
        }
        labels_.insert(tile.Label);
        tiles_.push_back(std::move(tile));
    }

    // Indices must run 0, 1, 2 without gaps. This keeps tiles_[i].Index equal to i, which Earlier
    // relies on.
    void CheckIndexAndLabel(const Line& line, const SourceTile& tile) const {
        const int expected = static_cast<int>(tiles_.size());
        if (tile.Index != expected) {
            throw TileSourceError(line.Number, "tile " + std::to_string(tile.Index) +
                                                   " found where tile " + std::to_string(expected) +
                                                   " was expected");
        }
        if (labels_.contains(tile.Label)) {
            throw TileSourceError(line.Number, "label \"" + tile.Label + "\" used twice");
        }
    }

    // Each rule must match the whole text. For example, "= 4 rotated 180" gives
    // RotatedClockwise(tile 4's image, 2). Only "same as" records SameAs; rotations and
    // transpositions keep just the new image.
    void Derive(const Line& line, const std::string& rule, SourceTile& tile) const {
        static const std::regex sameAs(R"(^=\s*same as\s+(\d+)$)");
        static const std::regex rotated(R"(^=\s*(\d+)\s+rotated\s+(90|180|270)$)");
        static const std::regex transposed(R"(^=\s*(\d+)\s+transposed$)");
        std::smatch match;
        if (std::regex_match(rule, match, sameAs)) {
            tile.SameAs = std::stoi(match[1].str());
            tile.Image = Earlier(line, *tile.SameAs).Image;
        } else if (std::regex_match(rule, match, rotated)) {
            tile.Image = RotatedClockwise(Earlier(line, std::stoi(match[1].str())).Image,
                                          std::stoi(match[2].str()) / 90);
        } else if (std::regex_match(rule, match, transposed)) {
            tile.Image = Transposed(Earlier(line, std::stoi(match[1].str())).Image);
        } else {
            throw TileSourceError(
                line.Number,
                "expected `= same as M`, `= M rotated 90|180|270` or `= M transposed`");
        }
    }

    // Only tiles already parsed qualify, so a tile cannot name itself or a later one, and
    // derivations cannot form a cycle.
    const SourceTile& Earlier(const Line& line, int index) const {
        if (index < 0 || index >= static_cast<int>(tiles_.size())) {
            throw TileSourceError(line.Number, "tile " + std::to_string(index) +
                                                   " is not an earlier tile to derive from");
        }
        return tiles_[static_cast<std::size_t>(index)];
    }

    // Rows come from the very next lines with nothing skipped, so a blank or comment line inside a
    // tile fails ReadRow. Running out of lines is reported at the header's line.
    TileImage ReadRows(const Line& header) {
        TileImage image;
        for (int row = 0; row < TileSide; ++row) {
            if (next_ >= lines_.size()) {
                throw TileSourceError(header.Number, "the tile ends after " + std::to_string(row) +
                                                         " of its " + std::to_string(TileSide) +
                                                         " rows");
            }
            const Line& line = lines_[next_++];
            ReadRow(line, row, image);
        }
        return image;
    }

    void ReadRow(const Line& line, int row, TileImage& image) const {
        // A row may carry a trailing comment after blanks.
        const std::string pixels = line.Text.substr(0, line.Text.find_first_of(" \t"));
        // Whatever follows the letters must be empty or a '#' comment, as in "ggrrgg  # path".
        const std::string tail = Trimmed(std::string_view(line.Text).substr(pixels.size()));
        if (pixels.size() != static_cast<std::size_t>(TileSide) ||
            (!tail.empty() && tail.front() != '#')) {
            throw TileSourceError(
                line.Number, "expected a row of " + std::to_string(TileSide) + " palette letters");
        }
        for (int column = 0; column < TileSide; ++column) {
            const char letter = pixels[static_cast<std::size_t>(column)];
            const auto colour = palette_.find(letter);
            if (colour == palette_.end()) {
                throw TileSourceError(line.Number,
                                      std::string("'") + letter + "' is not in the palette");
            }
            image.At(row, column) = colour->second;
        }
    }

    // lines_ holds every trimmed line, and next_ is the cursor that Run and ReadRows share.
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    Section section_ = Section::None;
    // palette_ maps each letter to its colour, and labels_ catches a label used twice.
    std::map<char, Rgb> palette_;
    std::set<std::string> labels_;
    // tiles_ holds the finished tiles in index order, and derived tiles read from it.
    std::vector<SourceTile> tiles_;
};

}  // namespace

// A fresh Parser for each call, so no state carries over between texts.
std::vector<SourceTile> ParseTileSource(std::string_view text) {
    return Parser(text).Run();
}

}  // namespace gravlok::tilegen
