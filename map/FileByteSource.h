#pragma once

#include <string>

#include "ByteSource.h"

namespace gravlok {

// A map file opened read-only, shared with other readers and writers. Only regular files are
// accepted: a directory, FIFO, socket or device named like a map is refused before a byte is
// read, so it can neither block nor stream forever.
class FileByteSource : public ByteSource {
  public:
    // Throws IoError when the file cannot be opened or is not a regular file.
    explicit FileByteSource(const std::string& path);
    ~FileByteSource() override;

    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // Throws IoError on a read error.
    std::size_t Read(std::span<std::uint8_t> buffer) override;
    // Finds the next data with SEEK_DATA, or the end of the file after its last hole.
    void SkipHole() override;

  private:
    int descriptor_ = -1;
};

}  // namespace gravlok
