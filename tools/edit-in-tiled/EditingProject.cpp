/*
 * Keeps the editing project's two JSON files, a Tiled project and the session beside it, in the
 * state the header describes, rewriting each file only when its content must change.
 * KeepEditingProject makes the folder, then fixes the project file, then the session file. Both go
 * through ReadObject, which turns a missing or unparseable file into an empty object, and
 * WriteObject, which replaces a file whole through QSaveFile so a failed write leaves the old file
 * in place. Paths stored inside either file are compared only after Resolved has made them
 * absolute against that file's own folder.
 */
#include "EditingProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <stdexcept>

namespace gravlok {

namespace {

const QString ProjectName = QStringLiteral("Gravlok");
const QString ExtensionsPath = QStringLiteral("extensionsPath");

std::runtime_error Failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// The JSON object a file holds; an empty one when the file is missing or holds none.
QJsonObject ReadObject(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw Failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    // Text that is not a JSON object also parses to an empty object here, which KeepProjectFile
    // then treats as a fresh project and overwrites.
    return QJsonDocument::fromJson(file.readAll()).object();
}

void WriteObject(const QString& path, const QJsonObject& object) {
    const QByteArray text = QJsonDocument(object).toJson();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw Failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
}

// A path in a project or session file as Tiled reads it: relative to the file's folder.
QString Resolved(const QString& file, const QString& path) {
    // An absolute path is kept as it is; "extensions" in /d/Gravlok.tiled-project becomes
    // /d/extensions.
    return QDir::cleanPath(QFileInfo(file).dir().absoluteFilePath(path));
}

// Tiled's own start for a project of no folders, commands or types.
QJsonObject NewProject() {
    return {
        {QStringLiteral("automappingRulesFile"), QString()},
        {QStringLiteral("commands"), QJsonArray()},
        {QStringLiteral("folders"), QJsonArray()},
        {QStringLiteral("objectTypesFile"), QString()},
        {QStringLiteral("propertyTypes"), QJsonArray()},
    };
}

void KeepProjectFile(const QString& path, const QString& extensionFolder) {
    QJsonObject project = ReadObject(path);
    const bool fresh = project.isEmpty();
    if (fresh) {
        project = NewProject();
    }
    // Tiled writes the path relative to the project, and reads a missing one as "extensions".
    const QString named = project.value(ExtensionsPath).toString(QStringLiteral("extensions"));
    // Example: a project at /d/Gravlok.tiled-project with no extensionsPath key and
    // extensionFolder /d/extensions resolve alike, so the file is not rewritten; a fresh project
    // is always written.
    if (!fresh && Resolved(path, named) == QDir::cleanPath(extensionFolder)) {
        return;
    }
    // The folder is stored absolute, as given, not relative to the project.
    project.insert(ExtensionsPath, extensionFolder);
    WriteObject(path, project);
}

void KeepSessionFile(const QString& path, const QString& projectFile, bool forgetOpenFiles) {
    QJsonObject session = ReadObject(path);
    const QJsonObject before = session;
    const QString project = QStringLiteral("project");
    if (Resolved(path, session.value(project).toString()) != projectFile) {
        // Only the file name is stored; it resolves back to projectFile when both paths come from
        // EditingProjectIn, which puts the two files in one folder.
        session.insert(project, QFileInfo(projectFile).fileName());
    }
    if (forgetOpenFiles) {
        session.remove(QStringLiteral("openFiles"));
        session.remove(QStringLiteral("activeFile"));
    }
    // A missing session file is written even when nothing in it changed.
    if (session != before || !QFileInfo::exists(path)) {
        WriteObject(path, session);
    }
}

}  // namespace

EditingProject EditingProjectIn(const QString& folder) {
    const QDir dir(folder);
    return {QDir::cleanPath(dir.absoluteFilePath(ProjectName + QStringLiteral(".tiled-project"))),
            QDir::cleanPath(dir.absoluteFilePath(ProjectName + QStringLiteral(".tiled-session")))};
}

void KeepEditingProject(const EditingProject& project, const QString& extensionFolder,
                        bool forgetOpenFiles) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(project.projectFile).path())) {
        throw Failure(
            QStringLiteral("cannot make the folder %1").arg(QFileInfo(project.projectFile).path()));
    }
    KeepProjectFile(project.projectFile, extensionFolder);
    KeepSessionFile(project.sessionFile, project.projectFile, forgetOpenFiles);
}

}  // namespace gravlok
