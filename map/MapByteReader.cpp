#include "MapByteReader.h"

#include <algorithm>

namespace gravlok {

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

bool MapByteReader::AtLineEnd() {
    if (!Fill()) {
        return true;
    }
    const std::uint8_t next = buffer_[position_];
    return next == CarriageReturn || next == EndOfFile;
}

bool MapByteReader::AtFileEnd() {
    return !Fill() || buffer_[position_] == EndOfFile;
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

std::span<const std::uint8_t> MapByteReader::ReadUntilLineEnd() {
    if (!Fill()) {
        return {};
    }
    const std::uint8_t* begin = buffer_.data() + position_;
    const std::uint8_t* end = buffer_.data() + size_;
    const std::uint8_t* stop = std::find_if(
        begin, end, [](std::uint8_t b) { return b == CarriageReturn || b == EndOfFile; });
    position_ += static_cast<std::size_t>(stop - begin);
    return {begin, stop};
}

}  // namespace gravlok
