#pragma once

#include <QPoint>
#include <QString>

#include <memory>

#include "ChildProcess.h"
#include "XSession.h"

namespace gravlok::e2e {

// The caption of the window the tests drag files from, as from a file manager.
inline const QString DragSourceCaption = "drag source";

// Starts the tests' file manager: a small GTK window at the screen point, a press on which
// starts dragging the URI list's bytes (text/uri-list) through the real X drag-and-drop
// protocol. It must run until the drop has been taken, since the target reads the data from it.
inline std::unique_ptr<ChildProcess> StartDragSource(const XSession& session, const QString& uris,
                                                     QPoint at) {
    return std::make_unique<ChildProcess>(
        GRAVLOK_E2E_PYTHON,
        QStringList{GRAVLOK_E2E_DRAG_SOURCE, uris, QString::number(at.x()),
                    QString::number(at.y())},
        session.Environment());
}

}  // namespace gravlok::e2e
