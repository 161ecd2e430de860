/*
 * Shows a critical message box with argv[2] as caption, argv[3] as text and one OK button, then
 * returns 0 once it is closed.
 */
#include "ErrorBoxReference.h"

#include <QApplication>
#include <QMessageBox>

namespace gravlok::e2e {

int ShowErrorBox(int argc, char** argv) {
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::Critical, QString::fromLocal8Bit(argv[2]),
                    QString::fromLocal8Bit(argv[3]), QMessageBox::Ok);
    box.exec();
    return 0;
}

}  // namespace gravlok::e2e
