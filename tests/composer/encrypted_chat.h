#pragma once

#include "support/peer.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel {
class ChatController;
}

namespace ostrel::test {

/// The application behind a proxy, showing an encrypted room that it shares with an independent client.
class EncryptedChat {
public:
    explicit EncryptedChat(TestApp::Preparation prepare = {});

    /// Opens the room, and waits for its timeline and for the field to have the focus.
    void open();
    ChatController& chat();
    /// What the message field holds.
    QString fieldText();

    /// How many events the application's user has sent, as the server counts them.
    qsizetype sentCount() const { return sentIds().size(); }
    /// Waits for the next event that the application sends, and returns it as the peer reads it, with its
    /// "event_id".
    Json nextEvent();
    Json nextContent() { return nextEvent()["content"]; }
    /// The file of a message, as the peer decrypts it.
    QByteArray fileOf(JsonView content);
    /// Has the peer say something, and waits until the timeline has it. Returns the event id.
    QString receive(const QString& body);

    ScriptedServer proxy;
    SignedInApp app;
    const RawUser partner;
    Peer peer;
    const QString room;

private:
    QStringList sentIds() const;

    qsizetype _readCount = 0;
};

}  // namespace ostrel::test
