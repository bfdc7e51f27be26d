#pragma once

#include <optional>

#include <QQmlEngine>

#include "base/provider.h"
#include "base/task.h"
#include "core/ai/ai_presets.h"
#include "core/ai/ai_provider.h"

namespace ostrel {

class HttpClient;
class PreferenceStore;
class SecureStore;

/// The AI settings as one value. The key itself is only ever in memory and in the secure store.
struct AiProviderConfig {
    QString presetId = kCustomAiPreset;
    QString baseUrl;
    QString model;
    /// For voice messages; empty for none.
    QString transcribeModel;
    /// A key is in the secure store: the flag of this device's preferences.
    bool hasApiKey = false;
    std::optional<QString> apiKey;
    /// The secure store was read or written since the start.
    bool keyLoaded = false;
    /// The origin that the stored key was saved for on this device; empty while none is bound.
    QString keyOrigin;

    const AiPreset& preset() const { return aiPresetById(presetId); }
    /// The base URL's origin differs from the one the key is bound to, so the key stays here.
    bool awaitsConfirmation() const;
    /// Base URL and model set, a key stored, and the key bound to the base URL's origin.
    bool isConfigured() const;

    bool operator==(const AiProviderConfig&) const = default;
};

/// The key and the origin it may go to, in the secure store.
struct StoredAiKey {
    QString key;
    QString origin;
};

/// Where the key is kept. Fails when the secure store does.
class AiKeyStore {
public:
    explicit AiKeyStore(SecureStore& secrets) : _secrets(secrets) {}

    Task<std::optional<StoredAiKey>> read();
    Task<> write(StoredAiKey stored);
    Task<> writeOrigin(QString origin);
    Task<> remove();

private:
    SecureStore& _secrets;
};

/// Holds the AI configuration and builds providers from it. Settings that arrive from another device never
/// move the key to another host: the key is bound to the origin chosen on this device, and a base URL of
/// another origin is used only after the user confirms it here.
class AiSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString presetId READ presetId NOTIFY changed)
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY changed)
    Q_PROPERTY(QString model READ model NOTIFY changed)
    Q_PROPERTY(QString transcribeModel READ transcribeModel NOTIFY changed)
    Q_PROPERTY(bool hasApiKey READ hasApiKey NOTIFY changed)
    Q_PROPERTY(bool configured READ isConfigured NOTIFY changed)
    Q_PROPERTY(bool awaitsConfirmation READ awaitsConfirmation NOTIFY changed)
    /// The host of the base URL, and the one the key is bound to.
    Q_PROPERTY(QString host READ host NOTIFY changed)
    Q_PROPERTY(QString boundHost READ boundHost NOTIFY changed)
    Q_PROPERTY(QList<ostrel::AiPresetChip> presets READ presets CONSTANT)

public:
    AiSettingsController(PreferenceStore& prefs, AiKeyStore& keys, HttpClient& http, Clock& clock);
    static AiSettingsController* create(QQmlEngine* engine, QJSEngine*);

    const AiProviderConfig& config() const { return _config; }
    QString presetId() const { return _config.presetId; }
    QString baseUrl() const { return _config.baseUrl; }
    QString model() const { return _config.model; }
    QString transcribeModel() const { return _config.transcribeModel; }
    bool hasApiKey() const { return _config.hasApiKey; }
    bool isConfigured() const { return _config.isConfigured(); }
    bool awaitsConfirmation() const { return _config.awaitsConfirmation(); }
    QString host() const;
    QString boundHost() const;
    QList<AiPresetChip> presets() const;
    /// For QML: `setPreset`, unawaited.
    Q_INVOKABLE void choosePreset(const QString& id) { setPreset(id).detach(); }

    /// The stored key, read again from the secure store if it is not in memory.
    Task<std::optional<QString>> readApiKey();
    /// None without a base URL or key. The stored key goes only to its bound origin; a typed one anywhere but
    /// to an address from elsewhere that the user has not confirmed.
    Task<std::optional<AiProvider>> buildProvider(std::optional<QString> overrideApiKey = std::nullopt,
                                                  std::optional<QString> overrideBaseUrl = std::nullopt);

    /// A blank key removes the stored one. The key is bound to the current base URL's origin.
    Task<> setApiKey(QString key);
    Task<> clearApiKey();
    Task<> setPreset(QString presetId);
    Task<> setBaseUrl(QString url);
    Task<> setModel(QString model);
    Task<> setTranscribeModel(QString model);
    /// Binds the key to the base URL that arrived from elsewhere.
    Task<> confirmBaseUrl();
    Task<> clearAll();

    /// With the key being typed, or none for the stored one.
    Task<std::vector<AiModel>> fetchModels(std::optional<QString> key, QString baseUrl);
    Task<int> testConnection(std::optional<QString> key, QString baseUrl);

signals:
    void changed();

private:
    void reload();
    void update(AiProviderConfig config);
    Task<> loadKey();
    /// A base URL chosen on this device takes the key along.
    Task<> bindKeyTo(QString baseUrl);
    Task<AiProvider> requireProvider(std::optional<QString> key, QString baseUrl);
    /// The address came from elsewhere and awaits the user's confirmation here.
    bool isUnconfirmed(const QString& baseUrl) const;

    PreferenceStore& _prefs;
    AiKeyStore& _keys;
    HttpClient& _http;
    Clock& _clock;
    AiProviderConfig _config;
    std::optional<Task<>> _loading;
};

/// The rooms in which the user turned suggestions off. They travel with the settings.
class AiRoomMutesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList rooms READ rooms NOTIFY changed)

public:
    explicit AiRoomMutesController(PreferenceStore& prefs);
    static AiRoomMutesController* create(QQmlEngine* engine, QJSEngine*);

    /// In character-code order.
    QStringList rooms() const { return _rooms; }
    bool isMuted(const QString& roomId) const { return _rooms.contains(roomId); }
    Q_INVOKABLE void setMuted(const QString& roomId, bool muted);

signals:
    void changed();

private:
    void reload();

    PreferenceStore& _prefs;
    QStringList _rooms;
};

extern const Provider<AiKeyStore> aiKeyStoreProvider;
/// Apart from the other clients, so that AI requests never wait behind other traffic.
extern const Provider<HttpClient> aiHttpClientProvider;
extern const Provider<AiSettingsController> aiSettingsProvider;
extern const Provider<AiRoomMutesController> aiRoomMutesProvider;

}  // namespace ostrel
