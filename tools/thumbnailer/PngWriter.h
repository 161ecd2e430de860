#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "PixelBuffer.h"
#include "Rgb.h"

namespace gravlok {

// libpng could not encode the picture, or the sink refused its bytes.
class PngError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A PNG picture written row by row through libpng, its bytes handed to the sink as they are
// made, so a picture of any height needs the memory of one row.
class PngWriter {
  public:
    // Takes the next bytes of the file; false when it cannot.
    using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
    using TextKeys = std::vector<std::pair<std::string, std::string>>;

    // Throws std::bad_alloc when libpng cannot be set up.
    explicit PngWriter(Sink sink);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // How the rows are packed: as fast as can be (small pictures written often, as thumbnails
    // are), or by libpng's defaults, smaller for large pictures of many maps.
    enum class Packing { Fastest, Default };

    // Starts the picture: 8 bits a channel, with an alpha channel (all opaque) or without,
    // carrying the text keys (Latin-1). Throws PngError.
    void Begin(int width, int height, bool alpha, const TextKeys& texts,
               Packing packing = Packing::Default);
    // The next row from the top: `width` pixels. Throws PngError.
    void WriteRow(const Rgb* pixels);
    // Ends the file. Throws PngError.
    void End();

    // What libpng's callbacks reach.
    struct State;

  private:
    std::unique_ptr<State> state_;
};

// A picture as PNG bytes, its rows asked for from the top: `row(y)` gives row y's `width`
// pixels, which need to last only until the next call. Throws PngError, or std::bad_alloc.
std::string EncodePng(int width, int height, const std::function<const Rgb*(int y)>& row,
                      bool alpha, const PngWriter::TextKeys& texts, PngWriter::Packing packing);
// A whole picture as PNG bytes. Throws PngError, or std::bad_alloc.
std::string EncodePng(const PixelBuffer& picture, bool alpha, const PngWriter::TextKeys& texts,
                      PngWriter::Packing packing);

}  // namespace gravlok
