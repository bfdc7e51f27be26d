#pragma once

#include <optional>

#include <QDateTime>
#include <QObject>

#include "base/json.h"
#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class TranscriptionController;
class TranscriptionPrefsController;
class TranscriptStores;

/// The room account data that holds the transcripts of an unencrypted room for the user's other devices.
inline constexpr QLatin1StringView kSharedTranscriptsType{"dev.ostrel.transcripts"};
/// The Olm-encrypted to-device message that carries one transcript of an encrypted room.
inline constexpr QLatin1StringView kTranscriptMessageType{"dev.ostrel.transcript"};
inline constexpr qsizetype kMaxSharedTranscriptLength = 20'000;
inline constexpr qsizetype kMaxSharedTranscriptsBytes = 48 * 1024;

/// A copy of the room's shared transcripts by event id; empty when there are none.
Json sharedTranscriptsOf(const matrix::Room& room);
/// The entry's text, when it is one that is not blank.
std::optional<QString> sharedTranscriptText(JsonView shared, const QString& eventId);
/// With the transcript as the newest entry, and the oldest dropped until the content fits its bytes.
Json withSharedTranscript(JsonView shared, const QString& eventId, const QString& text,
                          const QDateTime& time);

/// Offers a finished transcript to the user's other devices: in the room's account data, or for an
/// encrypted room by Olm to the own devices that may be encrypted for. Fails as the request does.
///
/// `written` is what this device wrote to the room's account data before, which the sync may not have
/// brought back yet; the answer is what it writes now (null when it writes nothing there).
Task<Json> shareTranscript(matrix::Client& client, QString eventId, QString roomId, QString text,
                           Json written = {});
/// Empties the shared transcripts of every room; stops at the first room that cannot be written.
Task<> clearSharedTranscripts(matrix::Client& client);

struct ReceivedTranscript {
    QString eventId;
    QString roomId;
    QString text;
};

/// The transcript of a message that came Olm-encrypted from another device of the own user that the
/// encryption knows and may encrypt to; none for anything else.
std::optional<ReceivedTranscript> receivedTranscript(const matrix::Client& client,
                                                     const matrix::ToDeviceEvent& event);

/// Takes the transcripts that the user's other devices send, for every account, as long as it lives.
class TranscriptSharing : public QObject {
public:
    TranscriptSharing(AccountsController& accounts, TranscriptStores& stores,
                      const TranscriptionPrefsController& prefs, TranscriptionController& controller);

private:
    Detached take(matrix::Client& client, ReceivedTranscript transcript);

    TranscriptStores& _stores;
    const TranscriptionPrefsController& _prefs;
    TranscriptionController& _controller;
};

extern const Provider<TranscriptSharing> transcriptSharingProvider;

}  // namespace ostrel
