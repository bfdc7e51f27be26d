#pragma once

#include <QQmlEngine>

#include "base/provider.h"

namespace ostrel {

class PreferenceStore;

/// How the user wants voice messages transcribed. Stored under "ostrel.transcription.", which travels to the
/// user's other devices.
struct TranscriptionPrefs {
    Q_GADGET
    QML_VALUE_TYPE(transcriptionPrefs)
    Q_PROPERTY(bool automatic MEMBER automatic)
    Q_PROPERTY(bool useServer MEMBER useServer)
    Q_PROPERTY(bool dictation MEMBER dictation)
    Q_PROPERTY(bool share MEMBER share)

public:
    /// A sent voice message is transcribed when shown, without asking (in encrypted rooms only when asked).
    bool automatic = true;
    /// The homeserver is asked first; else only the own AI service.
    bool useServer = true;
    /// The composer offers dictation while a service is there.
    bool dictation = true;
    /// Transcripts go to and come from the user's other devices.
    bool share = true;

    static TranscriptionPrefs read(const PreferenceStore& store);

    bool operator==(const TranscriptionPrefs&) const = default;
};

/// The current `TranscriptionPrefs`, following the store.
class TranscriptionPrefsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ostrel::TranscriptionPrefs prefs READ prefs NOTIFY changed FINAL)

public:
    explicit TranscriptionPrefsController(PreferenceStore& store);
    static TranscriptionPrefsController* create(QQmlEngine* engine, QJSEngine*);

    const TranscriptionPrefs& prefs() const { return _prefs; }

    Q_INVOKABLE void setAutomatic(bool on);
    Q_INVOKABLE void setUseServer(bool on);
    Q_INVOKABLE void setDictation(bool on);
    Q_INVOKABLE void setShare(bool on);

signals:
    void changed();

private:
    void set(const QString& key, bool on);

    PreferenceStore& _store;
    TranscriptionPrefs _prefs;
};

extern const Provider<TranscriptionPrefsController> transcriptionPrefsProvider;

}  // namespace ostrel
