#pragma once

namespace gravlok {

// Holds Qt's messages back while the application object starts its window system. When Qt
// finds no platform it can start (its plugin missing, say), the program ends at once with one
// line on standard error and exit code 1 instead of Qt's abort and its page of text. When the
// guard goes, the messages it held are passed on.
class PlatformStartGuard {
  public:
    // `programName` begins the line.
    explicit PlatformStartGuard(const char* programName);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

}  // namespace gravlok
