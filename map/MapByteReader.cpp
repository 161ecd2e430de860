#include "MapByteReader.h"

#include <algorithm>
#include <cstring>

namespace gravlok {

namespace {

// The first CR or 0x1A in [begin, end), or end: two memchr passes, which outrun any loop that
// tests each byte for both.
const std::uint8_t* FindLineEnd(const std::uint8_t* begin, const std::uint8_t* end) {
    const auto* carriageReturn = static_cast<const std::uint8_t*>(
        std::memchr(begin, MapByteReader::CarriageReturn, static_cast<std::size_t>(end - begin)));
    const std::uint8_t* limit = carriageReturn != nullptr ? carriageReturn : end;
    const auto* endOfFile = static_cast<const std::uint8_t*>(
        std::memchr(begin, MapByteReader::EndOfFile, static_cast<std::size_t>(limit - begin)));
    return endOfFile != nullptr ? endOfFile : limit;
}

}  // namespace

bool MapByteReader::Fill() {
    if (position_ < size_) {
        return true;
    }
    if (ended_) {
        return false;
    }
    size_ = source_.Read(buffer_);
    position_ = 0;
    ended_ = size_ == 0;
    return !ended_;
}

std::uint8_t MapByteReader::ReadByte() {
    if (!Fill() || buffer_[position_] == EndOfFile) {
        return EndOfFile;
    }
    return buffer_[position_++];
}

bool MapByteReader::AtFileEnd() {
    return !Fill() || buffer_[position_] == EndOfFile;
}

bool MapByteReader::DataFollowsEndMark() {
    if (!Fill() || buffer_[position_] != EndOfFile) {
        return false;
    }
    ++position_;
    return Fill();
}

void MapByteReader::SkipLine() {
    std::uint8_t byte = 0;
    do {
        byte = ReadByte();
    } while (byte != CarriageReturn && byte != EndOfFile);
    if (byte == CarriageReturn && Fill() && buffer_[position_] == LineFeed) {
        ++position_;
    }
}

std::span<const std::uint8_t> MapByteReader::TakeUntilLineEnd(std::size_t limit) {
    const std::uint8_t* begin = buffer_.data() + position_;
    const std::uint8_t* stop = FindLineEnd(begin, begin + std::min(limit, size_ - position_));
    position_ += static_cast<std::size_t>(stop - begin);
    return {begin, stop};
}

std::span<const std::uint8_t> MapByteReader::ReadUntilLineEnd(std::size_t limit) {
    if (!Fill()) {
        return {};
    }
    return TakeUntilLineEnd(limit);
}

void MapByteReader::SkipToLineEnd() {
    for (;;) {
        TakeUntilLineEnd(size_);
        if (position_ < size_) {
            return;
        }
        // The buffer held no line end, so the source is at the read position, and a hole there
        // holds only zero bytes, neither CR nor 0x1A. Asking costs a system call, so the source
        // is asked only when the bytes read end in a zero: at worst one buffer of a hole is read
        // before the rest is skipped.
        if (size_ > 0 && buffer_[size_ - 1] == 0) {
            source_.SkipHole();
        }
        if (!Fill()) {
            return;
        }
    }
}

}  // namespace gravlok
