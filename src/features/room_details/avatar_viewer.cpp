/*
 * Drives the full-window avatar viewer: which picture is shown, the tiles to choose from, and
 * saving. The tiles come from a shared AvatarHistory that may still be filling, so showHistory
 * rebuilds them on each of its changes and on a change of language. _current stays the picture in
 * use, while _shown follows the chosen tile and is what picture, placeholder and save work on.
 */
#include "features/room_details/avatar_viewer.h"

#include "base/observable.h"
#include "core/l10n/catalogue.h"
#include "core/matrix/mxc_image.h"
#include "core/overlays/overlays.h"
#include "core/utils/format.h"
#include "features/chat/media/attachment_files.h"
#include "features/room_details/avatar_history.h"
#include "features/room_details/room_details_strings.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/media/media.h"

namespace ostrel {
namespace {

bool isMxc(const QUrl& url) {
    return url.scheme() == u"mxc";
}

}  // namespace

// Forbidden and control characters each become "_" before trimming, so "a/b: c" as image/png gives
// "a_b_ c.png". A name left empty becomes "avatar", and any type not listed gets ".jpg".
QString avatarFileName(const QString& name, const QString& contentType) {
    static const QString kForbidden = QStringLiteral("<>:\"/\\|?*");
    QString base = name;
    for (QChar& c : base) {
        if (c.unicode() < 32 || kForbidden.contains(c)) c = u'_';
    }
    base = base.trimmed();
    if (base.isEmpty()) base = QStringLiteral("avatar");
    if (contentType == u"image/png") return base + ".png";
    if (contentType == u"image/webp") return base + ".webp";
    if (contentType == u"image/gif") return base + ".gif";
    return base + ".jpg";
}

AvatarViewerController::AvatarViewerController(Services services, Subject subject)
    : _services(services),
      _name(std::move(subject.name)),
      _current(std::move(subject.avatarUrl)),
      _seed(std::move(subject.seed)),
      _title(std::move(subject.title)),
      _shown(_current) {
    connect(_services.history.get(), &AvatarHistory::changed, this, &AvatarViewerController::showHistory);
    // The labels name days and "Current" in the window's language.
    connect(&Strings::installed(), &ObservableBase::changed, this, &AvatarViewerController::showHistory);
    connect(&Strings::installed(), &ObservableBase::changed, this, &AvatarViewerController::titleChanged);
    // The history is shared and may already be complete, in which case no further signal would
    // bring the tiles.
    showHistory();
}

QUrl AvatarViewerController::picture() const {
    return isMxc(_shown)
               ? mxcImageSource(_services.client, _shown, {.quality = MxcImageOptions::Quality::original})
               : QUrl();
}

QUrl AvatarViewerController::placeholder() const {
    return avatarSource(_services.client, _shown, MxcImageOptions::Quality::original);
}

bool AvatarViewerController::historyLoading() const {
    return !_services.history->isDone();
}

void AvatarViewerController::showHistory() {
    const RoomDetailsStrings texts;
    QList<AvatarTile> earlier;
    for (const PastAvatar& past : _services.history->pictures()) {
        // The current picture has its own leading tile, so it is left out of the earlier ones.
        if (past.url == _current) continue;
        earlier.append({past.url.toString(), avatarSource(_services.client, past.url),
                        formatMediumDate(past.firstSet.toLocalTime().date(), Strings::current())});
    }
    _tiles.clear();
    _hasEarlier = !earlier.isEmpty();
    // A subject without a picture still gets a leading tile when there are earlier ones, so that
    // the user can return to it. With neither, the list stays empty.
    if (!_current.isEmpty() || _hasEarlier)
        _tiles.append(
            {_current.toString(), avatarSource(_services.client, _current), texts.currentPicture()});
    _tiles += earlier;
    // Sent even if the tiles are unchanged, since historyLoading and noEarlierPictures are
    // announced by it too.
    emit historyChanged();
}

void AvatarViewerController::show(const QString& url) {
    const QUrl shown(url);
    if (shown == _shown) return;
    _shown = shown;
    emit shownChanged();
}

Detached AvatarViewerController::save() {
    // _saving keeps a second call from starting another download while one runs.
    if (_shown.isEmpty() || _saving) co_return;
    _saving = true;
    emit savingChanged();
    // The address is passed by value, so choosing another tile during the download does not change
    // what is saved.
    const QString message = co_await saveShown(_shown);
    _saving = false;
    emit savingChanged();
    _services.overlays.showInfoSnack(message);
}

Task<QString> AvatarViewerController::saveShown(QUrl url) {
    // Read before the download, so a folder changed meanwhile applies to the next save.
    const std::optional<QString> folder = _services.files.configuredDownloadFolder();
    if (!isMxc(url)) co_return RoomDetailsStrings().noDownloadAddress();
    matrix::MediaFile file;
    // A failed download is turned into the text of the snack instead of being thrown on, so save
    // still resets _saving.
    try {
        file = co_await _services.client.media().downloadFile(url);
    } catch (const matrix::MatrixError& error) {
        co_return QStringLiteral("HTTP %1").arg(error.status());
    } catch (const std::exception& error) {
        co_return QString::fromUtf8(error.what());
    }
    const SaveResult saved = co_await _services.files.saveBytes(
        file.bytes, avatarFileName(_name, file.contentType), folder, Strings::current());
    if (const auto* done = std::get_if<SaveSucceeded>(&saved))
        co_return RoomDetailsStrings().savedTo(done->path);
    // Relies on SaveFailed being the one other outcome; a further alternative would make std::get
    // throw.
    co_return std::get<SaveFailed>(saved).message;
}

}  // namespace ostrel
