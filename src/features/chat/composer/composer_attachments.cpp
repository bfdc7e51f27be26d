/*
 * Brings files, pictures, locations and polls from the attach sheet, the clipboard or a drop to
 * the sender. A choice from the sheet and a pasted picture both pass through `sendPicked`, which
 * picks the sender's method by type; dropped files go there directly as a list. The sends are
 * detached, so nothing here waits for them. The room is looked up only after the awaited step,
 * just before sending, and without one nothing is sent.
 */
#include "features/chat/composer/composer_attachments.h"

#include <QBuffer>

#include "base/worker.h"
#include "core/overlays/overlays.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/composer/attach/attach_sheet.h"
#include "features/chat/composer/attach/attach_strings.h"
#include "features/chat/composer/attach/attachment_sender.h"
#include "features/chat/composer/attach/dropped_files.h"
#include "features/chat/composer/composer_field.h"
#include "matrix/rooms/room.h"
#include "platform/clipboard.h"

namespace ostrel {
namespace {

QByteArray encodePng(const QImage& image) {
    QBuffer buffer;
    if (!image.save(&buffer, "PNG")) throw Error("It cannot be written as a PNG file.");
    return buffer.data();
}

}  // namespace

ComposerAttachments::ComposerAttachments(const ChatController& chat, ComposerField& field, Services services)
    : _chat(chat), _field(field), _services(services) {
    // The field calls this in place of the editor's own paste, which could not send a picture.
    field.setPasteHandler([this] { paste(); });
}

Detached ComposerAttachments::attach(bool offerDictation) {
    const auto picked =
        co_await showAttachSheet(_services.overlays, _services.files, {.offerDictation = offerDictation});
    // Comes before the check, so the field regains focus even when nothing was picked.
    _field.focus();
    if (picked) sendPicked(*picked);
}

Detached ComposerAttachments::sendDroppedFiles(QList<QUrl> items) {
    if (items.isEmpty()) co_return;
    QList<DroppedFile> files = co_await readDroppedFiles(items);
    // The notice appears only if no item could be read; otherwise those that could are sent.
    if (files.isEmpty()) {
        _services.overlays.showInfoSnack(AttachStrings().cannotBeSent());
        co_return;
    }
    if (matrix::Room* room = _chat.room())
        _services.sender.sendAttachments(*room, std::move(files), this).detach();
}

void ComposerAttachments::paste() {
    const QImage image = _services.clipboard.image();
    // A picture wins when the clipboard offers both a picture and text.
    if (!image.isNull()) {
        pasteImage(image);
        return;
    }
    if (const QString text = _services.clipboard.text(); !text.isEmpty()) _field.insertAtCaret(text);
}

Detached ComposerAttachments::pasteImage(QImage image) {
    try {
        const QByteArray png = co_await runInBackground([image] { return encodePng(image); });
        sendPicked(PickedAttachment{.bytes = png, .name = "Pasted image.png", .isImage = true});
    } catch (const std::exception& error) {
        qDebug("Ostrel: could not read a clipboard image (%s)", error.what());
        // If the picture cannot be encoded, the paste falls back to the clipboard's text.
        _field.insertAtCaret(_services.clipboard.text());
    }
}

void ComposerAttachments::sendPicked(const AttachResult& picked) {
    matrix::Room* room = _chat.room();
    if (!room) return;
    if (const auto* attachment = std::get_if<PickedAttachment>(&picked)) {
        // `this` is the view that a confirmation depends on. Locations and polls are sent without
        // one.
        _services.sender.sendAttachment(*room, *attachment, this).detach();
    } else if (const auto* location = std::get_if<PickedLocation>(&picked)) {
        _services.sender.sendLocation(*room, *location).detach();
    } else if (const auto* poll = std::get_if<PollDraft>(&picked)) {
        _services.sender.sendPollDraft(*room, *poll).detach();
    } else {
        emit dictationPicked();
    }
}

}  // namespace ostrel
