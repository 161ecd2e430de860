#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ByteSource.h"

namespace gravlok {

// The map format's view of a byte stream: 0x1A or the end of the data ends the file, CR ends a
// line and swallows one LF right after it. Reads through a buffer, never a byte per call.
class MapByteReader {
  public:
    static constexpr std::uint8_t EndOfFile = 0x1A;
    static constexpr std::uint8_t CarriageReturn = 0x0D;
    static constexpr std::uint8_t LineFeed = 0x0A;

    explicit MapByteReader(ByteSource& source) : source_(source) {}

    // The next byte, moving past it; EndOfFile (without moving) at 0x1A or the end of the data.
    std::uint8_t ReadByte();
    // True when the next byte is CR or 0x1A, or the data has ended.
    bool AtLineEnd();
    // True when the next byte is 0x1A or the data has ended.
    bool AtFileEnd();
    // Reads up to and including the next CR (and an LF right after it), or to the file's end.
    void SkipLine();
    // The bytes up to the next CR or 0x1A, as many as the buffer holds at once, moving past
    // them; empty only at a line end.
    std::span<const std::uint8_t> ReadUntilLineEnd();

  private:
    // Makes at least one byte available unless the data has ended; false at the end.
    bool Fill();

    ByteSource& source_;
    std::array<std::uint8_t, 16 * 1024> buffer_;  // filled before it is read
    std::size_t position_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
};

}  // namespace gravlok
