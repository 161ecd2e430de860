#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "Await.h"
#include "ExpectedPictures.h"
#include "FixtureMap.h"
#include "PictureCheck.h"
#include "TileCodes.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace gravlok::e2e {

namespace {

// Smaller than both windows in height and than the viewer in width, but wide enough for the
// browser.
const QSize ScreenSize{320, 240};
// Where a click in the browser's client area lands on the file list's first entry.
const QPoint FirstEntry = FileListArea.topLeft() + QPoint(30, 8);

QString Describe(const QRect& rect) {
    return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

class SmallScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(mapDirectory_.isValid());
        QFile file(QDir(mapDirectory_.path()).filePath("alpha.qvl"));
        const std::string bytes = map_.FileBytes();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
        file.close();
        QDir().mkpath(session_.ScratchPath("expected"));
        viewer_ = std::make_unique<ViewerDriver>(session_, mapDirectory_.path());
    }

    void TearDown() override {
        if (HasFailure() && viewer_) {
            std::cout << "The program wrote:\n" << viewer_->Log().toStdString() << std::endl;
        }
    }

    const Desktop& Screen() const { return viewer_->Screen(); }

    QRect FrameOf(WindowId window) const {
        return Screen().ClientRect(window).marginsAdded(Screen().FrameExtents(window));
    }

    // Whether the screen shows the top-left part of the map's picture that fits from `origin` on.
    bool ShowsTopLeftOfPicture(QPoint origin, QString* why) const {
        const QRect visible = QRect(origin, PictureSize) & QRect(QPoint(0, 0), ScreenSize);
        const QImage part = expected_.copy(QRect(QPoint(0, 0), visible.size()));
        const PictureDifference difference = ComparePicture(Screen().Screenshot(), origin, part);
        *why = QString("%1 pixels differ, the first %2")
                   .arg(difference.mismatches)
                   .arg(difference.firstMismatch);
        return difference.Same();
    }

    XSession session_{ScreenSize};
    QTemporaryDir mapDirectory_;
    FixtureMap map_ = FixtureMap::Patterned(1, MapHeight, MapWidth);
    QImage expected_ = ExpectedPictures(session_.ScratchPath("expected")).Of(map_);
    std::unique_ptr<ViewerDriver> viewer_;
};

TEST_F(SmallScreen, WindowsComeOnTheScreenAndFullScreenShowsTheMapsTopLeft) {
    const QRect screen(QPoint(0, 0), ScreenSize);
    // The browser fits across but not down: it moves left only as far as needed, and up to
    // the top.
    const WindowId browser = viewer_->AwaitBrowser();
    EXPECT_TRUE(Await([&] {
        const QRect frame = FrameOf(browser);
        return frame.right() == screen.right() && frame.top() == screen.top();
    })) << "the browser's frame is at "
        << Describe(FrameOf(browser)).toStdString();

    // Opened with the keyboard, the only way to reach a map on such a screen.
    Screen().Activate(browser);
    viewer_->AwaitActive(browser);
    Screen().Click(Screen().ClientRect(browser).topLeft() + FirstEntry);
    Screen().PressKeys("Return");
    const WindowId viewer = viewer_->AwaitViewer();
    viewer_->AwaitActive(viewer);
    // The viewer is larger both ways: its top-left corner goes to the screen's.
    EXPECT_TRUE(Await([&] { return FrameOf(viewer).topLeft() == screen.topLeft(); }))
        << "the viewer's frame is at " << Describe(FrameOf(viewer)).toStdString();
    QString why;
    EXPECT_TRUE(Await([&] {
        return ShowsTopLeftOfPicture(
            Screen().ClientRect(viewer).topLeft() + QPoint(0, ToolbarHeight), &why);
    })) << "in the window: "
        << why.toStdString();

    // Full screen falls back to a mode of the screen's size and shows the map from its corner.
    Screen().PressKeys("alt+Return");
    ASSERT_TRUE(Await([&] { return Screen().ClientRect(viewer) == screen; }))
        << "full screen covers " << Describe(Screen().ClientRect(viewer)).toStdString();
    EXPECT_TRUE(Await([&] { return ShowsTopLeftOfPicture(QPoint(0, ToolbarHeight), &why); }))
        << "in full screen: " << why.toStdString();
}

}  // namespace

}  // namespace gravlok::e2e
