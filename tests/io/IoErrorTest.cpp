/*
 * Checks that IoError chooses its message by error number. Several numbers share one message, and
 * a number with no message of its own falls back to "I/O error" followed by the number. The error
 * number is kept either way.
 */
#include "IoError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace gravlok {
namespace {

TEST(IoError, MessageChosenByTheErrorNumber) {
    struct Case {
        int errorNumber;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, "File not found"},
        {ENOTDIR, "Invalid filename"},
        {ENAMETOOLONG, "Invalid filename"},
        {ELOOP, "Invalid filename"},
        {EINVAL, "Invalid filename"},
        {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {EISDIR, "File access denied"},
        {ENOSPC, "Disk full"},
        {EIO, "I/O error 5"},
        {EBUSY, "I/O error 16"},
    };
    for (const Case& c : cases) {
        const IoError error(c.errorNumber);
        // Streaming the number names the failing case in the report.
        EXPECT_STREQ(error.what(), c.message) << c.errorNumber;
        EXPECT_EQ(error.ErrorNumber(), c.errorNumber);
    }
}

}  // namespace
}  // namespace gravlok
