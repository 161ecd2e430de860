/*
 * Decides whether a name the user gives is a URI or a plain path, and turns a file URI for this
 * machine into the raw bytes of its path. SchemeOf splits off a leading scheme and IsUri adds the
 * "//" or "file:/" test. EncodedLocalPath then strips the scheme, a host that must be this
 * machine, and any query or fragment. LocalPathOfUri and WhyNoLocalPath both start from
 * EncodedLocalPath, so the reason a message gives matches the refusal.
 */
#include "FileUri.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>
#include <algorithm>

namespace {

constexpr std::string_view FileScheme = "file";

bool IsSchemeCharacter(char character, bool first) {
    const bool letter =
        (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
    if (first) {
        return letter;
    }
    return letter || (character >= '0' && character <= '9') || character == '+' ||
           character == '.' || character == '-';
}

// The scheme a name starts with, without its ":"; empty when it starts with none.
std::string_view SchemeOf(std::string_view name) {
    const std::size_t colon = name.find(':');
    // With no colon the name is a path. A leading colon, as in ":x", leaves no scheme at all.
    if (colon == std::string_view::npos || colon == 0) {
        return {};
    }
    // Every character before the colon must fit, so "./x:y.qvl" gives no scheme: its first
    // character '.' is not a letter.
    for (std::size_t index = 0; index < colon; ++index) {
        if (!IsSchemeCharacter(name[index], index == 0)) {
            return {};
        }
    }
    return name.substr(0, colon);
}

bool EqualIgnoringCase(std::string_view text, std::string_view other) {
    return QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()))
               .compare(QByteArray::fromRawData(other.data(), static_cast<qsizetype>(other.size())),
                        Qt::CaseInsensitive) == 0;
}

bool IsFileScheme(std::string_view scheme) {
    return EqualIgnoringCase(scheme, FileScheme);
}

bool IsThisMachine(std::string_view host) {
    return host.empty() || EqualIgnoringCase(host, "localhost") ||
           EqualIgnoringCase(host, QSysInfo::machineHostName().toStdString());
}

// The path of a file URI on this machine, still percent-encoded, without a query or a fragment
// (a "?" or "#" in a name is percent-encoded); nothing for any other URI.
std::optional<std::string_view> EncodedLocalPath(std::string_view uri) {
    if (!IsUri(uri) || !IsFileScheme(SchemeOf(uri))) {
        return std::nullopt;
    }
    // The scheme matched "file" regardless of case, so its length is always four: "FILE:/d/x.qvl"
    // leaves "/d/x.qvl".
    std::string_view rest = uri.substr(FileScheme.size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t pathStart = std::min(rest.find('/'), rest.size());
        if (!IsThisMachine(rest.substr(0, pathStart))) {
            return std::nullopt;
        }
        rest.remove_prefix(pathStart);
    }
    return rest.substr(0, rest.find_first_of("?#"));
}

bool HoldsEncodedSlash(std::string_view path) {
    for (std::size_t at = path.find('%'); at != std::string_view::npos;
         at = path.find('%', at + 1)) {
        // substr stops at the end, so a trailing "%2" is shorter than "%2F" and does not match.
        if (EqualIgnoringCase(path.substr(at, 3), "%2F")) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsUri(std::string_view name) {
    const std::string_view scheme = SchemeOf(name);
    if (scheme.empty()) {
        return false;
    }
    const std::string_view rest = name.substr(scheme.size() + 1);
    // "file:/d" is a URI but "http:/d" stays a path, since only file URIs may skip the "//".
    return rest.starts_with("//") || (IsFileScheme(scheme) && rest.starts_with('/'));
}

std::optional<std::string> LocalPathOfUri(std::string_view uri) {
    const std::optional<std::string_view> path = EncodedLocalPath(uri);
    if (!path || path->empty() || HoldsEncodedSlash(*path)) {
        return std::nullopt;
    }
    // Decoding works on bytes, so "%FF" becomes the single byte 0xFF even though it is not valid
    // UTF-8.
    const std::string local = QByteArray::fromPercentEncoding(
                                  QByteArray(path->data(), static_cast<qsizetype>(path->size())))
                                  .toStdString();
    // No file's name holds a NUL, and the system would read the name only up to it.
    if (local.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return local;
}

std::string WhyNoLocalPath(std::string_view uri) {
    const std::optional<std::string_view> path = EncodedLocalPath(uri);
    // A file URI whose path is empty or holds a NUL also gets "is not a local file".
    return path && HoldsEncodedSlash(*path) ? "holds an encoded '/'" : "is not a local file";
}
