/*
 * Declares the controller behind the AI settings page and the row type for its muted rooms. Its
 * properties fall into three groups with a signal each: typed fields, the status of a running or
 * finished operation, and values read straight from the services. The first two live in the
 * controller, while the third is computed at each read and so must be announced when the services
 * change.
 */
#pragma once

#include <map>
#include <memory>

#include <QQmlEngine>
#include <QVariantList>

#include "base/clock.h"
#include "base/task.h"
#include "core/ai/ai_settings.h"
#include "core/view/view.h"
#include "matrix/forward.h"

namespace ostrel {

class ChatPrefsController;
class Jobs;
class Launcher;
class Overlays;
class StyleLearning;

// Reaches QML as a number through tone(): busy is 0, success 1 and failure 2. Reordering the
// values changes what the view receives.
enum class AiStatusTone { busy, success, failure };

/// A muted room as the page lists it.
struct MutedRoomRow {
    Q_GADGET
    QML_VALUE_TYPE(mutedRoomRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)

public:
    QString id;
    QString name;

    // Compares id and name, so a renamed room makes a different row.
    bool operator==(const MutedRoomRow&) const = default;
};

/// The page "AI & voice messages". Its fields save half a second after the last keystroke, and at once when
/// the page closes; a typed key is tried before it is saved.
class AiSettingsPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY fieldsChanged)
    Q_PROPERTY(QString apiKey READ apiKey NOTIFY fieldsChanged)
    Q_PROPERTY(QString model READ model NOTIFY fieldsChanged)
    Q_PROPERTY(QString transcribeModel READ transcribeModel NOTIFY fieldsChanged)
    Q_PROPERTY(bool showKey READ showKey NOTIFY fieldsChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY statusChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(int tone READ tone NOTIFY statusChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY statusChanged)
    Q_PROPERTY(QString presetId READ presetId NOTIFY settingsChanged)
    Q_PROPERTY(QString defaultModel READ defaultModel NOTIFY settingsChanged)
    Q_PROPERTY(QString docsUrl READ docsUrl NOTIFY settingsChanged)
    Q_PROPERTY(QString hostNotice READ hostNotice NOTIFY settingsChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY settingsChanged)
    Q_PROPERTY(QList<ostrel::MutedRoomRow> mutedRooms READ mutedRooms NOTIFY settingsChanged)
    /// The block on voice messages, from transcription; empty while that has none.
    Q_PROPERTY(ostrel::View voiceSection READ voiceSection CONSTANT)

public:
    static constexpr Duration kSaveDelay = 500ms;

    // Apart from the view, these are references, so what they refer to must outlive the page. The
    // destructor still uses the settings.
    struct Services {
        AiSettingsController& settings;
        AiRoomMutesController& mutes;
        StyleLearning& style;
        ChatPrefsController& chatPrefs;
        Overlays& overlays;
        Jobs& jobs;
        Launcher& launcher;
        Clock& clock;
        matrix::Client& client;
        View voiceSection;
    };

    explicit AiSettingsPageController(Services services);

    View voiceSection() const { return _services.voiceSection; }
    // Starts the saves that are still waiting for their timer.
    ~AiSettingsPageController() override;

    QString baseUrl() const { return _baseUrl; }
    QString apiKey() const { return _apiKey; }
    QString model() const { return _model; }
    QString transcribeModel() const { return _transcribeModel; }
    bool showKey() const { return _showKey; }
    bool isBusy() const { return _busy; }
    QString status() const { return _status; }
    int tone() const { return static_cast<int>(_tone); }
    // False during an operation, even if a retry is recorded, so whoever changes _busy must emit
    // statusChanged.
    bool canRetry() const { return _retry != Operation::none && !_busy; }
    QString presetId() const { return _services.settings.presetId(); }
    // A suggestion from the preset, kept apart from the model field, which may be empty.
    QString defaultModel() const { return _services.settings.config().preset().defaultModel; }
    QString docsUrl() const { return _services.settings.config().preset().docsUrl; }
    /// Empty unless the base URL came from elsewhere and awaits confirmation.
    QString hostNotice() const;
    QString confirmLabel() const;
    // Built anew at each call, in the order in which the mutes list their rooms.
    QList<MutedRoomRow> mutedRooms() const;

    Q_INVOKABLE void editBaseUrl(const QString& text);
    Q_INVOKABLE void editApiKey(const QString& text);
    Q_INVOKABLE void editModel(const QString& text);
    Q_INVOKABLE void editTranscribeModel(const QString& text);
    Q_INVOKABLE void toggleKey();
    Q_INVOKABLE Detached saveApiKey();
    Q_INVOKABLE Detached clearApiKey();
    Q_INVOKABLE Detached applyPreset(QString id);
    Q_INVOKABLE Detached testConnection();
    Q_INVOKABLE Detached fetchModels();
    Q_INVOKABLE Detached retry();
    Q_INVOKABLE Detached forgetProvider();
    Q_INVOKABLE Detached confirmHost();
    Q_INVOKABLE void openDocs();
    /// As a job of the account, which says what it found whatever screen is open by then.
    Q_INVOKABLE void rebuildProfile();
    Q_INVOKABLE Detached clearProfile();
    Q_INVOKABLE void unmute(const QString& roomId);

signals:
    void fieldsChanged();
    void statusChanged();
    void settingsChanged();

private:
    // The fields that save themselves after a pause. The key is left out on purpose: it is stored
    // only on request.
    enum class Field { baseUrl, model, transcribeModel };
    // What retry() would run again; none means that there is nothing to repeat.
    enum class Operation { none, test, fetch };

    std::optional<QString> keyOverride() const;
    void persistLater(Field field);
    /// Saves what is typed but not yet saved.
    void savePending();
    // Takes the text by value, so it stays valid while the coroutine is suspended.
    Task<> save(Field field, QString text);
    void setStatus(QString text, AiStatusTone tone, Operation retry = Operation::none);
    void clearStatus();

    Services _services;
    QString _baseUrl;
    // Holds only what was typed here and is never filled from the settings. It is emptied once the
    // key has been saved or cleared.
    QString _apiKey;
    QString _model;
    QString _transcribeModel;
    bool _showKey = false;
    // Shared by the connection test and the model fetch; either one returns at once while it is
    // set.
    bool _busy = false;
    QString _status;
    AiStatusTone _tone = AiStatusTone::busy;
    Operation _retry = Operation::none;
    // An entry means that the field has an edit waiting to be saved. Erasing the entry gives up
    // that save.
    std::map<Field, std::unique_ptr<Timer>> _saveTimers;
};

}  // namespace ostrel
