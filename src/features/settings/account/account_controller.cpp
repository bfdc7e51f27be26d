/*
 * Shows the profile, presence and device of the user's account, and runs the actions that change,
 * export or delete it. Those that edit the profile or the presence share a pattern: ask, raise a
 * busy flag, run the request with feedback, have the cached value fetched anew, and lower the
 * flag. Exports of rooms run as jobs that may outlive the page, so they work on copies and reach
 * the page only through a guarded pointer. Deactivation first signs out of the bridges and then
 * has the user authenticate again.
 */
#include "features/settings/account/account_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/clock.h"
#include "base/files.h"
#include "core/export/export_strings.h"
#include "core/export/room_export.h"
#include "core/jobs/jobs.h"
#include "core/matrix/accounts.h"
#include "core/matrix/display_names.h"
#include "core/matrix/mxc_image.h"
#include "core/matrix/own_profile.h"
#include "core/overlays/overlays.h"
#include "core/ports/bridge_port.h"
#include "core/ports/room_files_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/sync/settings_sync_switch.h"
#include "features/settings/account/account_data_export.h"
#include "features/settings/account/account_dialogs.h"
#include "features/settings/account/account_strings.h"
#include "features/settings/account/own_password.h"
#include "features/settings/security/reauth/reauth.h"
#include "matrix/account/account.h"
#include "matrix/account/users.h"
#include "matrix/client.h"
#include "matrix/media/media.h"
#include "matrix/rooms/room.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/standard_folders.h"
#include "views/settings.h"

