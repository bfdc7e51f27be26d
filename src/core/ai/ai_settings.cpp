/*
 * Holds the AI provider settings, mirrored between preferences, the secure store and memory, and
 * hands out the API key only for the origin it is bound to. Preferences arrive through reload(),
 * at construction and on watched changes; the key arrives separately through loadKey(), whose task
 * is kept so that later callers can join it. The address and model setters change memory first,
 * then the preferences, and a new address also rebinds the key. Model listing and connection tests
 * pass through requireProvider() and buildProvider(), where the origin is checked. A second
 * controller keeps the sorted list of muted rooms.
 */
#include "core/ai/ai_settings.h"

#include <QUrl>

#include "base/http_client.h"
#include "base/observable.h"
#include "core/view/qml_scope.h"
#include "platform/preference_store.h"
#include "platform/secure_store.h"

namespace ostrel {
namespace {

// Shared start of the keys below; the settings controller watches this one string instead of each
// key.
constexpr QLatin1String kPrefix("ostrel.ai.");
constexpr QLatin1String kPresetKey("ostrel.ai.presetId");
constexpr QLatin1String kBaseUrlKey("ostrel.ai.baseUrl");
constexpr QLatin1String kModelKey("ostrel.ai.model");
constexpr QLatin1String kTranscribeModelKey("ostrel.ai.transcribeModel");
// Tells the constructor, without touching the secure store, whether there is a key worth reading.
constexpr QLatin1String kHasKeyKey("ostrel.ai.hasApiKey");
constexpr QLatin1String kMutedRoomsKey("ostrel.ai.mutedRooms");
// This entry and the next live in the secure store, not in the preferences, and belong together as
// a pair.
constexpr QLatin1String kSecretKey("ostrel.ai.apiKey");
constexpr QLatin1String kSecretOriginKey("ostrel.ai.apiKeyOrigin");

QString hostOf(const QString& origin) {
    return QUrl(origin).host();
}

AiException noProvider() {
    return {AiErrorKind::badRequest, &AiErrorsStrings::enterBaseUrlAndKey};
}

}  // namespace

const Provider<AiKeyStore> aiKeyStoreProvider([](ProviderScope& scope) {
    return std::make_shared<AiKeyStore>(scope.get(secureStoreProvider));
});

const Provider<HttpClient> aiHttpClientProvider([](ProviderScope& scope) {
    return std::make_shared<NetworkHttpClient>(scope.get(clockProvider));
});

const Provider<AiSettingsController> aiSettingsProvider([](ProviderScope& scope) {
    return std::make_shared<AiSettingsController>(scope.get(sharedPreferencesProvider),
                                                  scope.get(aiKeyStoreProvider),
                                                  scope.get(aiHttpClientProvider), scope.get(clockProvider));
});

const Provider<AiRoomMutesController> aiRoomMutesProvider([](ProviderScope& scope) {
    return std::make_shared<AiRoomMutesController>(scope.get(sharedPreferencesProvider));
});

// Needs keyLoaded because keyOrigin is still empty before the read, and any address would then
// seem to differ. Once loaded, an empty keyOrigin does count as different, so a key stored without
// an origin waits for the user too. An address that yields no origin leaves nothing to confirm.
bool AiProviderConfig::awaitsConfirmation() const {
    const QString origin = aiOriginOf(baseUrl);
    return hasApiKey && keyLoaded && !origin.isEmpty() && origin != keyOrigin;
}

// Stays false until the key has been read, even if the preference flag says there is one; the
// update at the end of loadKey() then turns it true.
bool AiProviderConfig::isConfigured() const {
    return !baseUrl.trimmed().isEmpty() && !model.trimmed().isEmpty() && hasApiKey && keyLoaded &&
           !awaitsConfirmation();
}

Task<std::optional<StoredAiKey>> AiKeyStore::read() {
    const auto key = co_await _secrets.read(kSecretKey);
    if (!key) co_return std::nullopt;
    const auto origin = co_await _secrets.read(kSecretOriginKey);
    // A missing origin becomes an empty string, which leaves the key bound to no address.
    co_return StoredAiKey{*key, origin.value_or(QString())};
}

Task<> AiKeyStore::write(StoredAiKey stored) {
    // The origin first: a key without one is bound to nothing and goes nowhere.
    co_await _secrets.write(kSecretOriginKey, stored.origin);
    co_await _secrets.write(kSecretKey, stored.key);
}

Task<> AiKeyStore::writeOrigin(QString origin) {
    co_await _secrets.write(kSecretOriginKey, origin);
}

Task<> AiKeyStore::remove() {
    // The key goes first: if the second removal fails, the leftover origin is harmless, as read()
    // reports no key without looking at it.
    co_await _secrets.remove(kSecretKey);
    co_await _secrets.remove(kSecretOriginKey);
}

AiSettingsController::AiSettingsController(PreferenceStore& prefs, AiKeyStore& keys, HttpClient& http,
                                           Clock& clock)
    : _prefs(prefs), _keys(keys), _http(http), _clock(clock) {
    // Must run before the hasApiKey test below, which relies on the flag it reads from the
    // preferences.
    reload();
    _prefs.watch(kPrefix, this, [this] { reload(); });
    if (_config.hasApiKey) _loading = loadKey();
}

AiSettingsController* AiSettingsController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, aiSettingsProvider);
}

