#pragma once

#include "base/keyed_list_model.h"
#include "core/l10n/catalogue.h"
#include "features/chat/base/message_view.h"

namespace ostrel {

/// The user's choice after a tap on `answerId`.
QStringList nextSelection(const PollView& poll, const QString& answerId);

/// The number of voters, with whether the results are final or how many answers may be chosen.
QString pollFooter(const PollView& poll, Strings strings);

/// One answer of a poll as its row shows it.
struct PollOptionRow {
    Q_GADGET
    QML_VALUE_TYPE(pollOptionRow)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool showsResults MEMBER showsResults CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(qreal share MEMBER share CONSTANT)
    Q_PROPERTY(QString voters MEMBER voters CONSTANT)
    Q_PROPERTY(QStringList selectionOnTap MEMBER selectionOnTap CONSTANT)

public:
    int position = 0;
    QString text;
    bool selected = false;
    bool showsResults = false;
    int count = 0;
    qreal share = 0;
    QString voters;
    QStringList selectionOnTap;

    /// Not the answer's id, which a sender may repeat.
    int key() const { return position; }
    bool operator==(const PollOptionRow&) const = default;
};

/// What a `PollBubble` shows of the poll in `view`.
class PollDisplay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::MessageView view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* options READ options CONSTANT)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(bool mayEnd READ mayEnd NOTIFY changed)

public:
    explicit PollDisplay(QObject* parent = nullptr);

    const MessageView& view() const { return _view; }
    void setView(const MessageView& view);

    QString question() const { return _view.poll ? _view.poll->question : QString(); }
    QAbstractListModel* options() { return &_options; }
    QString footer() const { return _view.poll ? pollFooter(*_view.poll, Strings::current()) : QString(); }
    bool isOpen() const { return _view.poll && !_view.poll->ended; }
    bool mayEnd() const { return isOpen() && _view.isOwn; }

signals:
    void changed();

private:
    MessageView _view;
    KeyedListModel<PollOptionRow> _options;
};

}  // namespace ostrel
