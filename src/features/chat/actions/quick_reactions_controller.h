#pragma once

#include <functional>
#include <optional>

#include <QQmlEngine>

#include "base/task.h"

namespace ostrel {

/// Lets the user choose an emoji; none when dismissed.
using EmojiPicker = std::function<Task<std::optional<QString>>()>;

/// The row of emoji above the actions of a message.
class QuickReactionsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QStringList emoji READ emoji CONSTANT FINAL)
    Q_PROPERTY(bool compact MEMBER _isCompact CONSTANT FINAL)
    Q_PROPERTY(bool canPick READ canPick CONSTANT FINAL)

public:
    QuickReactionsController(EmojiPicker pickEmoji, bool isCompact)
        : _pickEmoji(std::move(pickEmoji)), _isCompact(isCompact) {}

    QStringList emoji() const;
    bool canPick() const { return static_cast<bool>(_pickEmoji); }

    Q_INVOKABLE void react(const QString& emoji) { emit reacted(emoji); }
    Q_INVOKABLE Detached pick();

signals:
    void reacted(const QString& emoji);

private:
    EmojiPicker _pickEmoji;
    bool _isCompact;
};

}  // namespace ostrel
