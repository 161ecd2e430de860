/*
 * Tests the shared Application: the error box shown for exceptions from key handlers, timers and
 * queued calls, and how MessageOf words the message and cuts long text. Also covered are the main
 * form whose closing ends the event loop, and the active state derived from window system reports
 * with a hand-over delay. Every test uses the one instance, so each test that changes the active
 * state sets it back to active before it ends.
 */
#include "Application.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "ConnectHandler.h"
#include "ErrorBoxRecorder.h"
#include "Form.h"
#include "IoError.h"
#include "WidgetTestHelpers.h"

namespace gravlok {
namespace {

// Dereferences the singleton without a check, so an Application must already exist when the tests
// run.
Application& App() {
    return *Application::Instance();
}

// A window whose key handler fails, as a handler in the program would.
struct FailingForm : Form {
    FailingForm() {
        // ENOENT is expected to appear as "File not found." in the box.
        ConnectHandler(this, &Form::OnKeyDown, this, [](KeyPress&) { throw IoError(ENOENT); });
    }
};

TEST(ApplicationErrorBox, CatchesWhatAHandlerThrowsAndGoesOn) {
    ErrorBoxRecorder recorder;
    FailingForm form;
    form.show();
    QTest::keyClick(&form, Qt::Key_A);
    QTest::keyClick(&form, Qt::Key_B);
    // Two boxes from two key presses show that the application kept handling events after the
    // first failure.
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].caption, QStringLiteral("Test Title"));
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("File not found."));
}

TEST(ApplicationErrorBox, CatchesWhatTimersAndQueuedCallsThrow) {
    ErrorBoxRecorder recorder;
    QTimer::singleShot(0, &App(), [] { throw std::runtime_error("From a timer"); });
    QMetaObject::invokeMethod(
        &App(), [] { throw std::runtime_error("Display mode cannot be changed (640x480 24bit)"); },
        Qt::QueuedConnection);
    // The timer and the queued call only run while events are processed, so the test spins the
    // loop until both boxes are recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.boxes.size() == 2; }));
    EXPECT_EQ(recorder.Texts(), (std::vector<QString>{QStringLiteral("From a timer."),
                                                      QStringLiteral("Display mode cannot be "
                                                                     "changed (640x480 24bit)")}));
}

TEST(ApplicationErrorBox, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // '.' is 0x2E, so ')' and ',' sort before it and get no stop. '/' at 0x2F, digits and letters
    // sort after it and get one. A message already ending in '.' keeps its single stop.
    const Case cases[] = {
        {"File access denied", "File access denied."}, {"I/O error 5", "I/O error 5."},
        {"Ends in a stop.", "Ends in a stop."},        {"Ends in a bracket)", "Ends in a bracket)"},
        {"Ends in a comma,", "Ends in a comma,"},      {"Ends in a slash/", "Ends in a slash/."},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(Application::MessageOf(std::make_exception_ptr(std::runtime_error(item.message))),
                  QString::fromUtf8(item.shown))
            << item.message;
    }
}

