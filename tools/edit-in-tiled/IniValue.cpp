/*
 * Converts between QStringList values and the escaped text of a Qt INI value. Writing goes item by
 * item through IniEscapedString, which escapes everything outside printable ASCII and quotes when
 * needed. Reading scans the text once in IniStringList, undoes escapes through Unescaped and
 * splits at unquoted commas, then maps each raw item through ItemValue to handle the "@" forms.
 * The Escapes table serves both directions, so any letter escape that is written reads back the
 * same.
 */
#include "IniValue.h"

#include <algorithm>
#include <array>
#include <utility>

namespace gravlok {

namespace {

bool IsHexDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The escapes of one letter, as Qt writes and reads them.
constexpr std::array<std::pair<char, char>, 9> Escapes{{{'a', '\a'},
                                                        {'b', '\b'},
                                                        {'f', '\f'},
                                                        {'n', '\n'},
                                                        {'r', '\r'},
                                                        {'t', '\t'},
                                                        {'v', '\v'},
                                                        {'"', '"'},
                                                        {'\\', '\\'}}};

QByteArray HexEscape(char16_t c) {
    // Lowercase hex with no padding: U+00E9 gives "\xe9" and U+4E2D gives "\x4e2d".
    return "\\x" + QByteArray::number(c, 16);
}

// One escape after a backslash, as Qt reads it; `at` is just past the backslash and moves past
// the escape.
QString Unescaped(QByteArrayView text, qsizetype& at) {
    // A backslash at the very end of the text reads as nothing.
    if (at >= text.size()) {
        return {};
    }
    const char c = text[at++];
    for (const auto& [letter, character] : Escapes) {
        if (c == letter) {
            return QString(QChar::fromLatin1(character));
        }
    }
    if (c == '?' || c == '\'') {
        return QString(QChar::fromLatin1(c));
    }
    // An "x" with no hex digit after it is consumed and reads as nothing.
    const bool hex = c == 'x' && at < text.size() && IsHexDigit(text[at]);
    const bool octal = c >= '0' && c <= '7';
    if (!hex && !octal) {
        return {};  // an unknown escape stands for nothing
    }
    const int base = hex ? 16 : 8;
    char16_t value = hex ? 0 : static_cast<char16_t>(c - '0');
    // Digits are read for as long as they last, so the writer must never put a hex digit right
    // after a hex escape. Example: "\x41" reads '4' then '1', giving 0x41, 'A'; "\101" starts at
    // 1, then 8, then 65, also 'A'.
    while (at < text.size() &&
           (hex ? IsHexDigit(text[at]) : (text[at] >= '0' && text[at] <= '7'))) {
        value = static_cast<char16_t>(value * base + QByteArray(1, text[at]).toUInt(nullptr, base));
        ++at;
    }
    return QString(QChar(value));
}

// "@@..." is a string that starts with "@"; "@Invalid()" no value; any other "@..." a type.
std::optional<QStringList> ItemValue(const QString& item, bool isList) {
    if (item.startsWith(QStringLiteral("@@"))) {
        return QStringList{item.mid(1)};
    }
    if (item == QStringLiteral("@Invalid()")) {
        // Inside a list "@Invalid()" is one empty item; standing alone it is the empty list that
        // IniEscapedList writes.
        return isList ? QStringList{QString()} : QStringList{};
    }
    if (item.startsWith(u'@')) {
        return std::nullopt;
    }
    return QStringList{item};
}

}  // namespace

QByteArray IniEscapedString(const QString& text) {
    QByteArray escaped;
    bool quoted = false;
    bool escapeNextHexDigit = false;  // a hex digit after "\x.." would lengthen the escape
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        quoted = quoted || c == ';' || c == ',' || c == '=';
        // Example: "é1" must not become "\xe91", which reads back as one character, so the '1' is
        // written as "\x31".
        if (escapeNextHexDigit && IsHexDigit(c)) {
            escaped += HexEscape(c);
            continue;
        }
        escapeNextHexDigit = false;
        const auto* escape = std::find_if(Escapes.begin(), Escapes.end(), [c](const auto& each) {
            return char16_t(each.second) == c;
        });
        if (escape != Escapes.end()) {
            escaped += '\\';
            escaped += escape->first;
        } else if (c == 0) {
            escaped += "\\0";
            escapeNextHexDigit = true;
        } else if (c <= 0x1F || c >= 0x7F) {
            escaped += HexEscape(c);
            escapeNextHexDigit = true;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    // Spaces are checked on the escaped text; a tab at either end has already become "\t" and
    // needs no quotes.
    if (quoted || escaped.startsWith(' ') || escaped.endsWith(' ')) {
        return '"' + escaped + '"';
    }
    return escaped;
}

QByteArray IniEscapedList(const QStringList& list) {
    if (list.isEmpty()) {
        return "@Invalid()";
    }
    QByteArrayList items;
    for (const QString& item : list) {
        // Doubling a leading "@" keeps an item like "@x" from reading back as another type;
        // ItemValue strips the extra "@".
        items.append(IniEscapedString(item.startsWith(u'@') ? u'@' + item : item));
    }
    // A one-item list is written like a plain string and reads back as that single item.
    return items.join(", ");
}

std::optional<QStringList> IniStringList(QByteArrayView value) {
    QStringList items;
    QString item;
    bool quotedNow = false;
    bool itemQuoted = false;  // a quoted item keeps its spaces at the end
    bool isList = false;
    const auto endItem = [&] {
        if (!itemQuoted) {
            // Any quote in an item sets itemQuoted, so spaces inside quotes survive this trimming.
            while (item.endsWith(u' ') || item.endsWith(u'\t')) {
                item.chop(1);
            }
        }
        items.append(item);
        item.clear();
        itemQuoted = false;
    };
    qsizetype at = 0;
    const auto skipSpaces = [&] {
        while (at < value.size() && (value[at] == ' ' || value[at] == '\t')) {
            ++at;
        }
    };
    skipSpaces();
    while (at < value.size()) {
        const char c = value[at++];
        if (c == '\\') {
            item += Unescaped(value, at);
        } else if (c == '"') {
            itemQuoted = true;
            quotedNow = !quotedNow;
            if (!quotedNow) {
                // Example: `a, "b, c" ,d` gives "a", "b, c" and "d"; the comma inside quotes is
                // kept, and the space after the closing quote is skipped.
                skipSpaces();
            }
        } else if (c == ',' && !quotedNow) {
            isList = true;
            endItem();
            skipSpaces();
        } else {
            item += QChar::fromLatin1(c);
        }
    }
    // The last item is always added, so empty text yields one empty string.
    endItem();
    QStringList list;
    for (const QString& each : items) {
        const std::optional<QStringList> values = ItemValue(each, isList);
        if (!values) {
            // A single item of another type means the whole value is not a string list.
            return std::nullopt;
        }
        list += *values;
    }
    return list;
}

}  // namespace gravlok
