#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <functional>

#include "DriveComboBox.h"
#include "Drives.h"

namespace gravlok {
namespace {

QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int index = 0; index < box.count(); ++index) {
        items += box.itemText(index);
    }
    return items;
}

// The drives are asked once the box has been drawn, or at once when the user opens the list;
// either way the drive the box shows stays shown, and one the directory list reached that is
// not mounted as such stays after them.
TEST(DriveComboBoxTest, ListsTheMountedDrivesOnceDrawnOrOpenedKeepingTheDriveShown) {
    const QString unmounted = QStringLiteral("/no/such/drive");
    QStringList expected = MountedDrives();
    expected += unmounted;
    const struct {
        const char* name;
        std::function<void(DriveComboBox&)> reach;
    } ways[] = {
        {"drawn", [](DriveComboBox& box) { box.show(); }},
        {"opened",
         [](DriveComboBox& box) {
             box.showPopup();
             box.hidePopup();
         }},
    };
    for (const auto& way : ways) {
        DriveComboBox drives;
        drives.SetDrive(unmounted);
        way.reach(drives);
        QTRY_COMPARE_WITH_TIMEOUT(Items(drives), expected, 5000);
        EXPECT_EQ(drives.Drive(), unmounted) << way.name;
    }
}

}  // namespace
}  // namespace gravlok