QString AiSettingsController::host() const {
    return QUrl(normaliseBaseUrl(_config.baseUrl)).host();
}

QString AiSettingsController::boundHost() const {
    return hostOf(_config.keyOrigin);
}

QList<AiPresetChip> AiSettingsController::presets() const {
    QList<AiPresetChip> chips;
    for (const AiPreset& preset : aiPresets()) chips.append({preset.id, preset.label});
    return chips;
}

// Starts from a copy of the current config, so the key, its origin and keyLoaded survive and only
// the preference fields are replaced. The key is deliberately not rebound here: if a base URL of
// another origin comes in, keyOrigin stays as it was and awaitsConfirmation() turns true.
void AiSettingsController::reload() {
    AiProviderConfig config = _config;
    config.presetId = aiPresetById(_prefs.getString(kPresetKey).value_or(QString())).id;
    config.baseUrl = _prefs.getString(kBaseUrlKey).value_or(QString());
    config.model = _prefs.getString(kModelKey).value_or(QString());
    config.transcribeModel = _prefs.getString(kTranscribeModelKey).value_or(QString());
    config.hasApiKey = _prefs.getBool(kHasKeyKey).value_or(false);
    update(std::move(config));
}

// The one place where _config is replaced, so the value and its signal stay together. The signal
// is sent only when assign reports a change.
void AiSettingsController::update(AiProviderConfig config) {
    if (assign(_config, std::move(config))) emit changed();
}

Task<> AiSettingsController::loadKey() {
    std::optional<StoredAiKey> stored;
    try {
        stored = co_await _keys.read();
    } catch (const Error& error) {
        qWarning().noquote() << "Ostrel: keychain unavailable, keeping the saved AI key (" + error.message() +
                                    ")";
        // Leaves keyLoaded false and hasApiKey as it was, which is how readApiKey() knows that a
        // retry is due.
        co_return;
    }
    const bool found = stored && !stored->key.isEmpty();
    // Copied after the await, so that settings changed during the read are not overwritten with
    // older values.
    AiProviderConfig config = _config;
    config.apiKey = found ? std::optional(stored->key) : std::nullopt;
    config.keyOrigin = found ? stored->origin : QString();
    config.keyLoaded = true;
    config.hasApiKey = found;
    update(std::move(config));
    // The secure store outranks the flag: if the preferences promised a key that is not there, the
    // flag is corrected for the next start.
    if (!found) _prefs.setBool(kHasKeyKey, false);
}

Task<std::optional<QString>> AiSettingsController::readApiKey() {
    if (_config.apiKey && !_config.apiKey->isEmpty()) co_return _config.apiKey;
    if (!_config.hasApiKey) co_return std::nullopt;
    // A read that failed is tried again.
    if (!_loading || (_loading->isFinished() && !_config.keyLoaded)) _loading = loadKey();
    // Awaits a copy and leaves _loading in place for other callers to test and await.
    co_await Task<>(*_loading);
    // Checked again because loadKey() swallows a failed read, so a finished task does not mean
    // there is a key.
    if (_config.apiKey && !_config.apiKey->isEmpty()) co_return _config.apiKey;
    co_return std::nullopt;
}

// Compares origins rather than full texts, so rewording the address within one origin does not get
// round the confirmation, while an address of another origin is not held back here.
bool AiSettingsController::isUnconfirmed(const QString& baseUrl) const {
    return _config.awaitsConfirmation() && aiOriginOf(baseUrl) == aiOriginOf(_config.baseUrl);
}

