#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "features/settings/notifications/push_toggles.h"
#include "matrix/forward.h"

namespace ostrel {

class Overlays;

/// The account's push rules as switches and keywords. What it shows is always what the server has accepted.
/// One change runs at a time, and a further one meanwhile is dropped.
class PushRulesEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed FINAL)
    Q_PROPERTY(bool canSetMaster READ canSetMaster NOTIFY changed FINAL)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed FINAL)
    Q_PROPERTY(bool master READ master NOTIFY changed FINAL)
    Q_PROPERTY(bool directMessages READ directMessages NOTIFY changed FINAL)
    Q_PROPERTY(bool mentions READ mentions NOTIFY changed FINAL)
    Q_PROPERTY(bool invites READ invites NOTIFY changed FINAL)
    Q_PROPERTY(bool sound READ sound NOTIFY changed FINAL)
    Q_PROPERTY(QStringList keywords READ keywords NOTIFY changed FINAL)

public:
    PushRulesEditor(matrix::PushRules& rules, Overlays& overlays);

    bool isLoaded() const;
    bool canSetMaster() const { return isLoaded() && !_busy; }
    /// Everything below the master switch.
    bool canEdit() const { return canSetMaster() && master(); }

    bool master() const { return !isMasterMuted(ruleSet()); }
    bool directMessages() const { return isToggleOn(PushToggle::directMessages, ruleSet()); }
    bool mentions() const { return isToggleOn(PushToggle::mentions, ruleSet()); }
    bool invites() const { return isToggleOn(PushToggle::invites, ruleSet()); }
    bool sound() const { return isSoundOn(ruleSet()); }
    QStringList keywords() const { return keywordsFrom(ruleSet()); }

    Q_INVOKABLE Detached setMaster(bool on);
    Q_INVOKABLE Detached setDirectMessages(bool on) { return setToggle(PushToggle::directMessages, on); }
    Q_INVOKABLE Detached setMentions(bool on) { return setToggle(PushToggle::mentions, on); }
    Q_INVOKABLE Detached setInvites(bool on) { return setToggle(PushToggle::invites, on); }
    Q_INVOKABLE Detached setSound(bool on);

    /// Adds `typed`, trimmed, unless it is listed already.
    Q_INVOKABLE void addKeyword(const QString& typed);
    Q_INVOKABLE Detached removeKeyword(QString keyword);

signals:
    void changed();
    /// The server did not take the keyword, so the field should offer it again.
    void keywordRefused(const QString& keyword);

private:
    matrix::PushRuleSet ruleSet() const;
    Detached setToggle(PushToggle toggle, bool on);
    Detached putKeyword(QString keyword);
    Task<bool> run(Task<> write);

    matrix::PushRules& _rules;
    Overlays& _overlays;
    bool _busy = false;
};

}  // namespace ostrel
