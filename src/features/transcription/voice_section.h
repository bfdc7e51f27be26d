#pragma once

#include <QPointer>
#include <QQmlEngine>

#include "base/task.h"
#include "features/transcription/transcript.h"

namespace ostrel {

class ActiveClient;
class AiSettingsController;
class Overlays;
class ServerTranscriber;
class TranscriptionController;
class TranscriptStores;

/// What the voice block says about the active homeserver: asked once per account and run, apart from the
/// transcription controller's own memory of it.
class ShownServerOffer : public QObject {
    Q_OBJECT

public:
    struct Answer {
        QString host;
        ServerTranscriptionOffer offer;
    };

    ShownServerOffer(ActiveClient& active, const ServerTranscriber& server);

    /// None while asking, without an account, or after a failure that is no transcription failure.
    const std::optional<Answer>& answer() const { return _answer; }
    bool isAsking() const { return _asking; }
    /// Asks unless it has asked for the active account.
    void ensureAsked();

signals:
    void changed();

private:
    Detached ask(QString account);

    ActiveClient& _active;
    const ServerTranscriber& _server;
    QString _askedFor;
    std::optional<Answer> _answer;
    bool _asking = false;
};

/// The block "Voice messages" and "Speech recognition" of the AI settings page.
class VoiceSectionController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    /// 0 while not known.
    Q_PROPERTY(int storedCount MEMBER _storedCount NOTIFY changed FINAL)
    Q_PROPERTY(QString offerLine READ offerLine NOTIFY changed FINAL)
    Q_PROPERTY(QString providerLine READ providerLine NOTIFY changed FINAL)

public:
    struct Services {
        TranscriptionController& controller;
        TranscriptStores& stores;
        ShownServerOffer& offer;
        AiSettingsController& ai;
        Overlays& overlays;
    };

    explicit VoiceSectionController(Services services);

    QString offerLine() const;
    QString providerLine() const;

    /// Asks, and deletes every stored transcript.
    Q_INVOKABLE Detached clear();

signals:
    void changed();

private:
    void followStore();
    Detached count();

    Services _services;
    QPointer<QObject> _store;
    int _storedCount = 0;
    int _counting = 0;
};

extern const Provider<ShownServerOffer> shownServerOfferProvider;

}  // namespace ostrel
