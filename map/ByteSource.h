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

    // Moves past the hole at the read position, if the source knows of one: a stretch of a
    // sparse file that is not stored and reads as zero bytes. Reading on would give the same
    // zeros, so a reader that only looks for other bytes may call this and lose nothing. A source
    // that cannot tell skips nothing; never throws.
    virtual void SkipHole() {}
};

}  // namespace gravlok
