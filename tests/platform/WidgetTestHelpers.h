#pragma once

#include <QAbstractItemView>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "Application.h"

namespace gravlok {

// The texts of a list's rows, top to bottom.
inline QStringList ItemTexts(const QAbstractItemView& list) {
    QStringList texts;
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.append(model.index(row, 0).data().toString());
    }
    return texts;
}

// The middle of a list's row on its viewport.
inline QPoint CentreOf(const QAbstractItemView& list, int row) {
    return list.visualRect(list.model()->index(row, 0)).center();
}

// The row the list shows selected, -1 for none.
inline int SelectedRow(const QAbstractItemView& list) {
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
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
