#pragma once

#include <stdexcept>
#include <string>

namespace gravlok {

// The display could not be initialised (no usable display mode, for instance).
class DisplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace gravlok
