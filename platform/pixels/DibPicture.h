#pragma once

#include <cstdint>
#include <span>

#include "PixelBuffer.h"

namespace gravlok {

// The picture of an uncompressed bitmap file of 1, 4, 8 (through its colour table), 24 or 32
// bits per pixel, rows bottom first or top first. Throws std::runtime_error for any other kind,
// or when the bytes end before its pixels do.
PixelBuffer DecodeDib(std::span<const std::uint8_t> bytes);

}  // namespace gravlok
