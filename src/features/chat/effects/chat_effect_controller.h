#pragma once

#include <QPointer>
#include <QQuickItem>

#include "features/chat/effects/chat_effect.h"

namespace ostrel {

class Clock;

/// Decides when the effects of one timeline play: once per message, while it is fresh, when its row comes
/// into view.
class ChatEffectController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int durationMs READ durationMs NOTIFY played FINAL)

public:
    struct Offer {
        QString id;
        QString body;
        QString messageType;
        QDateTime sentAt;
        QQuickItem& row;
    };

    void offer(const Offer& offer);
    /// Forgets what `row` has offered, since rows are reused, unless it is the message `keptId`.
    void withdraw(const QQuickItem& row, const QString& keptId = {});
    void play(ChatEffect effect);

    /// The last one played.
    std::optional<ChatEffect> effect() const { return _effect; }
    int serial() const { return _serial; }
    int durationMs() const { return _effect ? static_cast<int>(durationOf(*_effect).count()) : 0; }

signals:
    void played();
    /// `position` is in the window.
    void burstRequested(QPointF position, const QString& emoji);

private:
    struct PendingEffect {
        QString id;
        ChatEffect effect;
        QDateTime sentAt;
        QPointer<QQuickItem> row;
    };

    void classBegin() override;
    void componentComplete() override {}
    void recheck();
    void check();

    Clock* _clock = nullptr;
    QList<PendingEffect> _pending;
    /// While anything is pending, each frame is followed by a check: rows move only with a frame.
    QMetaObject::Connection _frames;
    std::optional<ChatEffect> _effect;
    int _serial = 0;
};

}  // namespace ostrel
