/*
 * Adds a project to Tiled's trusted list by editing the settings text line by line rather than
 * through QSettings, so every other line keeps its exact bytes. TrustInTiled locks the file and
 * reads it, then passes the text to WithTrustedProject. That function finds the last "[Scripting]"
 * header and the last EnabledProjects line under any such header. The file is written only when
 * edited text comes back.
 */
#include "TiledTrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <stdexcept>

#include "IniValue.h"

namespace gravlok {

namespace {

const QByteArray Section = "[Scripting]";
const QByteArray Key = "EnabledProjects";

std::runtime_error Failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

struct Line {
    qsizetype start;
    // The range leaves out the '\n'; a '\r' before it stays, and trimmed() removes it when lines
    // are matched.
    qsizetype end;  // before the line's end
};

// Text ending in '\n' gets no empty last line, and empty text gets no lines.
QList<Line> LinesOf(const QByteArray& text) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        lines.append({start, end});
        start = end + 1;
    }
    return lines;
}

QByteArray Entry(const QStringList& projects) {
    return Key + '=' + IniEscapedList(projects);
}

}  // namespace

std::optional<QByteArray> WithTrustedProject(const QByteArray& settings, const QString& project) {
    // Qt merges sections of one name, and the last of a key's lines wins.
    std::optional<Line> section;
    std::optional<Line> entry;
    bool inSection = false;
    for (const Line& line : LinesOf(settings)) {
        const QByteArray text = settings.sliced(line.start, line.end - line.start).trimmed();
        if (text.startsWith('[')) {
            inSection = text == Section;
            section = inSection ? line : section;
        } else if (inSection && text.startsWith(Key) &&
                   text.sliced(Key.size()).trimmed().startsWith('=')) {
            entry = line;
        }
    }
    QByteArray edited = settings;
    if (!section) {
        if (!edited.isEmpty() && !edited.endsWith('\n')) {
            edited += '\n';
        }
        // Example: "a=1" becomes "a=1\n\n[Scripting]\nEnabledProjects=<project>\n", with a blank
        // line between the two sections.
        return edited + (edited.isEmpty() ? "" : "\n") + Section + '\n' + Entry({project}) + '\n';
    }
    if (!entry) {
        // The entry goes right after the last header line, before that line's own '\n'.
        return edited.insert(section->end, '\n' + Entry({project}));
    }
    const QByteArray text = settings.sliced(entry->start, entry->end - entry->start);
    // The value starts after the first '=' of the line, leading spaces included; IniStringList
    // skips those.
    const std::optional<QStringList> projects = IniStringList(text.sliced(text.indexOf('=') + 1));
    if (!projects) {
        throw Failure(QStringLiteral("Tiled's list of trusted projects is not a list: %1")
                          .arg(QString::fromLatin1(text)));
    }
    // Matching ignores case, so a project already listed in another case is not added again.
    if (projects->contains(project, Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    QStringList trusted = *projects;
    trusted.append(project);
    // Only the entry line is replaced, and the existing items keep their order.
    return edited.replace(entry->start, entry->end - entry->start, Entry(trusted));
}

void TrustInTiled(const QString& path, const QString& project) {
    if (!QDir().mkpath(QFileInfo(path).path())) {
        throw Failure(QStringLiteral("cannot make the folder of %1").arg(path));
    }
    QLockFile lock(path + QStringLiteral(".lock"));
    // Waits up to 5000 ms; the lock is released when `lock` goes out of scope.
    if (!lock.tryLock(5000)) {
        throw Failure(QStringLiteral("cannot lock %1 (another program holds it)").arg(path));
    }
    QFile file(path);
    QByteArray settings;
    // A missing file reads as empty settings, which then get a new section.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            throw Failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        }
        settings = file.readAll();
        file.close();
    }
    const std::optional<QByteArray> edited = WithTrustedProject(settings, project);
    if (!edited) {
        return;
    }
    QSaveFile save(path);
    if (!save.open(QIODevice::WriteOnly) || save.write(*edited) != edited->size() ||
        !save.commit()) {
        throw Failure(QStringLiteral("cannot write %1: %2").arg(path, save.errorString()));
    }
}

}  // namespace gravlok
