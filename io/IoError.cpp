/*
 * Maps system error numbers to user-facing messages; the one-argument constructor delegates with
 * MessageFor's text, so the number and its message always stay paired.
 */
#include "IoError.h"

#include <cerrno>

namespace gravlok {

IoError::IoError(int errorNumber) : IoError(errorNumber, MessageFor(errorNumber)) {}

IoError::IoError(int errorNumber, const std::string& message)
    : std::runtime_error(message), errorNumber_(errorNumber) {}

std::string IoError::MessageFor(int errorNumber) {
    // Related numbers share one message, e.g. ELOOP and EINVAL both give "Invalid filename"; any
    // unlisted number n gives "I/O error n".
    switch (errorNumber) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return "Invalid filename";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EACCES:
        case EPERM:
        case EISDIR:
            return "File access denied";
        case ENOSPC:
            return "Disk full";
        default:
            return "I/O error " + std::to_string(errorNumber);
    }
}

}  // namespace gravlok
