// One viewer per session: a start that names a path while a viewer runs hands the path over the
// session bus and ends; the running viewer opens it and comes to the front. The display has a
// session bus of its own here, which no other test's programs see.

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Await.h"
#include "ChildProcess.h"
#include "ExpectedPictures.h"
#include "FixtureMap.h"
#include "HeldStill.h"
#include "MapGeometry.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace gravlok::e2e {

namespace {

const QSize ScreenSize{1400, 1050};
constexpr std::chrono::seconds ExitTimeout{10};

class SingleViewer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(mapDirectory_.isValid());
        WriteMap("alpha.qvl", alpha_);
        WriteMap("bravo.qvl", bravo_);
        WriteMap("notes.txt", bravo_);
        ASSERT_TRUE(QDir(mapDirectory_.path()).mkdir("more"));
        WriteMap("more/charlie.qvl", alpha_);
        WriteMap("more/delta.qvl", bravo_);
        WriteMap("more/echo.qvl", alpha_);
        QDir().mkpath(session_.ScratchPath("expected"));
        session_.StartSessionBus();
    }

    void TearDown() override {
        if (HasFailure()) {
            for (const auto& driver : {first_.get(), second_.get()}) {
                if (driver != nullptr) {
                    std::cout << "A program wrote:\n" << driver->Log().toStdString() << std::endl;
                }
            }
        }
    }

    void WriteMap(const QString& name, const FixtureMap& map) const {
        map.WriteTo(QDir(mapDirectory_.path()).filePath(name).toStdString());
    }

    std::unique_ptr<ViewerDriver> Start(const QStringList& arguments) {
        return std::make_unique<ViewerDriver>(session_, mapDirectory_.path(), arguments);
    }

    // Starts the program with the arguments and expects it to end by itself, at once and with
    // exit code 0, having handed its path to the first program.
    void ExpectHandedOver(const QStringList& arguments) {
        second_ = Start(arguments);
        ASSERT_TRUE(second_->Process().WaitForExit(ExitTimeout))
            << arguments.join(' ').toStdString() << ": the second program still runs";
        EXPECT_TRUE(second_->Process().ExitedNormally());
        EXPECT_EQ(second_->Process().ExitCode(), 0);
    }

    void ExpectShows(const ViewerDriver& driver, WindowId viewer, const FixtureMap& map,
                     const std::string& when) {
        QString why;
        EXPECT_TRUE(driver.AwaitPicture(viewer, expected_.Of(map), &why))
            << when << ": " << why.toStdString();
    }

    // Another program's window, which the window manager makes active as it appears.
    WindowId ShowOtherWindow() {
        other_ = std::make_unique<ChildProcess>(GRAVLOK_E2E_XLOGO,
                                                QStringList{"-geometry", "100x100+1250+900"},
                                                session_.Environment());
        std::optional<WindowId> window;
        Await([&] {
            const auto windows = first_->Screen().VisibleWindows("^xlogo$");
            if (!windows.empty()) {
                window = windows.front();
            }
            return window.has_value();
        });
        if (!window) {
            throw std::runtime_error("xlogo did not appear");
        }
        first_->Screen().Activate(*window);
        first_->AwaitActive(*window);
        return *window;
    }

    // How many windows matching the pattern any program shows.
    std::size_t Count(const QString& pattern) const {
        return first_->Screen().VisibleWindows(pattern).size();
    }

    XSession session_{ScreenSize};
    QTemporaryDir mapDirectory_;
    ExpectedPictures expected_{session_.ScratchPath("expected")};
    const FixtureMap alpha_ = FixtureMap::Patterned(1, MapHeight, MapWidth);
    const FixtureMap bravo_ = FixtureMap::Patterned(2, MapHeight, MapWidth);
    std::unique_ptr<ViewerDriver> first_;
    std::unique_ptr<ViewerDriver> second_;
    std::unique_ptr<ChildProcess> other_;
};

