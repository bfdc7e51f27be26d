/*
 * Reads, replaces and renames whole files, and turns a failure to do so into a FileError that
 * names the path.
 */
#include "base/files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace ostrel {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void fail(const char* action, const QFileDevice& file) {
    throw FileError(QStringLiteral("Could not %1 %2: %3")
                        .arg(QLatin1String(action), file.fileName(), file.errorString()));
}

}  // namespace

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail("open", file);
    QByteArray content = file.readAll();
    // readAll cannot report a failure itself, so this check tells a broken read from a short or
    // empty file.
    if (file.error() != QFileDevice::NoError) fail("read", file);
    return content;
}

void writeFileAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail("create", file);
    // Set while the temporary file is still empty, before the content goes in; commit then moves
    // that file over path.
    file.setPermissions(kOwnerOnly);
    // A short write skips the commit, and QSaveFile discards its temporary file, leaving the old
    // content in place.
    if (file.write(content) != content.size() || !file.commit()) fail("write", file);
}

QString ensureFolder(const QString& path) {
    if (QFileInfo(path).isDir()) return path;
    if (!QDir().mkpath(path)) throw FileError(QStringLiteral("Could not create the folder ") + path);
    // A folder cannot be entered without the execute bit, which kOwnerOnly lacks.
    QFile::setPermissions(path, kOwnerOnly | QFileDevice::ExeOwner);
    return path;
}

QString setFileAside(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    // If "a.db.damaged" is taken, "a.db.damaged-2" is tried next. Should another process take the
    // name after this loop, rename refuses to overwrite it and the call throws.
    for (int number = 2; QFile::exists(aside); ++number) {
        aside = path + QStringLiteral(".damaged-") + QString::number(number);
    }
    QFile file(path);
    if (!file.rename(aside)) fail("set aside", file);
    return aside;
}

}  // namespace ostrel
