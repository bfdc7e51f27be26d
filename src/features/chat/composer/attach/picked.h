#pragma once

#include <optional>
#include <variant>

#include <QByteArray>
#include <QStringList>

#include "base/json.h"

// What can be added to a chat besides typed text.
namespace ostrel {

/// A file to send, whether it was picked, pasted or dropped.
struct PickedAttachment {
    QByteArray bytes;
    QString name;
    bool isImage = false;

    /// Reads the whole file, so call it on a worker. Throws `FileError`.
    static PickedAttachment read(const QString& path);

    bool operator==(const PickedAttachment&) const = default;
};

/// Whether a file of this name is previewed, captioned and scaled down as a picture.
bool hasImageExtension(const QString& name);

struct PickedLocation {
    double latitude = 0;
    double longitude = 0;

    /// None unless both are numbers with a decimal point. Their range is not checked.
    static std::optional<PickedLocation> parse(const QString& latitude, const QString& longitude);

    Json toMessageContent() const;
};

struct PollDraft {
    static constexpr int kMinAnswers = 2;
    static constexpr int kMaxAnswers = 10;

    QString question;
    QStringList answers;
    bool allowMultiple = false;

    /// Trimmed and without blank answers; none if too little is left for a poll.
    std::optional<PollDraft> tidied() const;
};

struct PickedDictation {};

using AttachResult = std::variant<PickedAttachment, PickedLocation, PollDraft, PickedDictation>;

}  // namespace ostrel
