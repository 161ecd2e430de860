#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <functional>

namespace gravlok {

// The program's application object: its title, its main window, whether it is the active
// application, and the standard error box in which an exception is shown, after which the
// program carries on.
class Application : public QApplication {
    Q_OBJECT

  public:
    // Receives the caption and text of each error box instead of the user seeing it.
    using ErrorBoxRecorder = std::function<void(const QString& caption, const QString& text)>;

    Application(int& argc, char** argv);

    // The running application object, or nullptr when the program made a plain QApplication.
    static Application* Instance();

    const QString& Title() const { return title_; }
    // The caption of error boxes. Not appended to window captions.
    void SetTitle(const QString& title);

    // The window whose closing ends the event loop (exec()); none until the program names one.
    QWidget* MainForm() const { return mainForm_.data(); }
    void SetMainForm(QWidget* form) { mainForm_ = form; }

    // How long a window the program has shown may take to get the focus from the window
    // manager before the program counts as inactive after all.
    static constexpr int HandOverMs = 1000;

    // True from creation on, then whatever the window system last said.
    bool Active() const { return active_; }
    // The application became active (Activated, also the first time, although it counted as
    // active already) or another one did (Deactivated).
    void SetActive(bool active);
    // What the window system reports, from which SetActive follows. While the focus passes
    // between the program's own windows (it has shown a window that has not got the focus yet)
    // the program stays active: the toolkit gives the next window a tenth of a second to get the
    // focus before it reports the loss, and a window manager can take longer. A report of
    // inactivity then waits for that window, HandOverMs at most.
    void WindowSystemReported(bool active);

    // Shows the error box for the exception and returns once the user has dismissed it. A line
    // too long for a box of ordinary size (a long path, say) is cut in the middle, where "…"
    // stands for what is left out, so its start and its end stay.
    void ShowException(const std::exception_ptr& error);
    // Whether an error box stands now, waiting for the user.
    bool ShowsErrorBox() const { return errorBoxes_ > 0; }
    // Shows the error box for the exception once control is back in the event loop, for errors
    // found where no box may open (while windows are being built).
    void ShowExceptionLater(std::exception_ptr error);

    // While set, error boxes go to `recorder` instead of the screen.
    void SetErrorBoxRecorder(ErrorBoxRecorder recorder) { recorder_ = std::move(recorder); }

    // The text an error box shows for an exception.
    static QString MessageOf(const std::exception_ptr& error);

    // For the calls the event loop makes itself, a queued call or a timer's: what they throw
    // comes here, through the loop's core alone, and goes to the error box. Handlers run from a
    // window's events are connected with ConnectHandler, which shows their errors before they
    // reach the toolkit's widget code.
    bool notify(QObject* receiver, QEvent* event) override;

  signals:
    void Activated();
    void Deactivated();
    // The last error box that stood has been dismissed.
    void ErrorBoxClosed();

  private:
    // A window of the program's own that takes the focus was shown: a hand-over may be on.
    void NoteShown(const QWidget& window);

    QString title_;
    QPointer<QWidget> mainForm_;
    bool active_ = true;
    QTimer handOver_;  // runs while a window shown has not got the focus yet
    bool inactiveReported_ = false;
    ErrorBoxRecorder recorder_;
    int errorBoxes_ = 0;  // standing now, one in the loop of another
};

}  // namespace gravlok
