#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "ByteSource.h"

namespace gravlok {

// A stretch of the bytes, [begin, end), that a sparse file does not store: it reads as zeros.
struct Hole {
    std::size_t begin;
    std::size_t end;
};

// Bytes as a file on a busy disk hands them out: each read fills a piece of the buffer whose
// size is drawn from `seed`, from a single byte to the whole buffer, and SkipHole moves past the
// hole the read position is in, as a sparse file's SEEK_DATA does (and past nothing elsewhere,
// zero bytes that are stored included). The holes' bytes must be zeros.
class ChoppyByteSource : public ByteSource {
  public:
    ChoppyByteSource(std::span<const std::uint8_t> bytes, std::vector<Hole> holes,
                     std::uint32_t seed)
        : bytes_(bytes), holes_(std::move(holes)), random_(seed) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min({buffer.size(), PieceSize(), bytes_.size() - position_});
        if (count > 0) {
            std::memcpy(buffer.data(), bytes_.data() + position_, count);
        }
        position_ += count;
        return count;
    }

    void SkipHole() override {
        for (const Hole& hole : holes_) {
            if (hole.begin <= position_ && position_ < hole.end) {
                position_ = hole.end;
            }
        }
    }

  private:
    // Short reads of every size: one byte, a line's worth, a few lines, a buffer and more.
    std::size_t PieceSize() {
        static constexpr std::size_t Largest[] = {1, 70, 5000, std::size_t{1} << 20};
        const std::size_t largest = Largest[random_() % std::size(Largest)];
        return 1 + random_() % largest;
    }

    std::span<const std::uint8_t> bytes_;
    std::vector<Hole> holes_;
    std::minstd_rand random_;
    std::size_t position_ = 0;
};

}  // namespace gravlok
