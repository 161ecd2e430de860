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
// but "localhost" and this machine's own name), or a name holding a NUL or an encoded "/"
// ("%2F"), which no file's name holds: a "/" between names is written as it is, and decoding
// "%2F" into one would open another file than the URI names (GLib refuses it as well).
std::optional<std::string> LocalPathOfUri(std::string_view uri);

// Why LocalPathOfUri gives no path for the URI, to follow the URI in a message: "holds an
// encoded '/'" for a file URI whose path holds "%2F", else "is not a local file".
std::string WhyNoLocalPath(std::string_view uri);
