/*
 * Gathers each gravlok-viewer.png found at any depth under :/icons into one QIcon, which chooses
 * among them by size.
 */
#include "AppIcon.h"

#include <QDirIterator>

namespace gravlok {

QIcon AppIcon() {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("gravlok-viewer.png")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    return icon;
}

}  // namespace gravlok
