// qvl2png: map files to PNG pictures, drawn by the viewer's own frame code.

#include <unistd.h>

#include <QBuffer>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "ErrorText.h"
#include "Frame.h"
#include "IoError.h"
#include "MapCells.h"
#include "MapReader.h"
#include "OffscreenFrame.h"
#include "PicturePlan.h"
#include "ReplaceFile.h"

namespace {

constexpr int UsageError = 2;

const char* const Description =
    "Draws each map as the viewer shows it: the 64 x 45 tiles, 640 x 450 pixels on black,\n"
    "into NAME.png beside the map (or into DIR with -o). Each map is read into a fresh grid\n"
    "(tile 0 everywhere), as the viewer's first load does. With --overlay the picture also has\n"
    "the viewer's text: \"Fps: 0\" and \"Map: \" with the map's file name.\n"
    "A map that cannot be read gets the message the viewer's error box would show, after the\n"
    "map's name; the other maps are still drawn, and the exit status is 1 at the end.\n"
    "A picture is written whole or not at all, and a link at its name is replaced, not\n"
    "followed. Nothing is drawn, and the exit status is 2, when DIR cannot take the pictures,\n"
    "when a picture would replace one of the maps, or when two maps would share a picture\n"
    "(\"a.qvl\" and \"a.QVL\"; \"x/a.qvl\" and \"y/a.qvl\" with -o). Runs without a display.";

void PrintError(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Qt decodes arguments as UTF-8, which loses the bytes of a name that is not valid UTF-8. Each
// byte goes to the parser as the Latin-1 character of its value instead (the options are ASCII,
// so parsing is unchanged) and comes back as the same byte.
QStringList ArgumentsByteForByte(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLatin1(argv[i]));
    }
    return arguments;
}

std::string Bytes(const QString& argument) {
    return argument.toLatin1().toStdString();
}

std::string FailedBecause(int errorNumber) {
    return gravlok::ErrorText(gravlok::IoError::MessageFor(errorNumber));
}

// Makes a missing output directory, as a preview run into a fresh folder expects; the error
// line when the pictures cannot go there, else empty.
std::string PrepareOutputDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(directory, error);
    if (std::filesystem::is_directory(status)) {
        if (::access(directory.c_str(), W_OK | X_OK) != 0) {
            return directory.native() +
                   ": Cannot write into this directory: " + FailedBecause(errno);
        }
        return {};
    }
    if (std::filesystem::exists(status)) {
        return directory.native() + ": Not a directory.";
    }
    std::filesystem::create_directories(directory, error);
    if (error) {
        return directory.native() + ": Cannot make this directory: " + FailedBecause(error.value());
    }
    return {};
}

// Draws and writes one map; false, with the error line printed, when it cannot.
bool Render(gravlok::OffscreenFrame& frame, const gravlok::MapPicture& job, bool overlay) {
    gravlok::MapCells cells;
    try {
        gravlok::LoadMap(job.map, cells);
    } catch (const std::exception& error) {
        PrintError(job.map + ": " + gravlok::ErrorText(std::string(error.what())));
        return false;
    }
    gravlok::ComposeMap(frame.Picture, frame.Tiles, cells);
    if (overlay) {
        gravlok::DrawOverlay(frame.Picture, 0, job.map);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !frame.Picture.Image().save(&buffer, "PNG")) {
        PrintError(job.map + ": Cannot encode its picture.");
        return false;
    }
    try {
        gravlok::ReplaceFile(job.picture, std::string_view(png.constData(), png.size()));
    } catch (const gravlok::IoError& error) {
        PrintError(job.map + ": Cannot write " + job.picture.native() + ": " +
                   gravlok::ErrorText(std::string(error.what())));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Under a file-size limit a write then fails, and is cleaned up, instead of the signal
    // ending the tool with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A tool for scripts and build machines: no window, no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("qvl2png"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("MAP.qvl"), QStringLiteral("Map files to draw."),
                                 QStringLiteral("MAP.qvl..."));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the pictures into <DIR>, made when missing."), QStringLiteral("DIR"));
    const QCommandLineOption overlayOption(
        QStringLiteral("overlay"),
        QStringLiteral("Add the viewer's text lines (rate shown as 0)."));
    parser.addOption(outputOption);
    parser.addOption(overlayOption);
    // QGuiApplication has taken its own options (-platform and the like) out of argv.
    parser.process(ArgumentsByteForByte(argc, argv));

    std::vector<std::string> maps;
    for (const QString& map : parser.positionalArguments()) {
        maps.push_back(Bytes(map));
    }
    if (maps.empty()) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return UsageError;
    }
    const std::filesystem::path outputDirectory = Bytes(parser.value(outputOption));
    if (parser.isSet(outputOption) && outputDirectory.empty()) {
        PrintError("qvl2png: The output directory's name is empty.");
        return UsageError;
    }
    const std::vector<gravlok::MapPicture> plan = gravlok::PlanPictures(maps, outputDirectory);
    const std::vector<std::string> clashes = gravlok::PictureClashes(plan);
    for (const std::string& clash : clashes) {
        PrintError(clash);
    }
    if (!clashes.empty()) {
        return UsageError;
    }
    if (!outputDirectory.empty()) {
        if (const std::string error = PrepareOutputDirectory(outputDirectory); !error.empty()) {
            PrintError(error);
            return UsageError;
        }
    }

    std::optional<gravlok::OffscreenFrame> frame;
    try {
        frame.emplace();
    } catch (const std::exception& error) {
        PrintError("qvl2png: " + gravlok::ErrorText(std::string(error.what())));
        return 1;
    }

    bool allDrawn = true;
    for (const gravlok::MapPicture& job : plan) {
        allDrawn = Render(*frame, job, parser.isSet(overlayOption)) && allDrawn;
    }
    return allDrawn ? 0 : 1;
}
