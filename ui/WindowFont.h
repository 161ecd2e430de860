#pragma once

#include <QString>

// The face both windows are defined with; fontconfig substitutes what the system has.
inline const QString WindowFontFamily = QStringLiteral("MS Sans Serif");