Task<std::optional<AiProvider>> AiSettingsController::buildProvider(std::optional<QString> overrideApiKey,
                                                                    std::optional<QString> overrideBaseUrl) {
    const QString baseUrl = overrideBaseUrl.value_or(_config.baseUrl).trimmed();
    if (baseUrl.isEmpty()) co_return std::nullopt;
    // A blank typed key counts as none and falls through to the stored one.
    if (overrideApiKey && !overrideApiKey->trimmed().isEmpty()) {
        // Nor does a typed one go to that address before the user confirms it.
        if (isUnconfirmed(baseUrl)) co_return std::nullopt;
        co_return AiProvider(overrideApiKey->trimmed(), baseUrl, _http, _clock);
    }
    // Has to precede the origin check below, since loadKey() is what fills in keyOrigin; checked
    // earlier, it would still be empty and the key would be refused.
    const auto key = co_await readApiKey();
    if (!key || key->isEmpty()) co_return std::nullopt;
    // The stored key goes only where it was saved for, whatever the settings say now.
    if (aiOriginOf(baseUrl) != _config.keyOrigin) co_return std::nullopt;
    co_return AiProvider(*key, baseUrl, _http, _clock);
}

Task<> AiSettingsController::setApiKey(QString key) {
    key = key.trimmed();
    if (key.isEmpty()) {
        co_await clearApiKey();
        co_return;
    }
    // While the settings point to an address that came from elsewhere, a new key stays with the one chosen
    // here, as the old one did; it moves only once the user confirms.
    if (_loading && !_loading->isFinished()) co_await Task<>(*_loading);
    const QString origin = _config.awaitsConfirmation() ? _config.keyOrigin : aiOriginOf(_config.baseUrl);
    // A failure here ends the method, so the flag and the config go on describing the previous
    // key. For example, with a key bound to origin A and settings pointing to B, the new key is
    // stored with A.
    co_await _keys.write({key, origin});
    _prefs.setBool(kHasKeyKey, true);
    AiProviderConfig config = _config;
    config.apiKey = key;
    config.keyOrigin = origin;
    config.hasApiKey = true;
    config.keyLoaded = true;
    update(std::move(config));
}

Task<> AiSettingsController::clearApiKey() {
    co_await _keys.remove();
    _prefs.setBool(kHasKeyKey, false);
    AiProviderConfig config = _config;
    config.apiKey.reset();
    config.keyOrigin.clear();
    config.hasApiKey = false;
    // The absence of a key is now known, so this counts as loaded.
    config.keyLoaded = true;
    update(std::move(config));
}

Task<> AiSettingsController::bindKeyTo(QString baseUrl) {
    const QString origin = aiOriginOf(baseUrl);
    if (!_config.hasApiKey || origin.isEmpty() || origin == _config.keyOrigin) co_return;
    // A key that has not been read yet is bound when it is: its origin must not be lost to a failed read.
    // Only a read still under way is awaited, so that a binding is in force before the caller goes on.
    if (_loading && !_loading->isFinished()) co_await Task<>(*_loading);
    // The read failed, so the stored origin stays untouched and the new address will need
    // confirming once the key can be read.
    if (!_config.keyLoaded) co_return;
    AiProviderConfig config = _config;
    config.keyOrigin = origin;
    // The binding takes effect in memory before the slower store write. If that write fails, the
    // next start reads the old origin and asks for confirmation again.
    update(std::move(config));
    co_await _keys.writeOrigin(origin);
}

Task<> AiSettingsController::setPreset(QString presetId) {
    const AiPreset& preset = aiPresetById(presetId);
    if (preset.id == _config.presetId) co_return;
    AiProviderConfig config = _config;
    config.presetId = preset.id;
    // The custom preset brings no address of its own, so the current one is kept.
    if (preset.id != kCustomAiPreset) config.baseUrl = preset.baseUrl;
    // Copied out because config is moved away on the next line.
    const QString baseUrl = config.baseUrl;
    update(std::move(config));
    _prefs.setString(kPresetKey, preset.id);
    _prefs.setString(kBaseUrlKey, baseUrl);
    co_await bindKeyTo(baseUrl);
}

