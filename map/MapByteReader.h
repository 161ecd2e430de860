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
    // True when the next byte is 0x1A or the data has ended.
    bool AtFileEnd();
    // True when the data has ended: no byte, not even a 0x1A, is left.
    bool AtDataEnd() { return !Fill(); }
    // True when the next byte is 0x1A and more data follows it: bytes a map check reports,
    // since no reader ever sees them. Moves past the 0x1A.
    bool DataFollowsEndMark();
    // Reads up to and including the next CR (and an LF right after it), or to the file's end.
    void SkipLine();
    // The bytes up to the next CR or 0x1A, at most `limit` of them and as many as the buffer
    // holds at once, moving past them; empty only at a line end (or for a `limit` of 0).
    std::span<const std::uint8_t> ReadUntilLineEnd(std::size_t limit);
    // Moves to the next CR or 0x1A, or to the end of the data, without keeping the bytes on the
    // way: a long line's tail, scanned in bulk and with the holes of a sparse file skipped.
    void SkipToLineEnd();

  private:
    // Makes at least one byte available unless the data has ended; false at the end.
    bool Fill();
    // The buffered bytes from the read position up to the first CR or 0x1A, moving past them;
    // empty at a line end or when the buffer is used up.
    std::span<const std::uint8_t> TakeUntilLineEnd(std::size_t limit);

    ByteSource& source_;
    // Large enough that scanning a long line costs little more than reading it.
    std::array<std::uint8_t, std::size_t{64} * 1024> buffer_;  // filled before it is read
    std::size_t position_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
};

}  // namespace gravlok
