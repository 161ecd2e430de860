#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "ByteSource.h"

namespace gravlok {

// Bytes held in memory, handed out in pieces no larger than the reader asks for, nor than
// `pieceSize`. With `zeroRunsAreHoles`, every run of zero bytes stands for a hole of a sparse
// file, which SkipHole moves past without handing it out.
class MemoryByteSource : public ByteSource {
  public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes,
                              std::size_t pieceSize = std::numeric_limits<std::size_t>::max(),
                              bool zeroRunsAreHoles = false)
        : bytes_(bytes), pieceSize_(pieceSize), zeroRunsAreHoles_(zeroRunsAreHoles) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min({buffer.size(), pieceSize_, bytes_.size() - position_});
        if (count > 0) {
            std::memcpy(buffer.data(), bytes_.data() + position_, count);
        }
        position_ += count;
        handedOut_ += count;
        return count;
    }

    void SkipHole() override {
        while (zeroRunsAreHoles_ && position_ < bytes_.size() && bytes_[position_] == 0) {
            ++position_;
        }
    }

    // How far the reader got, holes included; shows that reading stops once nothing more can
    // land in the grid.
    std::size_t Position() const { return position_; }
    // How many bytes the reader was given; shows that holes are skipped, not read.
    std::size_t HandedOut() const { return handedOut_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pieceSize_;
    bool zeroRunsAreHoles_;
    std::size_t position_ = 0;
    std::size_t handedOut_ = 0;
};

}  // namespace gravlok
