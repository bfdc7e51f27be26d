#pragma once

#include "features/chat/base/message_view.h"

// What a single event says, whatever its room and its relations.
namespace ostrel {

/// Names a message across the replacement of its local echo: its transaction id, else its event id.
QString messageIdentity(const matrix::Event& event);

BubbleKind bubbleKindFor(const matrix::Event& event);

/// The text that stands for a message of that kind when it is quoted or copied.
QString plainBodyOf(const matrix::Event& event, BubbleKind kind);
/// The text as it was typed, without a reply quote.
QString rawBodyOf(const matrix::Event& event);
/// The HTML without a reply quote; empty when the message has none.
QString formattedBodyOf(const matrix::Event& event);
QString fileNameOf(const matrix::Event& event);
bool isVoiceMessage(const matrix::Event& event);

struct Coordinates {
    std::optional<double> latitude;
    std::optional<double> longitude;
};

Coordinates coordinatesOf(const matrix::Event& event);

/// Senders write whole numbers as integers, as reals and as texts.
std::optional<qint64> lenientInteger(JsonView value);

/// Whether `text` is one to three emoji and nothing else.
bool isEmojiOnly(const QString& text);
bool isGifInfo(JsonView info);
bool isLottieMime(const QString& mimetype);

}  // namespace ostrel
