#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace gravlok {

// Values of the INI files Qt's QSettings keeps, Tiled's own settings among them, as Qt 5 writes
// and reads them without a text codec: ASCII only, every other character a "\x" escape of its
// UTF-16 code unit, a value with ',', ';' or '=' (or spaces at its ends) quoted, list items
// joined by ", ".
QByteArray IniEscapedString(const QString& text);

// The value `list` is written as; "@Invalid()" for an empty list, as Qt writes one.
QByteArray IniEscapedList(const QStringList& list);

// The list a value's text stands for: one item for a plain value, none for "@Invalid()";
// std::nullopt for a value of another type ("@ByteArray(...)", "@Variant(...)", ...).
std::optional<QStringList> IniStringList(QByteArrayView value);

}  // namespace gravlok
