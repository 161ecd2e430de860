// One viewer per session: a start that names a path while a viewer runs hands the path over the
// session bus and ends; the running viewer opens it and comes to the front. The display has a
// session bus of its own here, which no other test's programs see.

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
        QDBusConnection::disconnectFromBus("single-viewer-test");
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

    // A connection of the test's own to the display's session bus.
    QDBusConnection Connect() const {
        QDBusConnection bus = QDBusConnection::connectToBus(
            session_.Environment().value("DBUS_SESSION_BUS_ADDRESS"), "single-viewer-test");
        if (!bus.isConnected()) {
            throw std::runtime_error(bus.lastError().message().toStdString());
        }
        return bus;
    }

    static QDBusMessage OpenCall(const QByteArray& path) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.gravlok.viewer", "/org/gravlok/viewer", "org.gravlok.viewer", "Open");
        call << path;
        return call;
    }

    // The first program's windows besides the one given: its error boxes.
    std::vector<WindowId> OtherWindows(WindowId window) const {
        std::vector<WindowId> others =
            first_->Screen().VisibleWindows(".", first_->Process().Pid());
        std::erase(others, window);
        return others;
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

TEST_F(SingleViewer, ACallWithAPathThatIsNotAbsoluteHoldsANulOrIsTooLongIsRefused) {
    first_ = Start({"alpha.qvl"});
    const WindowId viewer = first_->AwaitViewer();
    ExpectShows(*first_, viewer, alpha_, "started on alpha.qvl");
    QDBusConnection bus = Connect();
    const QByteArray bravo = QDir(mapDirectory_.path()).filePath("bravo.qvl").toLocal8Bit();
    const struct {
        const char* name;
        QByteArray path;
    } refused[] = {
        {"relative", "bravo.qvl"},
        // Cut at the NUL, it would name bravo.qvl.
        {"with a NUL", bravo + QByteArray("\0x", 2)},
        {"empty", {}},
        // No room for the NUL the system wants after it.
        {"of PATH_MAX bytes", '/' + QByteArray(PATH_MAX - 1, 'a')},
        {"of a million bytes", '/' + QByteArray(1 << 20, 'a')},
    };
    for (const auto& item : refused) {
        const QDBusMessage answer = bus.call(OpenCall(item.path), QDBus::Block, 5000);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage) << item.name;
        EXPECT_EQ(answer.errorName().toStdString(),
                  QDBusError::errorString(QDBusError::InvalidArgs).toStdString())
            << item.name;
    }
    EXPECT_TRUE(OtherWindows(viewer).empty()) << "a refused call showed a box";

    // A long path that is allowed is named in a box of ordinary size.
    const QByteArray longPath = bravo + '/' + QByteArray(PATH_MAX - bravo.size() - 10, 'a');
    EXPECT_EQ(bus.call(OpenCall(longPath), QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    std::vector<WindowId> boxes;
    ASSERT_TRUE(Await([&] { return !(boxes = OtherWindows(viewer)).empty(); }))
        << "no error box named the long path";
    const QSize size = first_->Screen().ClientRect(boxes.front()).size();
    EXPECT_TRUE(size.width() <= 640 && size.height() <= 240)
        << "the error box is " << size.width() << " x " << size.height();
    first_->AwaitActive(boxes.front());
    first_->Screen().PressKeys("Return");
    EXPECT_TRUE(first_->AwaitGone(boxes.front()));

    // The viewer goes on as it was, and still takes a path it can open.
    ExpectHandedOver({"bravo.qvl"});
    ExpectShows(*first_, viewer, bravo_, "after bravo.qvl was handed over");
}

TEST_F(SingleViewer, AFloodOfCallsWaitsBehindOneErrorBoxAndTheLatestPathWins) {
    first_ = Start({"alpha.qvl"});
    const WindowId viewer = first_->AwaitViewer();
    ExpectShows(*first_, viewer, alpha_, "started on alpha.qvl");
    QDBusConnection bus = Connect();
    // Maps that are not there, each of which would have a box of its own, then one that is.
    constexpr int Calls = 1000;
    const QDir maps(mapDirectory_.path());
    std::vector<QDBusPendingCall> answers;
    for (int call = 1; call <= Calls; ++call) {
        const QString name = call < Calls ? QString("missing-%1.qvl").arg(call) : "bravo.qvl";
        answers.push_back(bus.asyncCall(OpenCall(maps.filePath(name).toLocal8Bit())));
    }
    int unanswered = 0;
    for (QDBusPendingCall& answer : answers) {
        answer.waitForFinished();
        unanswered += answer.isError() ? 1 : 0;
    }
    EXPECT_EQ(unanswered, 0) << "calls that were not taken";

    std::vector<WindowId> boxes;
    ASSERT_TRUE(Await([&] { return !(boxes = OtherWindows(viewer)).empty(); }))
        << "no error box appeared";
    EXPECT_EQ(boxes.size(), 1u) << "error boxes stand one over another";
    // The viewer still answers, the box standing.
    QDBusMessage ping = QDBusMessage::createMethodCall("org.gravlok.viewer", "/org/gravlok/viewer",
                                                       "org.freedesktop.DBus.Peer", "Ping");
    EXPECT_EQ(bus.call(ping, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);

    // Once the box is closed, the latest path opens, without a box for the others.
    first_->AwaitActive(boxes.front());
    first_->Screen().PressKeys("Return");
    EXPECT_TRUE(first_->AwaitGone(boxes.front()));
    ExpectShows(*first_, viewer, bravo_, "after the flood");
    EXPECT_TRUE(OtherWindows(viewer).empty()) << "another box followed";
}

}  // namespace
}  // namespace gravlok::e2e
