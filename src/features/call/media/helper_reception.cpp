/*
 * Turns the helper's protobuf report of received media into JSON, one object per participant under
 * its identity.
 */
#include "features/call/media/helper_reception.h"

#include "helper_protocol.pb.h"

namespace ostrel::call {
namespace {

Json receivedJson(const media::protocol::Received& received) {
    Json bars = Json::array();
    // Each colour is packed in one number, red in bits 16 to 23, green in 8 to 15, blue in 0 to 7:
    // 0xff8000 becomes [255, 128, 0].
    for (const std::uint32_t bar : received.bars())
        bars.append(Json::array({int(bar >> 16 & 0xff), int(bar >> 8 & 0xff), int(bar & 0xff)}));
    Json onsets = Json::array();
    for (const std::int64_t onset : received.onsets()) onsets.append(onset);
    Json entry = Json::object({{"audioFrames", received.audio_frames()},
                               {"loudFrames", received.loud_frames()},
                               {"hz", received.hz()},
                               {"videoFrames", received.video_frames()},
                               {"width", received.width()},
                               {"height", received.height()},
                               {"bars", std::move(bars)},
                               {"dataPackets", received.data_packets()},
                               {"onsets", std::move(onsets)}});
    // Set only when present, so a reader can tell "none yet" from a first frame at 0 ms.
    if (received.has_first_audio_ms()) entry.set("firstAudioMs", received.first_audio_ms());
    if (received.has_first_video_ms()) entry.set("firstVideoMs", received.first_video_ms());
    return entry;
}

}  // namespace

Json receptionJson(const media::protocol::Reception& reception) {
    // Starts as an object, so a report without participants gives {} and not null.
    Json all = Json::object();
    for (const auto& [identity, received] : reception.participants())
        all.set(QString::fromStdString(identity), receivedJson(received));
    return all;
}

}  // namespace ostrel::call
