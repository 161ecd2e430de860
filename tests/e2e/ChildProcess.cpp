/*
 * Starts the programs the tests drive and ends them. ChildProcess launches a program through
 * QProcess with standard input empty and output either appended to a log or kept readable. Before
 * exec, the child is put into a process group of its own and told to die with its parent. Stop
 * ends that whole group, first with SIGTERM and then with SIGKILL, and the destructor calls it.
 * RunCommand instead runs a short command to its end and hands back its standard output.
 */
#include "ChildProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <stdexcept>

namespace gravlok::e2e {

namespace {

// With both waits used up, Stop can block for about six seconds before it returns.
constexpr std::chrono::milliseconds PoliteStopTimeout{3000};
constexpr std::chrono::milliseconds ForcedStopTimeout{3000};

// QProcess takes its waits as int milliseconds.
int Ms(std::chrono::milliseconds timeout) {
    return static_cast<int>(timeout.count());
}

// Runs in the child between fork and exec: only async-signal-safe calls here.
void DetachIntoOwnGroup() {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

}  // namespace

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment, const QString& workingDirectory,
                           const QString& logPath) {
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty()) {
        process_.setWorkingDirectory(workingDirectory);
    }
    if (!logPath.isEmpty()) {
        process_.setStandardOutputFile(logPath, QIODevice::Append);
        process_.setStandardErrorFile(logPath, QIODevice::Append);
    } else {
        // Without a log, errors are thrown away, but standard output stays on the pipe so ReadLine
        // can read it.
        process_.setStandardErrorFile(QProcess::nullDevice());
    }
    process_.setStandardInputFile(QProcess::nullDevice());
    // setpgid(0, 0) makes the group id equal to the child's pid, which is what Stop relies on when
    // it signals -pid_.
    process_.setChildProcessModifier(DetachIntoOwnGroup);
    process_.start();
    if (!process_.waitForStarted()) {
        throw std::runtime_error("cannot start " + program.toStdString() + ": " +
                                 process_.errorString().toStdString());
    }
    // pid_ stays zero unless the start succeeded, and Stop signals nothing while it is zero.
    pid_ = process_.processId();
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Running() const {
    return process_.state() != QProcess::NotRunning;
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (!Running()) {
        return true;
    }
    // This returns true at once for a program that has already ended.
    return process_.waitForFinished(Ms(timeout));
}

QByteArray ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each wait gets only the time still left, so a timeout of 500 ms with a partial line at 200
    // ms waits 300 ms more at most.
    while (!process_.canReadLine()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !process_.waitForReadyRead(Ms(left))) {
            return {};
        }
    }
    // The newline and any surrounding blanks are dropped, so a blank line also comes back empty.
    return process_.readLine().trimmed();
}

void ChildProcess::Stop() {
    // Signal the group only while its leader is unreaped: then its id cannot name anyone else.
    if (pid_ > 0 && Running()) {
        ::kill(static_cast<pid_t>(-pid_), SIGTERM);
        // The negative id reaches every process in the group, including whatever the program
        // started.
        if (!process_.waitForFinished(Ms(PoliteStopTimeout))) {
            ::kill(static_cast<pid_t>(-pid_), SIGKILL);
            process_.waitForFinished(Ms(ForcedStopTimeout));
        }
    }
    // Clearing pid_ makes the destructor's Stop do nothing after an explicit Stop.
    pid_ = 0;
}

QByteArray RunCommand(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int* exitCode,
                      std::chrono::milliseconds timeout) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    const std::string command = (program + " " + arguments.join(' ')).toStdString();
    if (!process.waitForStarted()) {
        throw std::runtime_error("cannot start " + command);
    }
    // Kill and reap the process before throwing so it does not outlive the call.
    if (!process.waitForFinished(Ms(timeout))) {
        process.kill();
        process.waitForFinished();
        throw std::runtime_error("no answer within the time limit from " + command);
    }
    // A crash or signal counts as -1, so it throws when no exitCode pointer is given.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (exitCode != nullptr) {
        *exitCode = code;
    } else if (code != 0) {
        throw std::runtime_error(command + " failed (" + std::to_string(code) +
                                 "): " + process.readAllStandardError().toStdString());
    }
    return process.readAllStandardOutput();
}

}  // namespace gravlok::e2e
