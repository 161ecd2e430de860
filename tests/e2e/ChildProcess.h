#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace gravlok::e2e {

// A program the tests start. It runs in a process group of its own and is killed with the
// test process, so nothing it starts outlives the test however the test ends.
class ChildProcess {
  public:
    // Starts the program; throws std::runtime_error when it cannot be started.
    // Standard output and error go to logPath when one is given, otherwise stay readable.
    ChildProcess(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment, const QString& workingDirectory = {},
                 const QString& logPath = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    qint64 Pid() const { return pid_; }
    bool Running() const;
    // False when the program has not ended within the timeout.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Exit code and whether the program ended by itself (not by a signal or crash).
    int ExitCode() const { return process_.exitCode(); }
    bool ExitedNormally() const { return process_.exitStatus() == QProcess::NormalExit; }
    // Waits up to the timeout for a full line on standard output; empty when none came.
    QByteArray ReadLine(std::chrono::milliseconds timeout);
    // Ends the whole process group: politely first, by force when it does not go.
    void Stop();

  private:
    QProcess process_;
    qint64 pid_ = 0;
};

// Runs a short command to its end and returns its standard output; throws std::runtime_error
// when it cannot be started or does not end within the timeout. The exit code goes to
// *exitCode when given, otherwise a non-zero code throws.
QByteArray RunCommand(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int* exitCode = nullptr,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace gravlok::e2e
