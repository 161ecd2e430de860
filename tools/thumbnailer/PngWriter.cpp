#include "PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace gravlok {

struct PngWriter::State {
    Sink sink;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = "";
};

namespace {

// libpng is C: nothing may unwind through it. Its errors come back here by longjmp to the
// setjmp of the call that is running, and the sink's failures become libpng errors.
void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriter::State*>(png_get_error_ptr(png));
    std::strncpy(state->message, message, sizeof state->message - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// A PNG file's bytes besides its rows, text keys included, as a rule.
constexpr std::size_t AroundTheRows = std::size_t{16} * 1024;

void OnWrite(png_structp png, png_bytep bytes, png_size_t count) {
    auto* state = static_cast<PngWriter::State*>(png_get_io_ptr(png));
    bool written = false;
    try {
        written = state->sink(bytes, count);
    } catch (...) {
        written = false;
    }
    if (!written) {
        png_error(png, "cannot write the picture's bytes");
    }
}

void OnFlush(png_structp /*png*/) {}

// The libpng calls, each in a function of its own that holds nothing to destroy, since an error
// returns into it by longjmp: false then.
bool WriteHeader(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, bool alpha,
                 png_textp keys, int keyCount, bool fastest) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (keyCount > 0) {
        png_set_text(png, info, keys, keyCount);
    }
    if (fastest) {
        // Pixel art: for a thumbnail, rows unfiltered and the fastest deflate make a file
        // smaller than the adaptive filters at the default level do (4.8 KB against 5.5 KB at
        // 128 pixels), in a third less time.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, Z_BEST_SPEED);
        // A thumbnail's rows repeat a row or two apart: an 8 KiB window and a small hash pack
        // it within 2 % of zlib's 32 KiB and 64 KiB, and leave some 40 pages untouched.
        png_set_compression_window_bits(png, 13);
        png_set_compression_mem_level(png, 5);
    }
    png_write_info(png, info);
    // Our pixels are 0xAARRGGBB words: blue, green, red, alpha in memory.
    png_set_bgr(png);
    if (!alpha) {
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    return true;
}

bool WriteOneRow(png_structp png, png_const_bytep row) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_write_row(png, row);
    return true;
}

bool WriteTrailer(png_structp png) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

PngWriter::PngWriter(Sink sink) : state_(std::make_unique<State>()) {
    state_->sink = std::move(sink);
    state_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state_.get(), OnError, OnWarning);
    if (state_->png != nullptr) {
        state_->info = png_create_info_struct(state_->png);
    }
    if (state_->info == nullptr) {
        png_destroy_write_struct(&state_->png, nullptr);
        throw std::bad_alloc();
    }
    png_set_write_fn(state_->png, state_.get(), OnWrite, OnFlush);
}

PngWriter::~PngWriter() {
    png_destroy_write_struct(&state_->png, &state_->info);
}

void PngWriter::Begin(int width, int height, bool alpha, const TextKeys& texts, Packing packing) {
    std::vector<png_text> keys(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        keys[i].compression = PNG_TEXT_COMPRESSION_NONE;
        keys[i].key = const_cast<char*>(texts[i].first.c_str());
        keys[i].text = const_cast<char*>(texts[i].second.c_str());
        keys[i].text_length = texts[i].second.size();
    }
    if (!WriteHeader(state_->png, state_->info, static_cast<png_uint_32>(width),
                     static_cast<png_uint_32>(height), alpha, keys.data(),
                     static_cast<int>(keys.size()), packing == Packing::Fastest)) {
        throw PngError(state_->message);
    }
}

void PngWriter::WriteRow(const Rgb* pixels) {
    if (!WriteOneRow(state_->png, reinterpret_cast<png_const_bytep>(pixels))) {
        throw PngError(state_->message);
    }
}

void PngWriter::End() {
    if (!WriteTrailer(state_->png)) {
        throw PngError(state_->message);
    }
}

std::string EncodePng(int width, int height, const std::function<const Rgb*(int y)>& row,
                      bool alpha, const PngWriter::TextKeys& texts, PngWriter::Packing packing) {
    std::string bytes;
    // Room for the rows unpacked, which deflate hardly ever exceeds: the bytes are not copied
    // again and again as they grow, and only the pages written to are touched.
    bytes.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 4 + 1) +
                  AroundTheRows);
    PngWriter writer([&bytes](const std::uint8_t* data, std::size_t count) {
        bytes.append(reinterpret_cast<const char*>(data), count);
        return true;
    });
    writer.Begin(width, height, alpha, texts, packing);
    for (int y = 0; y < height; ++y) {
        writer.WriteRow(row(y));
    }
    writer.End();
    return bytes;
}

std::string EncodePng(const PixelBuffer& picture, bool alpha, const PngWriter::TextKeys& texts,
                      PngWriter::Packing packing) {
    return EncodePng(
        picture.Width(), picture.Height(), [&picture](int y) { return picture.Row(y); }, alpha,
        texts, packing);
}

}  // namespace gravlok
