#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

#include "FileUri.h"

namespace {

QString ProgramName(const QStringList& arguments) {
    return arguments.isEmpty() ? QCoreApplication::applicationName()
                               : QFileInfo(arguments.first()).fileName();
}

// The path as the bytes it was given, which text would change when they are no valid UTF-8. No
// option takes a value, so it is the argument that is no option, or the one after "--".
std::string PathGiven(const std::vector<std::string>& arguments) {
    bool optionsEnded = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            return argument;
        }
    }
    return {};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& given) {
    QStringList arguments;
    for (const std::string& argument : given) {
        arguments += QFile::decodeName(QByteArray::fromStdString(argument));
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the level maps (.qvl files) of the tile game Gravlok."));
    // Not the parser's own help option: that offers Qt's options too, which this program does
    // not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption newWindow(
        QStringLiteral("new-window"),
        QStringLiteral("Opens PATH in a viewer of its own, not in the one already running."));
    parser.addOption(newWindow);
    parser.addPositionalArgument(
        QStringLiteral("path"),
        QStringLiteral("A map to view, or a directory to open in the browser."),
        QStringLiteral("[PATH]"));

    const QString program = ProgramName(arguments);
    const auto usageError = [&](const QString& problem) {
        return CommandLine{CommandLine::Action::UsageError,
                           {},
                           QStringLiteral("%1: %2 Try '%1 --help'.").arg(program, problem)};
    };
    if (!parser.parse(arguments)) {
        return usageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        // The parser's own help names the program by the path it was started with.
        QString text = parser.helpText();
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                     QStringLiteral("Usage: ") + program);
        return {CommandLine::Action::ShowHelp, {}, text};
    }
    if (parser.isSet(version)) {
        return {CommandLine::Action::ShowVersion,
                {},
                program + u' ' + QCoreApplication::applicationVersion() + u'\n'};
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1) {
        return usageError(
            QStringLiteral("Give one map or directory at most, not %1.").arg(paths.size()));
    }
    const std::string path = PathGiven(given);
    // A path, or a file URI as a file manager or a script passes a file.
    if (const std::optional<std::string> local = IsUri(path) ? LocalPathOfUri(path) : path) {
        return {CommandLine::Action::Run, *local, {}, parser.isSet(newWindow)};
    }
    const QString why = QString::fromStdString(WhyNoLocalPath(path));
    return {CommandLine::Action::UsageError,
            {},
            QStringLiteral("%1: \"%2\" %3.").arg(program, paths.first(), why)};
}
