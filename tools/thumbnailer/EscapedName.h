#pragma once

#include <string>
#include <string_view>

namespace gravlok {

// A file's name as the tools write it in a line of their output: its bytes as they are, but
// TAB, LF and CR as "\t", "\n" and "\r", a backslash as "\\", and every other control byte
// (0x00 to 0x1F, 0x7F) and every byte that is no part of well-formed UTF-8 as "\xHH" (two
// upper-case hex digits), so that a name can neither break a line or a field nor hide bytes,
// and the name's bytes can be had back. Fails on nothing.
std::string EscapedName(std::string_view name);

// Whether the name is well-formed UTF-8 throughout. Fails on nothing.
bool IsUtf8(std::string_view name);

}  // namespace gravlok
