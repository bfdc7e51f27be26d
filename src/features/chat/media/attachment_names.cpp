/*
 * Derives names and keys from the JSON content of a message, and judges names by their text and
 * first bytes. The name to write a file under comes from the first source that yields one: the
 * file name, a one-line body, then the MIME type. The key is a digest of where the file lies, so
 * two messages with the same file share it. Nothing here keeps state, so the calls need no order.
 */
#include "features/chat/media/attachment_names.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include "base/file_names.h"
#include "base/text.h"
#include "matrix/media/attachment.h"

namespace ostrel {
namespace {

constexpr qsizetype kMaxShownLength = 255;

QString lastPathSegment(QString path) {
    // Both kinds of slash count, and empty segments are skipped: "C:\pics\cat.png" gives
    // "cat.png", and "a/b/" gives "b".
    return path.replace(u'\\', u'/').section(u'/', -1, -1, QString::SectionSkipEmpty);
}

QString nameByType(JsonView content) {
    static const QRegularExpression kExtension(QStringLiteral(R"(\A[a-z0-9]{1,5}\z)"));
    const QString type =
        content["info"]["mimetype"].toString(content["file"]["mimetype"].toString()).toLower();
    // Parameters go first, then the main type: "image/png; x=1" becomes "png" and gives
    // "attachment.png". "image/svg+xml" leaves "svg+xml", whose plus sign does not match, so the
    // name is plain "attachment".
    const QString subtype = type.section(u';', 0, 0).section(u'/', -1);
    return subtype.contains(kExtension) ? "attachment." + subtype : QString("attachment");
}

}  // namespace

QString attachmentFileName(JsonView content) {
    const QString fileName = content["filename"].toString().trimmed();
    if (!fileName.isEmpty()) return safeFileName(lastPathSegment(fileName));
    const QString body = content["body"].toString();
    // A body with a line break reads as text rather than a name, so the type decides instead.
    if (!body.trimmed().isEmpty() && !body.contains(u'\n'))
        return safeFileName(lastPathSegment(body.trimmed()));
    return nameByType(content);
}

QString attachmentKey(JsonView content) {
    constexpr qsizetype kKeyLength = 32;
    const auto attachment = matrix::Attachment::of(content);
    if (!attachment) return {};
    QByteArray identity = attachment->mxc.toString().toUtf8();
    // The key itself must not become a name that others can read.
    if (attachment->encryptedFile)
        identity += '\n' + (*attachment->encryptedFile)["key"]["k"].toString().toUtf8();
    // SHA-256 has 64 hex digits, of which the first 32 (128 bits) are kept.
    return QString::fromLatin1(
        QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(kKeyLength));
}

QString numberedFileName(const QString& name, int copy) {
    if (copy == 0) return name;
    const QString extension = fileExtension(name);
    return name.chopped(extension.size()) + " (" + QString::number(copy) + ")" + extension;
}

bool isProgram(const QString& fileName, const QByteArray& start) {
    static const QStringList kExtensions =
        QStringLiteral(
            // Programs and installers
            "apk app appimage appinstaller application appref-ms appx appxbundle bin cab com cpl deb diagcab "
            "dll dmg drv "
            "elf exe flatpak flatpakref gadget jar jnlp msi msix msixbundle msp mst msu ocx out pif pkg rpm "
            "run scr snap "
            "sys xbap xll "
            // Scripts
            "ahk au3 bash bat chm cmd command csh fish hlp hta inf js jse ksh lua mjs msc php pl ps1 ps1xml "
            "ps2 ps2xml psc1 psc2 psd1 "
            "psm1 py pyc pyo pyw pyz pyzw rb reg sct sh tcl vb vbe vbs vsmacros wiz ws wsb wsc wsf wsh zsh "
            // Databases and sheets that run their own code or fetch from elsewhere as they open
            "accde ade adp iqy mde mdb slk "
            // Shortcuts that start or mount something else
            "desktop img iso library-ms lnk rdp scf search-ms searchconnector-ms settingcontent-ms shb shs "
            "theme "
            "themepack url vhd vhdx website")
            .split(u' ');
    // Unlike `fileExtension`, this also finds the one of ".exe", as Windows does.
    const QString extension = fileName.contains(u'.') ? fileName.section(u'.', -1).toLower() : QString();
    // The name or the bytes suffice: a "notes.txt" that begins with "#!" counts too. With the
    // default empty `start` the name alone decides. The desktop header is searched for anywhere in
    // `start`, since comment lines may stand before it.
    return kExtensions.contains(extension) || start.startsWith("#!") || start.startsWith("\177ELF") ||
           start.startsWith("MZ") || start.contains("[Desktop Entry]");
}

QString shownFileName(const QString& name) {
    // Cutting first bounds the work of the other two steps. A name of nothing but spaces and
    // direction controls comes out empty, for which callers put a general title.
    return truncated(name, kMaxShownLength).removeIf(isDirectionControl).simplified();
}

}  // namespace ostrel
