#pragma once

#include <algorithm>
#include <cstring>
#include <span>

#include "ByteSource.h"

namespace gravlok {

// Bytes held in memory, handed out in pieces no larger than the reader asks for.
class MemoryByteSource : public ByteSource {
  public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
        if (count > 0) {
            std::memcpy(buffer.data(), bytes_.data() + position_, count);
        }
        position_ += count;
        return count;
    }

    // How far the reader got; shows that reading stops once nothing more can land in the grid.
    std::size_t Position() const { return position_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace gravlok
