#pragma once

#include <stdexcept>
#include <string>

namespace gravlok {

// A failed file-system call, carrying the system's error number and a user-facing message
// (without a final full stop; the error box adds it).
class IoError : public std::runtime_error {
  public:
    explicit IoError(int errorNumber);
    IoError(int errorNumber, const std::string& message);

    int ErrorNumber() const noexcept { return errorNumber_; }

    // The message shown for a system error number.
    static std::string MessageFor(int errorNumber);

  private:
    int errorNumber_;
};

}  // namespace gravlok
