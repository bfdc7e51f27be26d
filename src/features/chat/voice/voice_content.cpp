/*
 * Translates between a voice recording and the content of the Matrix event that carries it. On
 * sending, the recorded levels are reduced to a waveform of fixed length and stored with duration
 * and size. On reading, the waveform and the duration are taken from content that another client
 * may have written, so odd values are skipped or limited. The waveform is then scaled for display.
 */
#include "features/chat/voice/voice_content.h"

#include <cmath>

#include "features/chat/voice/voice_recorder.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

constexpr char kVoiceBody[] = "Voice message";
constexpr char kVoiceFileName[] = "Voice message.ogg";
constexpr char kVoiceMimeType[] = "audio/ogg";
constexpr char kAudioKey[] = "org.matrix.msc1767.audio";
constexpr qsizetype kWaveformLength = 100;
constexpr int kWaveformPeak = 1024;

/// A sender may state any number.
int roundedCount(double number) {
    // The limits are applied first, because rounding a number too large for the result type gives
    // no defined value.
    return std::lround(std::clamp<double>(number, 0, std::numeric_limits<int>::max()));
}

}  // namespace

// The recording is taken by value so that it lives as long as the coroutine. The room is a
// reference and must outlive the task.
Task<> sendVoiceMessage(matrix::Room& room, VoiceRecording recording, matrix::SendOptions options) {
    matrix::OutgoingFile file{.name = kVoiceFileName,
                              .bytes = recording.bytes,
                              .mimeType = kVoiceMimeType,
                              .extraContent = buildVoiceContent(recording)};
    if (!co_await room.outbox().sendFile(std::move(file), std::move(options))) throw VoiceNotSentException();
}

// Duration and size are repeated under several keys from the same two values, so the copies agree
// whichever one a client reads.
Json buildVoiceContent(const VoiceRecording& recording) {
    const qint64 durationMs = recording.duration.count();
    const qsizetype size = recording.bytes.size();
    const Json waveform = Json::arrayOf(resampleWaveform(recording.levels));
    return Json::object({
        {"msgtype", "m.audio"},
        {"body", kVoiceBody},
        {"info", Json::object({{"duration", durationMs}, {"mimetype", kVoiceMimeType}, {"size", size}})},
        {"org.matrix.msc1767.text", kVoiceBody},
        {"org.matrix.msc1767.file",
         Json::object({{"name", kVoiceFileName}, {"mimetype", kVoiceMimeType}, {"size", size}})},
        {kAudioKey, Json::object({{"duration", durationMs}, {"waveform", waveform}})},
        {"org.matrix.msc3245.voice", Json::object()},
    });
}

// Takes the loudest level of each of `count` equal stretches, so short peaks survive. With 250
// levels and 100 peaks, peak 1 covers levels 2 to 4. No levels give all zeros.
QList<double> peaksOf(const QList<double>& levels, qsizetype count) {
    QList<double> peaks(count);
    if (levels.isEmpty()) return peaks;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype start = i * levels.size() / count;
        // With fewer levels than peaks a stretch could be empty, so it is widened to one level: of
        // 30 levels, peak 4 takes level 1.
        const qsizetype end = std::max(start + 1, (i + 1) * levels.size() / count);
        peaks[i] = std::clamp(*std::max_element(levels.begin() + start, levels.begin() + end), 0.0, 1.0);
    }
    return peaks;
}

QList<int> resampleWaveform(const QList<double>& levels) {
    QList<int> waveform;
    for (const double peak : peaksOf(levels, kWaveformLength))
        waveform.append(roundedCount(peak * kWaveformPeak));
    return waveform;
}

QList<int> parseVoiceWaveform(JsonView content) {
    QList<int> waveform;
    for (const JsonView entry : content[kAudioKey]["waveform"].elements()) {
        // Entries that are not numbers are left out, so the result may be shorter than the list in
        // the event.
        if (const auto number = entry.asDouble()) waveform.append(roundedCount(*number));
    }
    return waveform;
}

QList<double> normalizeWaveform(const QList<int>& values) {
    if (values.isEmpty()) return {};
    // The lower limit of 1 avoids a division by zero for a silent waveform. Otherwise the loudest
    // value becomes 1: 256 and 512 give 0.5 and 1.
    const double largest = std::max(1, std::ranges::max(values));
    QList<double> normalized;
    for (const int value : values) normalized.append(value / largest);
    return normalized;
}

// The first duration above zero wins, with `info` before the audio block. Larger numbers than an
// `int` holds are cut to its maximum.
std::optional<qint64> parseVoiceDurationMs(JsonView content) {
    for (const JsonView holder : {content["info"], content[kAudioKey]}) {
        if (const double duration = holder["duration"].toDouble(); duration > 0)
            return roundedCount(duration);
    }
    return std::nullopt;
}

}  // namespace ostrel
