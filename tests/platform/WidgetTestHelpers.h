#pragma once

#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "Application.h"

namespace gravlok {

// The texts of a list's items, top to bottom.
inline QStringList ItemTexts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) {
        texts.append(list.item(row)->text());
    }
    return texts;
}

// A double-click as the window system reports it: the second press comes as the double-click,
// and its release follows.
inline void DoubleClick(QWidget* widget, Qt::MouseButton button, QPoint position = QPoint()) {
    QTest::mouseDClick(widget, button, {}, position);
    QTest::mouseRelease(widget, button, {}, position);
}

// How a run of the application's event loop ended.
struct LoopRun {
    int exitCode = 0;
    bool timedOut = false;  // a watchdog had to stop a loop that did not end by itself
};

// Runs the application's loop, stopped by a watchdog after 10 s so a test cannot hang.
inline LoopRun RunWithWatchdog(Application& application) {
    LoopRun run;
    QTimer watchdog;
    watchdog.callOnTimeout([&] {
        run.timedOut = true;
        application.quit();
    });
    watchdog.start(10000);
    run.exitCode = application.exec();
    return run;
}

}  // namespace gravlok
