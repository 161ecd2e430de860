#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gravlok {

// Where the map reader takes its bytes from: a file, or memory in tests.
class ByteSource {
  public:
    virtual ~ByteSource() = default;

    // Fills the front of `buffer` and returns how many bytes it filled; 0 means the end of the
    // data. Throws IoError when the bytes cannot be read.
    virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
};

}  // namespace gravlok
