#pragma once

#include <string_view>

namespace gravlok {

// Writes all the bytes to the file descriptor, going on after interruptions and short writes;
// false, with errno set, when a write fails.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace gravlok