TEST(ApplicationErrorBox, IsAModalErrorBoxWithTheTitleAndAnOkButton) {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString buttonText;
    // The box runs its own loop; look at it from inside that loop, then press OK.
    QTimer::singleShot(0, &App(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        buttonText = ok->text();
        ok->click();
    });
    App().ShowException(std::make_exception_ptr(IoError(EACCES)));
    EXPECT_EQ(caption, QStringLiteral("Test Title"));
    EXPECT_EQ(text, QStringLiteral("File access denied."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_FALSE(buttonText.isEmpty());
    // No modal widget remains, so the box was closed, not just hidden.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ApplicationErrorBox, ShowsALongPathCutInTheMiddleInABoxOfOrdinarySize) {
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a path near the system's limit", u'/' + QString(4000, u'a') + QStringLiteral("/x.qvl")},
        {"a path of a million bytes", u'/' + QString(1 << 20, u'a') + QStringLiteral("/x.qvl")},
        {"a long path with spaces",
         QStringLiteral("/a b").repeated(1000) + QStringLiteral("/x.qvl")},
    };
    for (const auto& item : cases) {
        // The message ends without a stop, and the box is expected to add one, as the endsWith
        // check shows.
        const QString message = u'"' + item.path + QStringLiteral("\": File not found");
        QString text;
        QSize size;
        QTimer::singleShot(0, &App(), [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            size = box->size();
            box->button(QMessageBox::Ok)->click();
        });
        App().ShowException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
        EXPECT_TRUE(text.contains(u'…')) << item.name;
        // The first four characters survive the cut, so only the middle of the path is replaced by
        // the ellipsis.
        EXPECT_TRUE(text.startsWith(message.left(4))) << item.name;
        EXPECT_TRUE(text.endsWith(QStringLiteral("/x.qvl\": File not found."))) << item.name;
        EXPECT_LE(size.width(), 640) << item.name;
        EXPECT_LE(size.height(), 240) << item.name;
    }
}

TEST(ApplicationMainForm, IsTheWindowNamedAndClosingItEndsTheLoop) {
    Form first;
    Form second;
    // Checked before SetMainForm so the test starts with no main form.
    EXPECT_EQ(App().MainForm(), nullptr);
    App().SetMainForm(&first);
    QTimer::singleShot(0, &second, [&] {
        EXPECT_FALSE(first.isVisible()) << "the loop showed a window of its own accord";
        first.show();
        second.show();
        second.close();  // another window only hides
        EXPECT_FALSE(second.isVisible());
        first.close();
    });
    // An exit code of 0 without a timeout means closing the main form ended the loop rather than
    // the watchdog.
    const LoopRun run = RunWithWatchdog(App());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.timedOut);
    EXPECT_FALSE(first.isVisible());
}

TEST(ApplicationActivation, IsActiveFromCreationAndPassesOnWhatTheWindowSystemSays) {
    EXPECT_TRUE(App().Active());
    QSignalSpy activated(&App(), &Application::Activated);
    QSignalSpy deactivated(&App(), &Application::Deactivated);
    App().SetActive(true);  // the first activation is reported although nothing changes
    App().SetActive(false);
    EXPECT_FALSE(App().Active());
    App().SetActive(true);
    EXPECT_TRUE(App().Active());
    // Two activations count the first SetActive(true), which changes nothing but is still
    // reported, plus the later one.
    EXPECT_EQ(activated.count(), 2);
    EXPECT_EQ(deactivated.count(), 1);
}

TEST(ApplicationActivation, StaysActiveWhileTheFocusPassesBetweenItsOwnWindows) {
    App().SetActive(true);
    QSignalSpy deactivated(&App(), &Application::Deactivated);
    QWidget first;
    QWidget second;
    first.show();
    // Another program took the focus: inactive at once.
    App().WindowSystemReported(true);
    App().WindowSystemReported(false);
    EXPECT_FALSE(App().Active());
    // Reporting the gain restores the active state, so the hand-over cases below start from active
    // with one deactivation counted.
    App().WindowSystemReported(true);
    EXPECT_EQ(deactivated.count(), 1);

    // One window hidden and the next shown: the loss the toolkit reports waits for the next
    // window, which gets the focus.
    first.hide();
    second.show();
    // Reported while a window was just hidden and another shown, this loss is held back and the
    // application stays active.
    App().WindowSystemReported(false);
    EXPECT_TRUE(App().Active());
    // A gain within a tenth of HandOverMs cancels the pending loss; the longer wait afterwards,
    // past the deadline plus 100 ms, proves no late deactivation arrives.
    QTest::qWait(Application::HandOverMs / 10);
    App().WindowSystemReported(true);
    QTest::qWait(Application::HandOverMs + 100);
    EXPECT_TRUE(App().Active());
    EXPECT_EQ(deactivated.count(), 1);

    // A window shown that never gets the focus: inactive once the hand-over is given up.
    second.hide();
    first.show();
    App().WindowSystemReported(false);
    EXPECT_TRUE(App().Active());
    // With no gain reported, the loss takes effect after the hand-over times out; three times
    // HandOverMs leaves room for timer delay.
    EXPECT_TRUE(QTest::qWaitFor([] { return !App().Active(); }, 3 * Application::HandOverMs));
    EXPECT_EQ(deactivated.count(), 2);
    // Later tests share the instance and expect it active.
    App().SetActive(true);
}

}  // namespace
}  // namespace gravlok
