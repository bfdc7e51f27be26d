#pragma once

#include <QQmlEngine>

#include "base/provider.h"
#include "core/prefs/prefs_holder.h"

namespace ostrel {

class PreferenceStore;

/// The defaults for chats that begin. Each is stored as "ostrel.chat.<field>".
struct NewChatPrefs {
    Q_GADGET
    QML_VALUE_TYPE(newChatPrefs)
    Q_PROPERTY(bool encryptNewDirectChats MEMBER encryptNewDirectChats)
    Q_PROPERTY(bool encryptNewRooms MEMBER encryptNewRooms)
    Q_PROPERTY(bool autoAcceptBridgeInvites MEMBER autoAcceptBridgeInvites)

public:
    bool encryptNewDirectChats = false;
    bool encryptNewRooms = false;
    /// Invites from the bridges of the user's own server are joined without a tap.
    bool autoAcceptBridgeInvites = true;

    static NewChatPrefs read(const PreferenceStore& store);

    bool operator==(const NewChatPrefs&) const = default;
};

/// The current `NewChatPrefs`, following the store. In QML: `NewChatPrefsController.prefs.encryptNewRooms`.
/// Unlike the chat preferences, a setter writes its key also when it holds the value already; each tells how
/// its write ended (`PrefsHolder`).
class NewChatPrefsController : public PrefsHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ostrel::NewChatPrefs prefs READ prefs NOTIFY changed FINAL)

public:
    explicit NewChatPrefsController(PreferenceStore& store);
    static NewChatPrefsController* create(QQmlEngine* engine, QJSEngine*);

    const NewChatPrefs& prefs() const { return _prefs; }

    Q_INVOKABLE void setEncryptNewDirectChats(bool on);
    Q_INVOKABLE void setEncryptNewRooms(bool on);
    Q_INVOKABLE void setAutoAcceptBridgeInvites(bool on);

signals:
    void changed();

private:
    NewChatPrefs _prefs;
};

extern const Provider<NewChatPrefsController> newChatPrefsProvider;

}  // namespace ostrel
