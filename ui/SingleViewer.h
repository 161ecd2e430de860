#pragma once

#include <QByteArray>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <optional>
#include <string>

// One viewer per session. The first viewer started takes the name org.gravlok.viewer on the
// session bus; a later start that names a path hands the path to it and ends, and that viewer
// opens it as if it had been named there. Paths handed while one is being opened or an error
// box stands wait until they are done, and only the latest of them is opened then: a user who
// opens ten maps at once wants the last, and a flood of calls never stacks up boxes.
class SingleViewer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gravlok.viewer")

  public:
    SingleViewer();

    // Takes the name for this program and offers Open under it. False, and nothing offered,
    // when there is no session bus or another program holds the name.
    bool Claim();

    // What became of a path handed over.
    enum class Handing {
        Taken,
        // No session bus, no program holds the name, or the one that does refused the call (it
        // is no viewer).
        Refused,
        // The program that holds the name did not answer within a short moment (stopped or hung).
        Unanswered,
    };

    // Hands `path`, as this program's working directory resolves it, to the program that holds
    // the name, over a connection of its own that is closed again before it returns: a start
    // may do it from a core application and go on to make the application of its windows. Needs
    // an application object.
    static Handing HandOver(const QByteArray& path);

  public slots:
    // What a later start calls over the bus, with the path's bytes. Answers at once and
    // signals PathHanded once the answer is on its way, so that an error box the opening shows
    // keeps no one waiting. A path that is not absolute, holds a NUL byte (no file name can,
    // and the system would read only up to it) or is longer than the system takes a path
    // (PATH_MAX) is refused with an InvalidArgs error and opens nothing.
    Q_SCRIPTABLE void Open(const QByteArray& path);

  signals:
    // The path as the bytes it was handed: a name need not be valid text.
    void PathHanded(const std::string& path);

  private:
    // Hands on the path waiting from the event loop, once, however often it is asked.
    void HandOnSoon();
    // Signals the paths waiting, one after another, unless one is being opened or an error box
    // stands: then they wait for it to end.
    void HandOn();

    std::optional<QByteArray> waiting_;
    bool handOnPosted_ = false;
    bool opening_ = false;
};
