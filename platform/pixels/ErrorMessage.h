#pragma once

#include <string>

namespace gravlok {

// The text the error box shows for an exception's message: the message with a full stop added
// when its last character sorts after "." (so "File not found" gains one, "(640x480 24bit)" not).
// UTF-8.
std::string ErrorText(const std::string& message);

}  // namespace gravlok
