/*
 * Keeps its own copies of the typed fields and carries them to the AI settings. An edit to the
 * base URL or a model starts a timer for that field, and whatever needs the stored values sooner
 * calls savePending() first. The connection test and the model fetch share one busy flag, so only
 * one of them runs at a time, and both report through setStatus(). Actions that replace a field
 * from elsewhere drop its timer, or older typed text would be saved over the new value.
 */
#include "features/ai/settings/ai_settings_page.h"

#include <QUrl>

#include "core/ai/style_learning.h"
#include "core/jobs/jobs.h"
#include "core/matrix/display_names.h"
#include "core/overlays/overlays.h"
#include "core/utils/describe_error.h"
#include "features/ai/ai_strings.h"
#include "features/ai/settings/model_picker.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "platform/launcher.h"
#include "views/ai.h"

namespace ostrel {
namespace {

/// Yields what the rebuild found. One that was overtaken by a clear or a change of account, or stopped,
/// says nothing.
Task<QString> rebuildStyle(Job& job, StyleLearning& style) {
    // The outcome is read from lastRebuild() once the refresh has finished, not from the awaited
    // call.
    co_await style.refresh(job.stopToken());
    const AiStrings texts;
    const StyleRebuild& rebuild = style.lastRebuild();
    switch (rebuild.outcome) {
        case StyleRebuild::Outcome::rebuilt: co_return texts.rebuilt(static_cast<int>(rebuild.samples));
        case StyleRebuild::Outcome::nothingFound: co_return texts.nothingToLearn();
        case StyleRebuild::Outcome::none:
        case StyleRebuild::Outcome::overtaken: break;
    }
    co_return QString();
}

}  // namespace

// The fields start as copies, so later changes in the settings do not overwrite what is being
// typed. With no base URL of its own configured, the field shows that of the preset. The key field
// starts blank even if a key is stored.
AiSettingsPageController::AiSettingsPageController(Services services) : _services(services) {
    const AiProviderConfig& config = _services.settings.config();
    _baseUrl = config.baseUrl.isEmpty() ? config.preset().baseUrl : config.baseUrl;
    _model = config.model;
    _transcribeModel = config.transcribeModel;
    connect(&_services.settings, &AiSettingsController::changed, this,
            &AiSettingsPageController::settingsChanged);
    // Muted rooms are announced by the same signal as the settings, because mutedRooms is read
    // afresh on settingsChanged.
    connect(&_services.mutes, &AiRoomMutesController::changed, this,
            &AiSettingsPageController::settingsChanged);
}

AiSettingsPageController::~AiSettingsPageController() {
    savePending();
}

QString AiSettingsPageController::hostNotice() const {
    if (!_services.settings.awaitsConfirmation()) return {};
    const QString bound = _services.settings.boundHost();
    // The dash stands in when no host has been bound yet.
    return AiStrings().hostChanged(_services.settings.host(), bound.isEmpty() ? u"—"_qs : bound);
}

QString AiSettingsPageController::confirmLabel() const {
    return AiStrings().useHost(_services.settings.host());
}

QList<MutedRoomRow> AiSettingsPageController::mutedRooms() const {
    QList<MutedRoomRow> rows;
    for (const QString& id : _services.mutes.rooms()) {
        const matrix::Room* room = _services.client.rooms().find(matrix::RoomId(id));
        // A room the client does not know is listed under its id, so it can still be unmuted.
        rows.append({id, room ? roomDisplayName(*room) : id});
    }
    return rows;
}

// The typed key without surrounding white space, or nothing if the field is blank. It lets a test
// or a fetch use a key that has not been saved.
std::optional<QString> AiSettingsPageController::keyOverride() const {
    const QString key = _apiKey.trimmed();
    return key.isEmpty() ? std::nullopt : std::optional(key);
}

void AiSettingsPageController::editBaseUrl(const QString& text) {
    if (!assign(_baseUrl, text)) return;
    emit fieldsChanged();
    persistLater(Field::baseUrl);
}

void AiSettingsPageController::editApiKey(const QString& text) {
    // No timer here: a key is stored only through saveApiKey().
    if (assign(_apiKey, text)) emit fieldsChanged();
}

void AiSettingsPageController::editModel(const QString& text) {
    if (!assign(_model, text)) return;
    emit fieldsChanged();
    persistLater(Field::model);
}

void AiSettingsPageController::editTranscribeModel(const QString& text) {
    if (!assign(_transcribeModel, text)) return;
    emit fieldsChanged();
    persistLater(Field::transcribeModel);
}

// Each field has its own timer, reused while it is pending, so typing in one field does not delay
// the save of another. With keystrokes at 0, 200 and 400 ms the save comes at 900 ms. The text is
// read when the timer fires, which makes it the latest one.
void AiSettingsPageController::persistLater(Field field) {
    auto& timer = _saveTimers[field];
    if (!timer) timer = std::make_unique<Timer>(_services.clock);
    timer->start(kSaveDelay, [this, field] {
        _saveTimers.erase(field);
        const QString text = field == Field::baseUrl ? _baseUrl
                             : field == Field::model ? _model
                                                     : _transcribeModel;
        save(field, text).detach();
    });
}

void AiSettingsPageController::savePending() {
    // Moved into a local, so the loop does not walk the member while the saves it starts are
    // running. The timers are destroyed on return, and a field without a timer has nothing to
    // save.
    const auto pending = std::move(_saveTimers);
    for (const auto& [field, timer] : pending) {
        const QString text = field == Field::baseUrl ? _baseUrl
                             : field == Field::model ? _model
                                                     : _transcribeModel;
        // Started on the settings, which outlive the page, so a page that closes keeps what was typed.
        switch (field) {
            case Field::baseUrl: _services.settings.setBaseUrl(text).detach(); break;
            case Field::model: _services.settings.setModel(text).detach(); break;
            case Field::transcribeModel: _services.settings.setTranscribeModel(text).detach(); break;
        }
    }
}

Task<> AiSettingsPageController::save(Field field, QString text) {
    switch (field) {
        case Field::baseUrl: co_await _services.settings.setBaseUrl(text); break;
        case Field::model: co_await _services.settings.setModel(text); break;
        case Field::transcribeModel: co_await _services.settings.setTranscribeModel(text); break;
    }
}

void AiSettingsPageController::toggleKey() {
    _showKey = !_showKey;
    emit fieldsChanged();
}

// Each new status also replaces the retry operation, so a caller that names none withdraws the
// earlier offer to retry.
void AiSettingsPageController::setStatus(QString text, AiStatusTone tone, Operation retry) {
    _status = std::move(text);
    _tone = tone;
    _retry = retry;
    emit statusChanged();
}

void AiSettingsPageController::clearStatus() {
    // The busy tone is merely the initial value here; whether work is running is told by _busy
    // alone.
    setStatus({}, AiStatusTone::busy);
}

void AiSettingsPageController::testConnection() {
    runTest().detach();
}

void AiSettingsPageController::fetchModels() {
    runFetch().detach();
}

// Does nothing unless the last status was a failure that named its operation.
void AiSettingsPageController::retry() {
    if (_retry == Operation::test) testConnection();
    if (_retry == Operation::fetch) fetchModels();
}

Task<> AiSettingsPageController::runTest() {
    if (_busy) co_return;
    // Set before the first status, so that the signal it emits already shows the page as busy.
    _busy = true;
    const AiStrings texts;
    setStatus(texts.contacting(), AiStatusTone::busy);
    // A base URL typed a moment ago is the one the user means to test.
    savePending();
    try {
        // The key and URL are passed from the fields, since the saves started above may not have
        // finished.
        const int count = co_await _services.settings.testConnection(keyOverride(), _baseUrl);
        setStatus(texts.connected(count), AiStatusTone::success);
    } catch (const std::exception& error) {
        setStatus(describeError(error), AiStatusTone::failure, Operation::test);
    }
    _busy = false;
    // A second signal is needed because the status was set while _busy was still true, when
    // canRetry is false even after a failure.
    emit statusChanged();
}

Task<> AiSettingsPageController::runFetch() {
    if (_busy) co_return;
    _busy = true;
    const AiStrings texts;
    setStatus(texts.fetching(), AiStatusTone::busy);
    savePending();
    std::vector<AiModel> models;
    try {
        models = co_await _services.settings.fetchModels(keyOverride(), _baseUrl);
    } catch (const std::exception& error) {
        // Cleared before the status is set, so the one signal from setStatus() covers both.
        _busy = false;
        setStatus(describeError(error), AiStatusTone::failure, Operation::fetch);
        co_return;
    }
    // The page stops being busy before the sheet opens, so it is not held up while the user
    // chooses.
    _busy = false;
    if (models.empty()) {
        // An empty list counts as a failure but offers no retry.
        setStatus(texts.noModels(), AiStatusTone::failure);
        co_return;
    }
    setStatus(texts.modelsAvailable(static_cast<int>(models.size())), AiStatusTone::success);
    // Held here as well as by the view, so the choice can be read after the sheet has closed. The
    // current model is trimmed so that it can match an id exactly.
    const auto picker = std::make_shared<ModelPickerController>(std::move(models), _model.trimmed());
    co_await _services.overlays.showOstrelSheet(View(views::ai::AiModelSheet, picker), texts.chooseModel());
    // Empty if the sheet was closed without a choice; the typed model then stays.
    if (const auto chosen = picker->chosen()) {
        // A pending save would otherwise store the model typed earlier over the chosen one.
        _saveTimers.erase(Field::model);
        _model = *chosen;
        emit fieldsChanged();
        co_await _services.settings.setModel(*chosen);
    }
}

void AiSettingsPageController::saveApiKey() {
    const QString key = _apiKey.trimmed();
    // A blank field is ignored, so saving cannot wipe a stored key; that takes clearApiKey().
    if (!key.isEmpty()) runSaveKey(key).detach();
}

Task<> AiSettingsPageController::runSaveKey(QString key) {
    // The key is bound to the base URL in the field, so that one must be saved first.
    savePending();
    if (co_await _services.overlays.runWithFeedback(this, _services.settings.setApiKey(key),
                                                    AiStrings().keySavedSnack())) {
        // The field is emptied only on success, so after a failure the user need not type the key
        // again. Hiding it anew keeps the next key from showing as it is typed.
        _apiKey.clear();
        _showKey = false;
        emit fieldsChanged();
    }
}

void AiSettingsPageController::clearApiKey() {
    runClearKey().detach();
}

Task<> AiSettingsPageController::runClearKey() {
    if (co_await _services.overlays.runWithFeedback(this, _services.settings.clearApiKey())) {
        _apiKey.clear();
        emit fieldsChanged();
    }
}

void AiSettingsPageController::forgetProvider() {
    runForget().detach();
}

Task<> AiSettingsPageController::runForget() {
    if (co_await _services.overlays.runWithFeedback(this, _services.settings.clearAll())) {
        // Drops saves still waiting, which would write old text back into the settings just
        // cleared.
        _saveTimers.clear();
        _baseUrl.clear();
        _model.clear();
        _apiKey.clear();
        emit fieldsChanged();
        clearStatus();
    }
}

void AiSettingsPageController::applyPreset(const QString& id) {
    runPreset(id).detach();
}

Task<> AiSettingsPageController::runPreset(QString id) {
    // Otherwise a URL typed just before would be saved over the one from the preset.
    _saveTimers.erase(Field::baseUrl);
    co_await _services.settings.setPreset(id);
    // Read back from the settings, because the preset decides the URL.
    _baseUrl = _services.settings.baseUrl();
    emit fieldsChanged();
    clearStatus();
}

void AiSettingsPageController::confirmHost() {
    _services.settings.confirmBaseUrl().detach();
}

void AiSettingsPageController::openDocs() {
    const QUrl url(docsUrl(), QUrl::StrictMode);
    // An empty address is invalid, and a relative one such as "docs/start" is valid but has no
    // scheme; neither is opened.
    if (!url.isValid() || url.scheme().isEmpty()) return;
    if (!_services.launcher.openUrl(url))
        _services.overlays.showErrorSnack(
            std::make_exception_ptr(Error(AiStrings().docsNotOpened(url.host()))));
}

void AiSettingsPageController::rebuildProfile() {
    // Captures the style service and not the page, since the job may still run after the page has
    // closed.
    _services.jobs.start(_services.client,
                         [&style = _services.style](Job& job) { return rebuildStyle(job, style); });
}

void AiSettingsPageController::clearProfile() {
    _services.style.clear().detach();
}

void AiSettingsPageController::unmute(const QString& roomId) {
    _services.mutes.setMuted(roomId, false);
}

}  // namespace ostrel