Task<> AiSettingsController::setBaseUrl(QString url) {
    url = url.trimmed();
    // Entering the same address again does not bind the key; only confirmBaseUrl() does that for
    // an address already in the settings.
    if (url == _config.baseUrl) co_return;
    AiProviderConfig config = _config;
    config.baseUrl = url;
    update(std::move(config));
    _prefs.setString(kBaseUrlKey, url);
    co_await bindKeyTo(url);
}

Task<> AiSettingsController::setModel(QString model) {
    model = model.trimmed();
    if (model == _config.model) co_return;
    AiProviderConfig config = _config;
    config.model = model;
    update(std::move(config));
    _prefs.setString(kModelKey, model);
}

Task<> AiSettingsController::setTranscribeModel(QString model) {
    model = model.trimmed();
    if (model == _config.transcribeModel) co_return;
    AiProviderConfig config = _config;
    config.transcribeModel = model;
    update(std::move(config));
    // An empty choice is stored as no entry, which reload() reads back as empty.
    if (model.isEmpty())
        _prefs.remove(kTranscribeModelKey);
    else
        _prefs.setString(kTranscribeModelKey, model);
}

// Once keyOrigin equals the address's origin, awaitsConfirmation() is false and the stored key may
// be used there.
Task<> AiSettingsController::confirmBaseUrl() {
    co_await bindKeyTo(_config.baseUrl);
}

Task<> AiSettingsController::clearAll() {
    // Comes first, so that a failing secure store leaves the preferences and the config untouched.
    // The muted rooms are not part of this reset.
    co_await _keys.remove();
    for (const QLatin1String key : {kPresetKey, kBaseUrlKey, kModelKey, kTranscribeModelKey, kHasKeyKey})
        _prefs.remove(key);
    update({.keyLoaded = true});
}

Task<AiProvider> AiSettingsController::requireProvider(std::optional<QString> key, QString baseUrl) {
    // Tested here as well as in buildProvider(), which returns the same empty result for each
    // refusal and could not tell the user to confirm the address.
    if (isUnconfirmed(baseUrl))
        throw AiException(AiErrorKind::badRequest, &AiErrorsStrings::confirmAddressFirst);
    auto provider = co_await buildProvider(std::move(key), baseUrl);
    if (!provider) throw noProvider();
    co_return std::move(*provider);
}

Task<std::vector<AiModel>> AiSettingsController::fetchModels(std::optional<QString> key, QString baseUrl) {
    // The provider is a local of this coroutine, so it stays alive until the request below has
    // finished.
    const AiProvider provider = co_await requireProvider(std::move(key), std::move(baseUrl));
    co_return co_await provider.listModels();
}

Task<int> AiSettingsController::testConnection(std::optional<QString> key, QString baseUrl) {
    const AiProvider provider = co_await requireProvider(std::move(key), std::move(baseUrl));
    co_return co_await provider.testConnection();
}

AiRoomMutesController::AiRoomMutesController(PreferenceStore& prefs) : _prefs(prefs) {
    reload();
    _prefs.watch(kMutedRoomsKey, this, [this] { reload(); });
}

AiRoomMutesController* AiRoomMutesController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, aiRoomMutesProvider);
}

// Drops blank and repeated entries and sorts the rest: b, blank, a, b becomes a, b. As setMuted()
// keeps the same order, equal sets of rooms compare as equal lists.
void AiRoomMutesController::reload() {
    QStringList rooms;
    for (const QString& room : _prefs.getStringList(kMutedRoomsKey).value_or(QStringList())) {
        if (!room.trimmed().isEmpty() && !rooms.contains(room)) rooms.append(room);
    }
    rooms.sort();
    if (assign(_rooms, rooms)) emit changed();
}

void AiRoomMutesController::setMuted(const QString& roomId, bool muted) {
    // Returns early when the room is already in the wanted state, which also prevents duplicates.
    if (roomId.isEmpty() || _rooms.contains(roomId) == muted) return;
    QStringList rooms = _rooms;
    if (muted)
        rooms.append(roomId);
    else
        rooms.removeAll(roomId);
    rooms.sort();
    // Set before the preferences are written, so a reload() caused by that write finds the same
    // list.
    _rooms = rooms;
    emit changed();
    if (rooms.isEmpty())
        _prefs.remove(kMutedRoomsKey);
    else
        _prefs.setStringList(kMutedRoomsKey, rooms);
}

}  // namespace ostrel
