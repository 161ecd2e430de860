/*
 * Builds the Tiled project and session texts as JSON and writes them beside the maps. The project
 * is written first, as a new file only. The session is then written unless one is already there.
 * Any other failure removes the project again, so no project is left without its session.
 */
#include "TiledProject.h"

#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstdio>

#include "IoError.h"

namespace gravlok {

std::string TiledProjectText(const std::filesystem::path& extensionsFolder) {
    // Paths as Tiled itself turns a file name into text and back.
    const QJsonObject project{
        {QStringLiteral("automappingRulesFile"), QString()},
        {QStringLiteral("commands"), QJsonArray()},
        {QStringLiteral("extensionsPath"),
         QFile::decodeName(QByteArray::fromStdString(extensionsFolder.native()))},
        {QStringLiteral("folders"), QJsonArray{QStringLiteral(".")}},
        {QStringLiteral("objectTypesFile"), QString()},
        {QStringLiteral("propertyTypes"), QJsonArray()},
    };
    return QJsonDocument(project).toJson().toStdString();
}

namespace {

// "x" creates the file or fails, so a file the designer has made their own stays.
void WriteNewFile(const std::filesystem::path& path, const std::string& text) {
    // "x" fails with EEXIST when anything is at the name, and "e" sets close-on-exec.
    std::FILE* file = std::fopen(path.c_str(), "wxe");
    if (file == nullptr) {
        throw IoError(errno);
    }
    int error = 0;
    // The text is flushed and synced before success counts. errno is kept from the first failing
    // step.
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0 ||
        ::fsync(::fileno(file)) != 0) {
        error = errno;
    }
    // A close failure is reported only when no earlier step failed.
    if (std::fclose(file) != 0 && error == 0) {
        error = errno;
    }
    // The partly written file is removed, so a failed write leaves nothing at the name.
    if (error != 0) {
        ::unlink(path.c_str());
        throw IoError(error);
    }
}

std::string TiledSessionText() {
    const QJsonObject session{
        {QStringLiteral("project"), QString::fromStdString(TiledProjectFileName)}};
    return QJsonDocument(session).toJson().toStdString();
}

}  // namespace

void WriteTiledProject(const std::filesystem::path& directory,
                       const std::filesystem::path& extensionsFolder) {
    const std::filesystem::path project = directory / TiledProjectFileName;
    WriteNewFile(project, TiledProjectText(extensionsFolder));
    // An existing session is kept as it is. Any other error undoes the project just written before
    // the error is rethrown.
    try {
        WriteNewFile(directory / TiledSessionFileName, TiledSessionText());
    } catch (const IoError& error) {
        if (error.ErrorNumber() != EEXIST) {
            ::unlink(project.c_str());
            throw;
        }
    }
}

}  // namespace gravlok
