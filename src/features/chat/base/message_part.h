#pragma once

#include <QQmlParserStatus>

#include "features/chat/base/message_content_kind.h"

namespace ostrel {

class ProviderScope;

/// The base of the controllers behind the parts of a bubble. QML creates them, since rows come and go as the
/// list scrolls, and gives them one message after another as their row is reused.
class MessagePart : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(ostrel::MessageView view READ view WRITE setView NOTIFY viewChanged FINAL)

public:
    using QObject::QObject;

    const MessageView& view() const { return _view; }
    void setView(const MessageView& view);

signals:
    void viewChanged();
    /// Anything that the part shows may have changed, also by a change of language.
    void changed();

protected:
    /// The part's factory, called before any property is set or read.
    virtual void bind(ProviderScope&) {}
    /// Whether the part can show `view`. A part that is about to be replaced is offered its successor's too.
    virtual bool accepts(const MessageView&) const { return true; }
    /// `view()` is another message than before: all state is to be forgotten.
    virtual void restart() {}
    /// `view()` has changed in any way; after `restart`, if that is due.
    virtual void refresh() {}

    /// Changes with each `restart`, so that work for an earlier message can tell that it is outdated.
    int generation() const { return _generation; }
    /// Forgets all state as `restart` does, for a message that now shows something else in its place.
    void renew();

private:
    void classBegin() final;
    void componentComplete() final {}

    MessageView _view;
    int _generation = 0;
};

}  // namespace ostrel
