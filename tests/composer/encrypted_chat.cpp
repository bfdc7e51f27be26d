/*
 * Builds the encrypted conversation that the composer tests run in, and reads the application's
 * side of it from outside. The constructor creates the room, lets the partner join and starts the
 * application behind the proxy. Sent messages are then found on the server through the partner's
 * account and decrypted by the peer, so a test sees what arrived and not what the screen claims. A
 * read position is kept between calls, so that successive reads move forward through the sent
 * events.
 */
#include "composer/encrypted_chat.h"

#include "features/chat/base/chat_controller.h"

namespace ostrel::test {
namespace {

void require(const char* expectation, const std::function<bool()>& condition) {
    if (!eventually(condition)) throw std::runtime_error(std::string("Waited in vain for ") + expectation);
}

// Searches depth first. A hidden item ends the search of its whole subtree, so a field on a page
// that is not showing is passed over.
QQuickItem* editorIn(QQuickItem& item) {
    if (!item.isVisible()) return nullptr;
    if (item.objectName() == "composer-field") return &item;
    for (QQuickItem* child : item.childItems()) {
        if (QQuickItem* editor = editorIn(*child)) return editor;
    }
    return nullptr;
}

}  // namespace

EncryptedChat::EncryptedChat(TestApp::Preparation prepare)
    : proxy({.upstream = sharedHomeserver()}),
      app({.via = proxy.url(), .prepare = std::move(prepare)}),
      partner(RawUser::create("robin")),
      peer(partner),
      room(app.user.createEncryptedRoom({partner.id})) {
    // The name is set and the room joined before the start, so the application finds the partner
    // in place when it first loads the room.
    partner.setDisplayName("Robin");
    peer.join(room);
    app.start();
    open();
}

void EncryptedChat::open() {
    app.openRoom(room);
    require("the focus in the message field", [this] {
        const QQuickItem* editor = editorIn(*app->window().contentItem());
        return editor && editor->hasActiveFocus() && chat().timeline();
    });
}

ChatController& EncryptedChat::chat() {
    return *holdChat(app.scope(), matrix::RoomId(room));  // the screen holds it too
}

QString EncryptedChat::fieldText() {
    const QQuickItem* editor = editorIn(*app->window().contentItem());
    if (!editor) throw std::runtime_error("No message field is shown");
    return editor->property("text").toString();
}

Json EncryptedChat::nextEvent() {
    QStringList ids;
    // The list is fetched anew at each poll, and the wait ends once it is longer than the number
    // already read. The first call needs one event, takes index 0 and leaves the position at 1.
    require("a sent event", [&] { return (ids = sentIds()).size() > _readCount; });
    const QString id = ids[_readCount++];
    return peer.read(room, id).set("event_id", id);
}

QByteArray EncryptedChat::fileOf(JsonView content) {
    const Json base64 = peer.call("readFile", Json::object({{"file", content["file"]}}));
    return QByteArray::fromBase64(base64.view().toString().toLatin1());
}

QString EncryptedChat::receive(const QString& body) {
    peer.knowDevice(app.user, app.client().deviceId());
    const QString id = peer.sendText(room, body);
    require("the peer's message", [&] {
        const auto view = chat().viewFor(matrix::EventId(id));
        return view && view->plainBody == body;
    });
    return id;
}

QStringList EncryptedChat::sentIds() const {
    const Json events = partner.events(room, "m.room.encrypted");
    QStringList ids;
    for (const JsonView event : events.view().elements()) {
        // The partner's own messages have the same encrypted type, so the sender tells the two
        // sides apart.
        if (event["sender"].toString() == app.user.id) ids.append(event["event_id"].toString());
    }
    return ids;
}

}  // namespace ostrel::test
