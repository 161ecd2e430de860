/*
 * Checks which arguments count as URIs (IsUri) and how a file URI decodes to a local byte path
 * (LocalPathOfUri), then how the command line parser uses both. A file URI runs as its decoded
 * path, and a plain path with a colon stays a path. Any other address is a usage error with a
 * quoted message.
 */
#include "FileUri.h"

#include <gtest/gtest.h>

#include <QSysInfo>

#include "CommandLine.h"

namespace gravlok {
namespace {

TEST(FileUri, AFileUriNamesItsLocalPathAsBytes) {
    // The machine's own host name counts as local, as do localhost and an empty host.
    const std::string thisMachine = QSysInfo::machineHostName().toStdString();
    const struct {
        const char* name;
        std::string given;
        bool uri;
        // nullopt means no local path: the argument is no URI, names another host or scheme, or
        // decodes to a NUL or an extra '/'.
        std::optional<std::string> local;
    } cases[] = {
        {"no host", "file:///d/x.qvl", true, "/d/x.qvl"},
        {"localhost", "file://localhost/d/x.qvl", true, "/d/x.qvl"},
        {"this machine", "file://" + thisMachine + "/d/x.qvl", true, "/d/x.qvl"},
        {"no authority", "file:/d/x.qvl", true, "/d/x.qvl"},
        {"the scheme in capitals", "FILE:///d/x.qvl", true, "/d/x.qvl"},
        {"percent-encoded bytes that are no UTF-8", "file:///d/l%E9vel%FF%20a.qvl", true,
         "/d/l\xE9vel\xFF a.qvl"},
        {"a query and a fragment", "file:///d/x%3F%23.qvl?q#f", true, "/d/x?#.qvl"},
        {"another host", "file://server/d/x.qvl", true, std::nullopt},
        {"a NUL", "file:///d/x.qvl%00.txt", true, std::nullopt},
        // Decoded, it would lead into another directory than the URI names.
        {"an encoded slash", "file:///d/sub%2Fb.qvl", true, std::nullopt},
        {"an encoded slash in small letters", "file://localhost/d/sub%2fb.qvl", true, std::nullopt},
        {"an encoded slash after a percent sign", "file:///d/a%25%2Fb.qvl", true, std::nullopt},
        {"an encoded percent sign before 2F", "file:///d/a%252Fb.qvl", true, "/d/a%2Fb.qvl"},
        {"an encoded slash in the query", "file:///d/x.qvl?a%2Fb", true, "/d/x.qvl"},
        {"the web", "https://example.org/x.qvl", true, std::nullopt},
        {"a share", "smb://server/share/x.qvl", true, std::nullopt},
        {"sftp", "sftp://user@host/x.qvl", true, std::nullopt},
        {"a path with a colon", "a:b.qvl", false, std::nullopt},
        {"a relative path with a colon", "./x:y.qvl", false, std::nullopt},
        {"a colon and one slash", "maps:/x.qvl", false, std::nullopt},
        {"a file URI that is no absolute path", "file:x.qvl", false, std::nullopt},
        {"a scheme of a digit", "1http://x/y.qvl", false, std::nullopt},
        {"an absolute path", "/d/file:///x.qvl", false, std::nullopt},
    };
    // By the cases, a scheme must begin with a letter; other schemes need '//' after the colon,
    // while file: needs an absolute path. Decoding drops the query and fragment, and it refuses
    // %2F in either case before decoding, so %25 followed by 2F stays a literal '%2F'.
    for (const auto& item : cases) {
        EXPECT_EQ(IsUri(item.given), item.uri) << item.name;
        EXPECT_EQ(LocalPathOfUri(item.given), item.local) << item.name;
    }
}

// The parser takes the arguments with the program name first; a refused address gives UsageError,
// an empty path, and a text that starts with the program name.
TEST(FileUri, TheCommandLineOpensAFileUriAndRefusesOtherAddresses) {
    const struct {
        const char* name;
        std::string argument;
        CommandLine::Action action;
        std::string path;
        const char* text;
    } cases[] = {
        {"a file URI", "file:///d/l%E9vel.qvl", CommandLine::Action::Run, "/d/l\xE9vel.qvl", ""},
        {"a path with a colon", "a:b.qvl", CommandLine::Action::Run, "a:b.qvl", ""},
        {"a relative path with a colon", "./x:y.qvl", CommandLine::Action::Run, "./x:y.qvl", ""},
        {"the web", "http://example.org/x.qvl", CommandLine::Action::UsageError, "",
         "gravlok-viewer: \"http://example.org/x.qvl\" is not a local file."},
        {"another host", "file://server/x.qvl", CommandLine::Action::UsageError, "",
         "gravlok-viewer: \"file://server/x.qvl\" is not a local file."},
        {"an encoded slash", "file:///d/sub%2fb.qvl", CommandLine::Action::UsageError, "",
         "gravlok-viewer: \"file:///d/sub%2fb.qvl\" holds an encoded '/'."},
    };
    for (const auto& item : cases) {
        const CommandLine command = ParseCommandLine({"gravlok-viewer", item.argument});
        EXPECT_EQ(command.action, item.action) << item.name;
        EXPECT_EQ(command.path, item.path) << item.name;
        EXPECT_EQ(command.text, QString::fromUtf8(item.text)) << item.name;
    }
}

}  // namespace
}  // namespace gravlok
