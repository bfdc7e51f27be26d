#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/task.h"
#include "core/view/view.h"
#include "matrix/ids.h"

namespace ostrel {

/// One composer as a later feature sees it: its room and its text.
class ComposerAccess {
public:
    virtual ~ComposerAccess() = default;
    virtual matrix::RoomId room() const = 0;
    virtual QString text() const = 0;
    /// Where the selection starts and ends; both are the caret while nothing is selected.
    virtual std::pair<qsizetype, qsizetype> selection() const = 0;
    /// Replaces the field's text, as the user's own edit.
    virtual void replaceText(const QString& text) = 0;
    /// Puts `text` where the cursor is, replacing the selection, and gives the field the focus.
    virtual void insertText(const QString& text) = 0;
};

/// Speech to text for one composer. It writes into the field itself.
class ComposerDictation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(bool idle READ isIdle NOTIFY changed)
    Q_PROPERTY(ostrel::View button READ button CONSTANT)

public:
    virtual bool isAvailable() const = 0;
    virtual bool isIdle() const = 0;
    /// What stands in the bar when that is wide enough, or while a dictation runs.
    virtual View button() const = 0;
    virtual void toggle() = 0;

signals:
    void changed();
};

/// Suggested replies for one composer.
class ComposerSuggestions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(ostrel::View chips READ chips CONSTANT)

public:
    virtual bool isAvailable() const = 0;
    /// What stands above the bar if the user wants suggestions without asking.
    virtual View chips() const = 0;
    /// Lets the user choose one in a sheet.
    Q_INVOKABLE virtual Detached suggest() = 0;
    /// The composer calls it when its text may have changed, since suggestions show only while it is empty.
    virtual void composerChanged() {}

signals:
    void changed();
    /// The text is to replace the field's.
    void chosen(const QString& text);
};

}  // namespace ostrel
