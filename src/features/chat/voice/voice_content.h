#pragma once

#include "base/json.h"
#include "matrix/timeline/outbox.h"

namespace ostrel {

struct VoiceRecording;

/// The message got no event id: it was given up during an outage.
class VoiceNotSentException : public Error {
public:
    VoiceNotSentException() : Error(QStringLiteral("VoiceNotSentException")) {}
};

/// Fails with the outbox's error or with `VoiceNotSentException`.
Task<> sendVoiceMessage(matrix::Room& room, VoiceRecording recording, matrix::SendOptions options);

/// What makes a sound file a voice message.
Json buildVoiceContent(const VoiceRecording& recording);

/// The peak of each of `count` equal spans of `levels`, which are repeated if there are too few.
QList<double> peaksOf(const QList<double>& levels, qsizetype count);

/// Exactly 100 values from 0 to 1024.
QList<int> resampleWaveform(const QList<double>& levels);

/// Empty when the message has none.
QList<int> parseVoiceWaveform(JsonView content);

/// Scaled so that the largest value is 1.
QList<double> normalizeWaveform(const QList<int>& values);

std::optional<qint64> parseVoiceDurationMs(JsonView content);

}  // namespace ostrel
