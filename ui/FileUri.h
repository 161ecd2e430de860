#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether a name the user gives (an argument, a line of a drop's URI list) is written as a URI:
// a scheme ([A-Za-z][A-Za-z0-9+.-]*) and ":", then "//", or "/" after "file:". Anything else is
// a path, since ":" is an ordinary character in a name: "a:b.qvl" and "./x:y.qvl" are files.
bool IsUri(std::string_view name);

// The local path a file URI names ("file:///d/x.qvl", "file://localhost/d/x.qvl",
// "file:/d/x.qvl"), as the bytes its percent-encoding gives (a name is bytes, and may be no
// valid text). Nothing for any other URI: another scheme, or a file on another host (any host
// but "localhost" and this machine's own name), or a name holding a NUL, which no file has.
std::optional<std::string> LocalPathOfUri(std::string_view uri);
