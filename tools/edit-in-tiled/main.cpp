// gravlok-edit-in-tiled: opens maps in the Tiled map editor with the map format and our tiles
// loaded, through a Tiled project of the user's own; the file manager's "Edit in Tiled".

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "EditingProject.h"
#include "TiledTrust.h"

namespace {

constexpr int UsageError = 2;
constexpr int NotStarted = 127;  // as a shell says a command it cannot run

const char* const Usage = "Usage: gravlok-edit-in-tiled [--] [MAP...]\n";
const char* const Help =
    "Opens each MAP (a .qvl file) in the Tiled map editor with the map format and the tiles of\n"
    "the Gravlok viewer loaded. The maps open in a Tiled project of your own,\n"
    "gravlok-viewer/Gravlok.tiled-project in your data folder ($XDG_DATA_HOME, or\n"
    "~/.local/share), which loads the installed extension folder whatever Tiled's own\n"
    "extensions folder holds; Tiled is told to trust the project, so it asks no \"Enable\n"
    "Extensions\" first. Each start is a Tiled window of its own. Without a MAP, Tiled opens\n"
    "the project with the maps open when it last closed. After \"--\" every argument is a map.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

struct Arguments {
    std::vector<std::string> maps;  // absolute, as the bytes the names were given in
    int exitNow = -1;               // the exit status when there is nothing to start
};

Arguments Parse(int argc, char** argv) {
    Arguments arguments;
    bool namesOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!namesOnly && argument == "--") {
            namesOnly = true;
        } else if (!namesOnly && argument == "--help") {
            std::fputs(Usage, stdout);
            std::fputs(Help, stdout);
            arguments.exitNow = 0;
        } else if (!namesOnly && argument == "--version") {
            std::printf("gravlok-edit-in-tiled %s\n", GRAVLOK_VERSION);
            arguments.exitNow = 0;
        } else if (!namesOnly && argument.size() > 1 && argument.front() == '-') {
            std::fprintf(stderr, "gravlok-edit-in-tiled: unknown option %s\n%s", argv[i], Usage);
            arguments.exitNow = UsageError;
        } else {
            // Absolute, so that no name reads as one of Tiled's options.
            std::error_code error;
            const std::filesystem::path map = std::filesystem::absolute(argument, error);
            if (error) {
                std::fprintf(stderr, "gravlok-edit-in-tiled: %s: no current folder: %s\n", argv[i],
                             error.message().c_str());
                arguments.exitNow = 1;
            }
            arguments.maps.push_back(map.native());
        }
        if (arguments.exitNow >= 0) {
            break;
        }
    }
    return arguments;
}

// The extension as built, in the folder beside the program in a build tree, or as installed.
QString ExtensionFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path built = program.parent_path() / GRAVLOK_BUILT_EXTENSION;
    if (!error && std::filesystem::is_regular_file(built / "gravlok-qvl.js", error)) {
        return QFile::decodeName(QByteArray::fromStdString(built.native()));
    }
    return QStringLiteral(GRAVLOK_TILED_EXTENSION_DIR);
}

[[noreturn]] void StartTiled(const gravlok::EditingProject& project,
                             const std::vector<std::string>& maps) {
    const QByteArray projectFile = QFile::encodeName(project.projectFile);
    // A window of its own: a Tiled already running may have another project, or none, and
    // would be handed the maps.
    std::vector<const char*> command{"tiled", "--new-instance", projectFile.constData()};
    for (const std::string& map : maps) {
        command.push_back(map.c_str());
    }
    command.push_back(nullptr);
    ::execvp(command.front(), const_cast<char* const*>(command.data()));
    std::fprintf(stderr, "gravlok-edit-in-tiled: cannot start tiled: %s\n", std::strerror(errno));
    std::exit(NotStarted);
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = Parse(argc, argv);
    if (arguments.exitNow >= 0) {
        return arguments.exitNow;
    }
    const QString extension = ExtensionFolder();
    if (!QFile::exists(QDir(extension).filePath(QStringLiteral("gravlok-qvl.js")))) {
        std::fprintf(stderr, "gravlok-edit-in-tiled: the map format for Tiled is not in %s\n",
                     qPrintable(extension));
        return 1;
    }
    const gravlok::EditingProject project = gravlok::EditingProjectIn(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/gravlok-viewer"));
    try {
        gravlok::KeepEditingProject(project, extension, !arguments.maps.empty());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gravlok-edit-in-tiled: %s\n", error.what());
        return 1;
    }
    try {
        gravlok::TrustInTiled(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
                gravlok::TiledSettingsFile,
            project.projectFile);
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "gravlok-edit-in-tiled: %s; Tiled will ask to \"Enable Extensions\": press "
                     "it and open the maps again\n",
                     error.what());
    }
    StartTiled(project, arguments.maps);
}
