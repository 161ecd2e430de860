// gravlok-thumbnailer: the thumbnail of one map, as a file manager asks for it.
//
//   gravlok-thumbnailer SIZE IN OUT
//
// Writes the thumbnail of the map IN that fits SIZE x SIZE pixels into OUT. Nothing but the map's
// picture: no toolkit to load, so a folder of maps fills with thumbnails at the speed of
// starting a process.

#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "MapThumbnail.h"
#include "ThumbnailOutput.h"

namespace {

constexpr int UsageError = 2;

const char* const Help =
    "Usage: gravlok-thumbnailer SIZE IN OUT\n"
    "Writes the thumbnail of the map IN that fits SIZE x SIZE pixels into OUT, as a file\n"
    "manager asks for it: each tile the largest whole number of pixels up to 10 that fits,\n"
    "a PNG picture with the desktop's text keys, readable by its owner only. OUT is written\n"
    "whole or left as it was. An empty map, or one that is no regular file, gets none.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Displays this help.\n"
    "  -v, --version  Displays version information.\n";

void PrintError(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A whole number of pixels, 1 or more; 0 for anything else.
int BoxSize(std::string_view text) {
    int box = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), box);
    return error == std::errc() && end == text.data() + text.size() && box > 0 ? box : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Under a file-size limit a write then fails, and is cleaned up, instead of the signal
    // ending the thumbnailer with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(Help, stdout);
        return 0;
    }
    if (argc == 2 &&
        (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-v")) {
        std::puts("gravlok-thumbnailer " GRAVLOK_VERSION);
        return 0;
    }
    if (argc != 4) {
        PrintError("Usage: gravlok-thumbnailer SIZE IN OUT. Try 'gravlok-thumbnailer --help'.");
        return UsageError;
    }
    const int box = BoxSize(argv[1]);
    if (box == 0) {
        PrintError("gravlok-thumbnailer: The size must be a whole number of pixels, 1 or more.");
        return UsageError;
    }
    // The file manager names the output; it is replaced whole or left as it was.
    return gravlok::WriteMapThumbnail(box, argv[2], argv[3], gravlok::WriteThumbnailOutput,
                                      PrintError);
}