namespace ostrel {
namespace {

constexpr int kStatusMaxLength = 120;
const QStringList kPictureExtensions{"png", "jpg", "jpeg", "gif", "webp", "bmp"};

// Takes its arguments by value, because the coroutine still needs them after the call that started
// it has returned. `done` is passed through as the job's result.
Task<QString> exportChats(Job& job, QuickExport request, QString done) {
    // Ties the export to its job, so that stopping the job reaches the writer too.
    request.stop = job.stopToken();
    co_await runQuickExport(std::move(request));
    co_return done;
}

/// Yields the summary for the snack when the page that started it has gone; else the page shows it.
Task<QString> exportCommunication(Job& job, AllRoomsExport request, QPointer<AccountController> page) {
    // The language in which the export was started. It serves the first progress line and the
    // summary that is yielded without a page.
    const AccountStrings texts(request.strings);
    request.stop = job.stopToken();
    const int rooms = static_cast<int>(request.rooms.size());
    job.setProgress(0, texts.chatOf(0, rooms));
    const AllRoomsExportResult result = co_await writeAllRoomsExport(request, [&job](int done, int total) {
        // The dialog's line follows the window's language, whatever language the files are written in.
        job.setProgress(double(done) / total, AccountStrings().chatOf(done, total));
    });
    const QString summary = texts.exportedSummary(result.roomCount, result.messageCount, result.folder);
    // Asked only now, because the page may have gone during the long wait above.
    if (!page) co_return summary;
    // Hands over a function and not the finished text, so that the dialog can put the same numbers
    // into whichever language it asks for.
    page->showExportSummary([result](Strings strings) {
        return AccountStrings(strings).exportedSummary(result.roomCount, result.messageCount, result.folder);
    });
    co_return QString();
}

}  // namespace

QUrl dataAccessRequest(const QString& contactAddress, const QString& userId, Strings strings) {
    const AccountStrings texts(strings);
    // Encoded as a URI component is: all but letters, digits and -_.!~*'().
    const auto component = [](const QString& text) { return QUrl::toPercentEncoding(text, "!~*'()"); };
    // The parts are encoded one by one, so that a text cannot break out of its field: "a & b"
    // becomes "a%20%26%20b", and its ampersand does not start another one. The "@" of the address
    // was encoded along with the rest and is put back. fromEncoded() takes the result as it is,
    // without encoding the percent signs again.
    return QUrl::fromEncoded("mailto:" + component(contactAddress).replace("%40", "@") +
                             "?subject=" + component(texts.requestSubject(userId)) +
                             "&body=" + component(texts.requestBody(userId)));
}

AccountController::AccountController(Services services) : _services(std::move(services)) {
    connect(&_services.profile, &ObservableBase::changed, this, &AccountController::profileChanged);
    connect(_services.presence.get(), &ObservableBase::changed, this, &AccountController::presenceChanged);
    // Some texts are made here, in the language of the moment.
    connect(&Strings::installed(), &ObservableBase::changed, this, [this] {
        emit languageChanged();
        // statusText() falls back to a translated text when no status is set, so the presence has
        // to be read again as well.
        emit presenceChanged();
    });
    // May be null, and then hasGeneratedPassword() stays false.
    if (_services.generatedPassword)
        connect(_services.generatedPassword.get(), &ObservableBase::changed, this,
                &AccountController::generatedPasswordChanged);
}

QString AccountController::shownName() const {
    return ownDisplayName(_services.client, _services.profile.get());
}

QUrl AccountController::avatar() const {
    const auto& profile = _services.profile.get();
    return profile ? avatarSource(_services.client, profile->avatarUrl) : QUrl();
}

bool AccountController::hasAvatar() const {
    const auto& profile = _services.profile.get();
    // False while the profile has not been fetched, as well as for a profile without a picture.
    return profile && !profile->avatarUrl.isEmpty();
}

QString AccountController::userId() const {
    return _services.client.userId().toString();
}

QString AccountController::shownUserId() const {
    return userId().isEmpty() ? AccountStrings().notSignedIn() : userId();
}

QString AccountController::homeserver() const {
    const QString host = _services.client.homeserver().host();
    return host.isEmpty() ? AccountStrings().unknown() : host;
}

QString AccountController::deviceId() const {
    const QString& id = _services.client.deviceId();
    return id.isEmpty() ? AccountStrings().unknown() : id;
}

QString AccountController::statusText() const {
    const auto& presence = _services.presence->value();
    return presence && !presence->statusMessage.isEmpty() ? presence->statusMessage
                                                          : AccountStrings().notSet();
}

bool AccountController::hasGeneratedPassword() const {
    // An answer that is not known yet counts as no.
    return !userId().isEmpty() && _services.generatedPassword &&
           _services.generatedPassword->value().value_or(false);
}

bool AccountController::isOstrelAccount() const {
    // Qualified, because the plain name would find this method and not the function.
    return ostrel::isOstrelAccount(_services.client, _services.operatorServer);
}

bool AccountController::canExport() const {
    return _services.exportFormats.isInstalled();
}

// The prompt shared by the display name and the status. A cancelled dialog gives nullopt and an
// emptied field gives an empty text, so that callers can tell leaving a value alone from clearing
// it. Since the answer is trimmed, one made up of spaces counts as empty too.
Task<std::optional<QString>> AccountController::promptText(std::function<TextPromptOptions(Strings)> texts,
                                                           QString initial, int maxLength) {
    const auto answer = co_await _services.overlays.showTextPromptDialog([=](Strings strings) {
        TextPromptOptions options = texts(strings);
        options.initialValue = initial;
        options.maxLength = maxLength;
        options.allowEmpty = true;
        return options;
    });
    if (!answer) co_return std::nullopt;
    co_return answer->trimmed();
}

Detached AccountController::editDisplayName() {
    if (_nameBusy) co_return;
    const AccountStrings texts;
    const auto name = co_await promptText(
        [](Strings strings) {
            const AccountStrings texts(strings);
            return TextPromptOptions{.title = texts.displayName(), .hintText = texts.displayNameHint()};
        },
        shownName(), 0);
    // The user id is checked after the prompt, because the account may have been signed out while
    // it was open.
    if (!name || userId().isEmpty()) co_return;
    // Raised only for the request itself, so a cancelled prompt leaves no flag to lower.
    setBusy(_nameBusy, true);
    co_await _services.overlays.runWithFeedback(this, _services.client.account().setDisplayName(*name),
                                                texts.displayNameUpdated());
    // The page shows the fetched profile and not the typed name, so the cached one has to go
    // before the change can appear.
    _services.profile.invalidate();
    setBusy(_nameBusy, false);
}

Detached AccountController::editStatus() {
    if (_statusBusy) co_return;
    const AccountStrings texts;
    const auto& presence = _services.presence->value();
    const auto status = co_await promptText(
        [](Strings strings) {
            const AccountStrings texts(strings);
            return TextPromptOptions{.title = texts.statusTitle(), .hintText = texts.statusHint()};
        },
        presence ? presence->statusMessage : QString(), kStatusMaxLength);
    if (!status || userId().isEmpty()) co_return;
    setBusy(_statusBusy, true);
    // Matrix sets the state and the message together, so the present state is sent along to keep
    // it, or offline if none is known. It is read again here, because the value from before the
    // prompt may have been replaced in the meantime.
    const auto state =
        _services.presence->value() ? _services.presence->value()->state : matrix::PresenceState::offline;
    // An empty status is sent as no message at all, and the feedback then speaks of clearing.
    co_await _services.overlays.runWithFeedback(
        this,
        _services.client.users().setOwnPresence(state,
                                                status->isEmpty() ? std::nullopt : std::optional(*status)),
        status->isEmpty() ? texts.statusCleared() : texts.statusUpdated());
    _services.presence->invalidate();
    setBusy(_statusBusy, false);
}

Detached AccountController::pickAvatar() {
    if (_avatarBusy) co_return;
    const AccountStrings texts;
    QStringList paths;
    // The picker runs outside runWithFeedback(), so its errors are reported here. No flag has been
    // raised yet, so returning early is enough.
    try {
        paths = co_await _services.files.pickFiles({.title = texts.choosePicture(),
                                                    .filterLabel = texts.images(),
                                                    .extensions = kPictureExtensions});
    } catch (const std::exception&) {
        _services.overlays.showErrorSnack(std::current_exception());
        co_return;
    }
    // Nothing was picked, which is no error and needs no message.
    if (paths.isEmpty()) co_return;
    setBusy(_avatarBusy, true);
    co_await _services.overlays.runWithFeedback(this, setAvatar(paths.first()), texts.pictureUpdated());
    _services.profile.invalidate();
    setBusy(_avatarBusy, false);
}

Task<> AccountController::setAvatar(QString path) {
    QFile file(path);
    // Ends the task that pickAvatar() runs with feedback, before anything has been sent.
    if (!file.open(QIODevice::ReadOnly)) throw Error(file.errorString());
    const QByteArray bytes = file.readAll();
    // The upload comes first, because the profile stores only the address that it yields. If it
    // fails, the profile is not touched and the old picture stays.
    const QUrl url = co_await _services.client.media().upload(bytes, QFileInfo(path).fileName());
    co_await _services.client.account().setAvatar(url);
}

Detached AccountController::removeAvatar() {
    if (_avatarBusy) co_return;
    setBusy(_avatarBusy, true);
    // An empty address stands for no picture, which is also how hasAvatar() reads the profile.
    co_await _services.overlays.runWithFeedback(this, _services.client.account().setAvatar(QUrl()),
                                                AccountStrings().pictureRemoved());
    _services.profile.invalidate();
    setBusy(_avatarBusy, false);
}

void AccountController::copy(const QString& label, const QString& value) {
    _services.overlays.copyToClipboard(value, label);
}

Detached AccountController::showSetOwnPasswordDialog() {
    // Shared with the view, so that isSaved() can still be asked once the dialog has closed.
    const auto dialog = std::make_shared<SetOwnPasswordController>(
        userId(),
        [&passwords = _services.passwords, &client = _services.client](QString password) {
            return passwords.setOwnPassword(client, std::move(password));
        },
        _services.clipboard);
    co_await _services.overlays.showDialog(View(views::settings::SetOwnPasswordDialog, dialog));
    if (!dialog->isSaved()) co_return;
    // The row goes once the answer is known again.
    if (_services.generatedPassword) _services.generatedPassword->invalidate();
    _services.overlays.showInfoSnack(AccountStrings().passwordSaved());
}

Detached AccountController::exportAllChats() {
    const auto formats = co_await _services.exportFormats.pickExportFormats();
    if (!formats) co_return;
    // Taken once, so that the files and the closing message agree even if the app's language
    // changes during the export.
    const Strings strings = Strings::current();
    QuickExport request{.formats = *formats,
                        .folder = exportFolder(_services.chatPrefs.prefs(), _services.folders),
                        .now = _services.clock.now(),
                        .strings = strings};
    for (matrix::Room* room : exportableRooms(_services.client)) request.rooms.append(room);
    const QString done = AccountStrings(strings).allChatsExported();
    // The job gets copies of the request and the message but nothing of this page, so it can go on
    // after the page has closed.
    _services.jobs.start(_services.client,
                         [request, done](Job& job) { return exportChats(job, request, done); });
}

Detached AccountController::exportAllCommunication() {
    if (_exporting) co_return;
    const auto formats = co_await _services.exportFormats.pickExportFormats();
    if (!formats) co_return;
    const Strings strings = Strings::current();
    const QList<matrix::Room*> rooms = exportableRooms(_services.client);
    // Told at once, instead of starting a job and a progress dialog with nothing to do.
    if (rooms.isEmpty()) {
        _services.overlays.showErrorSnack(
            std::make_exception_ptr(ExportError(ExportStrings(strings).nothingToExport())));
        co_return;
    }
    AllRoomsExport request{.formats = *formats,
                           .folder = exportFolder(_services.chatPrefs.prefs(), _services.folders),
                           .clock = &_services.clock,
                           .strings = strings};
    for (matrix::Room* room : rooms) request.rooms.append(room);
    // Stays raised for as long as the job exists, not just for this method, and turns away a
    // second export until then.
    setBusy(_exporting, true);
    // The page goes along as a QPointer, which becomes null when the controller is destroyed.
    // Capturing `this` would leave the job with a dangling pointer if the page closed first.
    Job* job = _services.jobs.start(_services.client, [request, page = QPointer(this)](Job& job) {
        return exportCommunication(job, request, page);
    });
    // Waits for the end of the job object and not for a result, so that the flag falls however the
    // job ends. With `this` as the context, the connection goes if the page is destroyed first.
    connect(job, &QObject::destroyed, this, [this] { setBusy(_exporting, false); });
    // Not awaited, since neither the job nor the flag depends on when the dialog is closed.
    _services.overlays
        .showDialog(
            View(views::settings::ExportProgressDialog, std::make_shared<ExportProgressController>(*job)))
        .detach();
}

// exportCommunication() calls this without waiting, so the job can finish while the summary is
// still open. The function is taken by value, because it has to last as long as the dialog.
Detached AccountController::showExportSummary(std::function<QString(Strings)> summary) {
    co_await _services.overlays.showDialog(
        View(views::settings::ExportSummaryDialog, std::make_shared<ExportSummaryController>(summary)));
}

Detached AccountController::exportAccountData() {
    const auto saved = co_await _services.overlays.runWithFeedback(this, saveAccountData());
    // saveAccountData() yields false when no path was picked, and then there is nothing to
    // announce.
    if (saved && *saved) _services.overlays.showInfoSnack(AccountStrings().accountDataSaved());
}

Task<bool> AccountController::saveAccountData() {
    // One moment for both the document and the file name, however long the collecting and the
    // dialog take.
    const QDateTime now = _services.clock.now();
    // Collected before the user is asked for a path, so that if this fails, nobody has picked a
    // file in vain.
    const Json document = co_await collectAccountData(_services.client, _services.bridges, now);
    const auto path = co_await _services.files.pickSavePath(
        {.title = AccountStrings().downloadAccountData(),
         .initialPath = QDir(_services.folders.downloads).filePath(accountDataFileName(now)),
         .filterLabel = "JSON",
         .extensions = {"json"}});
    if (!path) co_return false;
    writeFileAtomically(*path, document.serializeIndented());
    co_return true;
}

void AccountController::requestDataAccess() {
    if (!hasContactAddress()) return;
    const QString& address = _services.dataProtectionEmail;
    // If no program takes the address, the message names it, so that the user can write in some
    // other way.
    if (!_services.launcher.openUrl(dataAccessRequest(address, userId(), Strings::current())))
        _services.overlays.showInfoSnack(AccountStrings().noMailApp(address));
}

Detached AccountController::deactivate() {
    if (_deactivating || userId().isEmpty()) co_return;
    const AccountStrings texts;
    const auto dialog = std::make_shared<DeactivateDialogController>(userId());
    co_await _services.overlays.showDialog(View(views::settings::DeactivateAccountDialog, dialog));
    // Without a choice the dialog was closed unconfirmed, and nothing has been changed up to here.
    if (!dialog->choice()) co_return;
    const auto messages =
        dialog->choice()->erase ? matrix::Account::Messages::erase : matrix::Account::Messages::keep;
    setBusy(_deactivating, true);
    try {
        // The bridges come first, because a deactivated Matrix account can no longer act, and
        // their connections could not be closed through it afterwards. If the answer is false, the
        // account is left as it is.
        if (co_await signOutOfBridges()) {
            // The request is handed over as a function, because Matrix may refuse it at first and
            // want it again with `auth` filled in. The choice about the messages is captured, so
            // it is the same each time.
            co_await _services.reauth.runWithReauth(
                _services.client, this,
                [](Strings strings) { return AccountStrings(strings).deactivationPassword(); },
                [&accounts = _services.accounts, &client = _services.client,
                 messages](std::optional<Json> auth) {
                    return accounts.deactivate(client, messages, std::move(auth));
                },
                [](Strings strings) { return AccountStrings(strings).confirmDeactivation(); });
        }
    } catch (const std::exception&) {
        _services.overlays.showErrorSnack(std::current_exception());
    }
    // Also reached after an error or a refusal, so that the user can try again.
    setBusy(_deactivating, false);
}

// Yields whether the deactivation may go on: true if the sign-out succeeded, else whatever the
// user answers when asked to delete the account anyway.
Task<bool> AccountController::signOutOfBridges() {
    const BridgeSignOut signOut = co_await _services.bridges.signOutOfBridges();
    if (signOut.succeeded()) co_return true;
    // `signOut` is captured by copy, so that the function does not depend on this coroutine's
    // variables.
    co_return co_await _services.overlays.showConfirmDialog([signOut](Strings strings) {
        const AccountStrings texts(strings);
        // Bridges that failed are named; without any, the failure is that the bridges were not known.
        const QString message = signOut.failedNetworks.isEmpty()
                                    ? texts.bridgesNotReachedMessage()
                                    : texts.connectionNotClosedMessage(signOut.failedNetworks.join(u", "));
        return ConfirmOptions{.title = texts.connectionNotClosed(),
                              .message = message,
                              .confirmLabel = texts.deleteAnyway(),
                              .destructive = true};
    });
}

void AccountController::setBusy(bool& flag, bool busy) {
    // One signal serves all the busy flags, and it is sent only when the flag really changes.
    if (assign(flag, busy)) emit busyChanged();
}

}  // namespace ostrel
