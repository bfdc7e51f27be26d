#pragma once

#include <map>

#include <QPointer>
#include <QQmlEngine>

#include "base/clock.h"
#include "base/keyed_list_model.h"
#include "core/l10n/catalogue.h"
#include "features/call/controller/call_media.h"
#include "features/call/controller/call_state.h"

namespace ostrel::call {

class CallController;

/// One participant's tile: the participant, with the names that its tiles show.
struct CallTileRow {
    Q_GADGET
    QML_VALUE_TYPE(callTileRow)
    Q_PROPERTY(QString identity READ identity CONSTANT)
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString screenName MEMBER screenName CONSTANT)
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl CONSTANT)
    Q_PROPERTY(bool isLocal READ isLocal CONSTANT)
    Q_PROPERTY(bool inMedia READ inMedia CONSTANT)
    Q_PROPERTY(bool muted READ muted CONSTANT)
    Q_PROPERTY(bool speaking READ speaking CONSTANT)
    Q_PROPERTY(double audioLevel READ audioLevel CONSTANT)
    Q_PROPERTY(bool camera READ camera CONSTANT)
    Q_PROPERTY(bool screen READ screen CONSTANT)
    Q_PROPERTY(bool undecryptable READ undecryptable CONSTANT)

public:
    CallParticipantView participant;
    QString name;        ///< "You" for the own tile.
    QString screenName;  ///< On the tile of the participant's shared screen.

    const QString& identity() const { return participant.identity; }
    QString userId() const { return participant.userId.toString(); }
    const QString& displayName() const { return participant.displayName; }
    const QUrl& avatarUrl() const { return participant.avatarUrl; }
    bool isLocal() const { return participant.isLocal; }
    bool inMedia() const { return participant.inMedia; }
    bool muted() const { return participant.muted; }
    bool speaking() const { return participant.speaking; }
    double audioLevel() const { return participant.audioLevel; }
    bool camera() const { return participant.camera; }
    bool screen() const { return participant.screen; }
    bool undecryptable() const { return participant.undecryptable; }

    const QString& key() const { return participant.identity; }
    bool operator==(const CallTileRow&) const = default;
};

CallTileRow tileRowOf(const CallParticipantView& participant, Strings strings);

/// The application's call as the views show it: the state of the one `CallController`, its status line
/// kept current each second while connected, and its participants as a list that changes by difference.
class CallView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString roomId READ roomId NOTIFY changed FINAL)
    Q_PROPERTY(bool active READ active NOTIFY changed FINAL)
    Q_PROPERTY(bool idle READ idle NOTIFY changed FINAL)
    Q_PROPERTY(bool ringingIncoming READ ringingIncoming NOTIFY changed FINAL)
    Q_PROPERTY(bool ringingOutgoing READ ringingOutgoing NOTIFY changed FINAL)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed FINAL)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY changed FINAL)
    Q_PROPERTY(bool ended READ ended NOTIFY changed FINAL)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString endReason READ endReason NOTIFY changed FINAL)
    Q_PROPERTY(bool video READ video NOTIFY changed FINAL)
    Q_PROPERTY(bool micOn READ micOn NOTIFY changed FINAL)
    Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY changed FINAL)
    Q_PROPERTY(bool screenSharing READ screenSharing NOTIFY changed FINAL)
    Q_PROPERTY(bool deafened READ deafened NOTIFY changed FINAL)
    Q_PROPERTY(bool encrypted READ encrypted NOTIFY changed FINAL)
    Q_PROPERTY(bool hasRemote READ hasRemote NOTIFY changed FINAL)
    Q_PROPERTY(QAbstractListModel* participants READ participants CONSTANT FINAL)
    /// The index of the first participant who shares a screen, or -1.
    Q_PROPERTY(int sharer READ sharer NOTIFY changed FINAL)

public:
    CallView(CallController& controller, Clock& clock, QObject* parent = nullptr);
    /// Its views' videos are no longer shown.
    ~CallView() override;

    const CallState& state() const { return _state; }
    QString roomId() const { return _state.roomId ? _state.roomId->toString() : QString(); }
    bool active() const { return isActive(_state.phase); }
    bool idle() const { return _state.phase == CallPhase::idle; }
    bool ringingIncoming() const { return _state.phase == CallPhase::ringingIncoming; }
    bool ringingOutgoing() const { return _state.phase == CallPhase::ringingOutgoing; }
    bool connecting() const { return _state.phase == CallPhase::connecting; }
    bool reconnecting() const { return _state.phase == CallPhase::reconnecting; }
    bool ended() const { return _state.phase == CallPhase::ended; }
    const QString& status() const { return _status; }
    QString endReason() const;
    bool video() const { return _state.video; }
    bool micOn() const { return _state.micOn; }
    bool cameraOn() const { return _state.cameraOn; }
    bool screenSharing() const { return _state.screenSharing; }
    bool deafened() const { return _state.deafened; }
    bool encrypted() const { return _state.encrypted; }
    bool hasRemote() const;
    QAbstractListModel* participants() { return &_participants; }
    int sharer() const;
    /// The newest picture of a participant's camera or shared screen; null without one.
    QImage videoFrame(const QString& identity, VideoKind kind) const;
    /// A view shows that video from now on, or no longer; only what some view shows is received.
    void showVideo(const VideoId& video, bool shown);

signals:
    void changed();
    void statusChanged();
    void videoFrameChanged(const QString& identity, ostrel::call::VideoKind kind);

private:
    void take(const CallState& state);
    void refreshStatus();

    CallController& _controller;
    Clock& _clock;
    CallState _state;
    QString _status;
    KeyedListModel<CallTileRow> _participants;
    /// What this object's views show, for the controller.
    std::map<VideoId, int> _shown;
    /// Null once the controller is gone, at the application's end.
    QPointer<CallController> _controllerAlive;
    Timer _tick;
};

}  // namespace ostrel::call
