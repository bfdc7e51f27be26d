/*
 * Declares the mention picker and the rows it shows. The picker listens to a field, keeps the
 * current query and the gathered members, and derives its rows from both; QML reads the rows and
 * hands one back to `pick()`.
 */
#pragma once

#include <QQmlEngine>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "features/chat/composer/mention_text.h"

namespace ostrel {

class ChatController;
class ComposerField;

struct MentionCandidate {
    Q_GADGET
    QML_VALUE_TYPE(mentionCandidate)
    Q_PROPERTY(QString userId READ key CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QUrl avatar MEMBER avatar CONSTANT)

public:
    matrix::Member member;
    QString name;
    QUrl avatar;

    // Rows are told apart by user id, since two members may share a name.
    QString key() const { return member.id.toString(); }
    bool operator==(const MentionCandidate&) const = default;
};

/// Offers the members who match the "@word" at the caret of a field.
class MentionPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* candidates READ candidates CONSTANT)

public:
    MentionPicker(const ChatController& chat, ComposerField& field);

    QAbstractListModel* candidates() { return &_candidates; }
    Q_INVOKABLE void pick(const ostrel::MentionCandidate& candidate);

private:
    void update();
    Detached gatherMembers();
    void rank();

    // The chat and the field are not owned and must outlive the picker.
    const ChatController& _chat;
    ComposerField& _field;
    // Empty while no "@word" ends at the caret. The change from empty to set is what starts the
    // gathering of members.
    std::optional<MentionQuery> _query;
    /// Gathered once per query, not per keystroke.
    QList<matrix::Member> _members;
    // `candidates()` hands out a pointer to this member, so it is valid only as long as the
    // picker.
    KeyedListModel<MentionCandidate> _candidates;
};

}  // namespace ostrel
