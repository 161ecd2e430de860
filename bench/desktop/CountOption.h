#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>

// A benchmark's count given on its command line: a whole number of one or more, or nothing.
inline std::optional<int> CountOption(const QCommandLineParser& parser,
                                      const QCommandLineOption& option) {
    bool valid = false;
    const int count = parser.value(option).toInt(&valid);
    if (!valid || count < 1) {
        return std::nullopt;
    }
    return count;
}
