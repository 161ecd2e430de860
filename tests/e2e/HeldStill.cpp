/*
 * Sends SIGSTOP and polls /proc/PID/stat until the state letter is 'T', then records the moment.
 * The destructor sends SIGCONT.
 */
#include "HeldStill.h"

#include <signal.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "Await.h"

namespace gravlok::e2e {

HeldStill::HeldStill(qint64 pid) : pid_(static_cast<pid_t>(pid)) {
    ::kill(pid_, SIGSTOP);
    // A throwing constructor gets no destructor call, so the process is continued here by hand.
    if (!Await([&] { return ProcessState() == 'T'; })) {
        ::kill(pid_, SIGCONT);
        throw std::runtime_error("the program did not stop");
    }
    since_ = std::chrono::steady_clock::now();
}

HeldStill::~HeldStill() {
    ::kill(pid_, SIGCONT);
}

char HeldStill::ProcessState() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    // rfind finds the last ')', so a command name that itself contains ')' or spaces cannot shift
    // the field; the state letter follows ") ".
    const std::size_t nameEnd = text.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < text.size() ? text[nameEnd + 2] : '?';
}

}  // namespace gravlok::e2e
