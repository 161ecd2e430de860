#include "ToolTipReference.h"

#include <QApplication>
#include <QTimer>
#include <QToolTip>

namespace gravlok::e2e {

int ShowToolTip(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString text = QString::fromUtf8(argv[2]);
    // For an hour rather than the seconds a tooltip lasts, so it stays while it is looked at.
    const auto show = [text] { QToolTip::showText(QPoint(100, 100), text, nullptr, {}, 3600000); };
    QTimer::singleShot(0, show);
    return application.exec();
}

}  // namespace gravlok::e2e