TEST_F(SingleViewer, ASecondStartHandsItsPathToTheRunningViewerWhichOpensItInFront) {
    // In another working directory than the second start's, which names its map relative to
    // its own.
    const QDir maps(mapDirectory_.path());
    first_ = std::make_unique<ViewerDriver>(session_, maps.filePath("more"),
                                            QStringList{maps.filePath("alpha.qvl")});
    const WindowId viewer = first_->AwaitViewer();
    ExpectShows(*first_, viewer, alpha_, "started on alpha.qvl");

    // A map, named relative to the second program's working directory.
    ShowOtherWindow();
    ExpectHandedOver({"bravo.qvl"});
    ExpectShows(*first_, viewer, bravo_, "after bravo.qvl was handed over");
    first_->AwaitActive(viewer);
    EXPECT_EQ(Count(ViewerPattern), 1u) << "another viewer window is on the screen";
    EXPECT_TRUE(first_->Process().Running());

    // A directory: the running program's browser goes there.
    ExpectHandedOver({"more"});
    const WindowId browser = first_->AwaitBrowser();
    first_->AwaitActive(browser);
    EXPECT_EQ(first_->CountBrowserEntries(), 3);
    EXPECT_TRUE(first_->AwaitGone(viewer)) << "the viewer stayed on the screen";

    // A file the browser would not list: the running program says why in its error box.
    ExpectHandedOver({"notes.txt"});
    std::optional<WindowId> box;
    Await([&] {
        for (WindowId window : first_->Screen().VisibleWindows(".", first_->Process().Pid())) {
            if (window != browser && first_->Screen().Caption(window) == ViewerTitle) {
                box = window;
            }
        }
        return box.has_value();
    });
    EXPECT_TRUE(box) << "the running program showed no error box";
}

TEST_F(SingleViewer, NewWindowStartsAProgramOfItsOwn) {
    first_ = Start({"alpha.qvl"});
    ExpectShows(*first_, first_->AwaitViewer(), alpha_, "the first program");
    // The second viewer's window comes up where the first one's is, over it.
    second_ = Start({"--new-window", "bravo.qvl"});
    const WindowId secondViewer = second_->AwaitViewer();
    ExpectShows(*second_, secondViewer, bravo_, "the second program");
    EXPECT_TRUE(first_->Process().Running());
    EXPECT_TRUE(second_->Process().Running());
    EXPECT_EQ(Count(ViewerPattern), 2u);
}

TEST_F(SingleViewer, AStartBehindAViewerThatDoesNotAnswerRunsOnItsOwn) {
    first_ = Start({"alpha.qvl"});
    first_->AwaitViewer();
    const HeldStill hung(first_->Process().Pid());
    second_ = Start({"bravo.qvl"});
    const WindowId viewer = second_->AwaitViewer();
    ExpectShows(*second_, viewer, bravo_, "the second program, on its own");
    EXPECT_TRUE(second_->Process().Running());
}

TEST_F(SingleViewer, ACallWithAPathThatIsNotAbsoluteOrHoldsANulIsRefused) {
    first_ = Start({"alpha.qvl"});
    const WindowId viewer = first_->AwaitViewer();
    ExpectShows(*first_, viewer, alpha_, "started on alpha.qvl");
    QDBusConnection bus = QDBusConnection::connectToBus(
        session_.Environment().value("DBUS_SESSION_BUS_ADDRESS"), "single-viewer-test");
    ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
    const QByteArray bravo = QDir(mapDirectory_.path()).filePath("bravo.qvl").toLocal8Bit();
    // Cut at the NUL, the second would name bravo.qvl.
    for (const QByteArray& path :
         {QByteArray("bravo.qvl"), bravo + QByteArray("\0x", 2), QByteArray()}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.gravlok.viewer", "/org/gravlok/viewer", "org.gravlok.viewer", "Open");
        call << path;
        const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage) << path.toStdString();
        EXPECT_EQ(answer.errorName(), QDBusError::errorString(QDBusError::InvalidArgs))
            << path.toStdString();
    }
    QDBusConnection::disconnectFromBus("single-viewer-test");
    // The viewer goes on as it was, and still takes a path it can open.
    ExpectHandedOver({"bravo.qvl"});
    ExpectShows(*first_, viewer, bravo_, "after bravo.qvl was handed over");
}

}  // namespace
}  // namespace gravlok::e2e
