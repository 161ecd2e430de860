#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace gravlok {

// Tiled runs a project's extensions only once the user has trusted the project ("Enable
// Extensions"), and remembers that in its settings as a list of project files.
inline const QString TiledSettingsFile = QStringLiteral("mapeditor.org/tiled.conf");

// The settings text `settings` with `project` added to Tiled's trusted projects, every other
// line as it was; std::nullopt when it is there already. Throws std::runtime_error when the
// list is not one Tiled would have written, and leaves it to the user.
std::optional<QByteArray> WithTrustedProject(const QByteArray& settings, const QString& project);

// Adds `project` to the trusted projects in the settings file `path` (made with its folder when
// missing), under the lock Qt's settings take, and replaces the file whole. Throws
// std::runtime_error saying why when it cannot.
void TrustInTiled(const QString& path, const QString& project);

}  // namespace gravlok
