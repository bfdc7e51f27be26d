#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "engine/rtc_library.h"
#include "engine/shared_picture.h"
#include "engine/sound_mixer.h"
#include "engine/test_sources.h"
#include "helper_protocol.pb.h"

namespace ostrel::media {

/// How much of a remote voice the library hands over at a time. Each frame costs an event, a handle and a
/// step of the mix whatever its length, and a call hears many voices: 20 ms frames halve that work of 10 ms
/// ones, for 10 ms more delay.
inline constexpr int kReceivedSoundFrameMs = 20;
inline constexpr int kReceivedSoundFrameSamples = kSampleRate / 1000 * kReceivedSoundFrameMs;

/// One participant's camera or screen share.
struct VideoId {
    std::string identity;
    bool screen = false;

    auto operator<=>(const VideoId&) const = default;
};

/// How to join a media room.
struct JoinOptions {
    std::string url;
    std::string token;
    bool encrypted = true;
    bool micOn = true;
    bool cameraOn = false;
    bool noiseSuppression = true;
    bool echoCancellation = true;
};

/// One call's room on the media server: what this device publishes, whom it receives, and the keys of its
/// frame encryption. It runs on one thread; library events are handed to it with `handle`.
///
/// In an encrypted room it receives no track that its publisher sends unencrypted, and shows that
/// participant as not encrypted: a peer that skipped encryption would otherwise be heard in the clear.
class MediaRoom {
public:
    /// Receives each event that the room reports to its user.
    using Emit = std::function<void(protocol::Event)>;
    /// Receives the outcome of a command: empty for success, else the error.
    using Done = std::function<void(const std::string& error)>;
    /// Runs work on the room's thread later; what devices report from their threads goes through it.
    using Post = std::function<void(std::function<void()>)>;

    /// Captures from `devices` and plays on them. With `sharesPictures` each video's newest picture is kept
    /// in shared memory, and each new one reported as `VideoFrame`.
    MediaRoom(RtcLibrary& library, Emit emit, Post post, devices::Devices& devices, bool sharesPictures);
    ~MediaRoom();

    void join(const JoinOptions& options, Done joined);
    /// Answers what waits with an error.
    void leave();

    /// Keys are kept until the room exists. Setting the own key also makes it the one that every own track
    /// encrypts with, from now on.
    void setKey(const std::string& identity, int index, const std::string& key);
    /// Each `done` gets the error of a device that did not open or a track that the media server refused;
    /// the microphone or camera is then off. Without `done`, such failures are reported as events.
    void setMicrophone(bool on, Done done = {});
    void setCamera(bool on, Done done = {});
    void setDeafened(bool deafened);
    /// The videos that the application's views show, the own ones among them. From now on only those are
    /// received, and the others paused at the media server: a video that nobody sees costs neither network
    /// nor decoding. Until the first call every video is received, for a program that has no views.
    void showVideos(std::set<VideoId> shown);
    /// Shares the source `id`, or stops sharing; `done` gets the error, if any, once the share is published.
    /// A share that ends by itself is reported as `ScreenShareEnded`.
    void setScreenShare(bool on, const std::string& id, Done done);
    /// Plays everyone on output `id` from now on (empty: the default output).
    void setOutput(const std::string& id);
    void sendData(const std::string& bytes, const std::vector<std::string>& destinations,
                  const std::string& topic);

    void handle(const proto::FfiEvent& event);

    /// What has been received from each participant so far.
    protocol::Reception reception() const;

private:
    struct Publication {
        std::uint64_t handle = 0;
        proto::TrackKind kind = proto::KIND_UNKNOWN;
        proto::TrackSource source = proto::SOURCE_UNKNOWN;
        bool encrypted = false;
        bool muted = false;
        std::uint64_t track = 0;   ///< Once subscribed.
        std::uint64_t stream = 0;  ///< While received.
        bool paused = false;       ///< The media server was asked to hold the video back.
    };
    struct Remote {
        std::uint64_t handle = 0;
        std::map<std::string, Publication> publications;  ///< By track id.
        bool unencrypted = false;
        /// In an encrypted room: the library decrypted its frames with the key it sent. Until then, and while
        /// its key is missing or fails, nothing of it is played or shown, since a frame that the library
        /// passes on undecrypted decodes to noise.
        bool decrypts = false;
        /// The library reported that its frames cannot be decrypted: no key at their index, or one that
        /// fails.
        bool undecryptable = false;
    };
    struct Received {
        int audioFrames = 0;
        int loudFrames = 0;
        std::int64_t crossings = 0;
        std::int16_t lastSample = 0;
        int videoFrames = 0;
        int width = 0;
        int height = 0;
        std::vector<Colour> bars;
        std::optional<std::int64_t> firstAudioMs, firstVideoMs;
        bool wasLoud = false;
        /// When each loud stretch began, in milliseconds of the monotonic clock; the latest 100.
        std::vector<std::int64_t> onsets;
        int dataPackets = 0;
    };
    struct Stream {
        std::string identity;
        proto::TrackKind kind = proto::KIND_UNKNOWN;
        bool screen = false;  ///< For video: a screen share, not a camera.
    };
    /// One own video: its source in the library, its track, and the capture that feeds it.
    struct OwnVideo {
        std::uint64_t source = 0;
        std::uint64_t track = 0;
        std::string trackId;  ///< Once published.
        std::unique_ptr<devices::Capture> capture;
    };
    class SoundPusher;
    struct Key {
        std::string identity;
        int index = 0;
        std::string bytes;
    };

    void connected(const proto::ConnectCallback::Result& result);
    void applyKey(const Key& key);
    void useOwnKeyIndex(const std::string& trackId);
    void publishMicrophone(Done done);
    /// Releases what a microphone that failed holds, so that the next `setMicrophone` tries afresh.
    void releaseMicrophone();
    void publishCamera(Done done);
    /// Empty when the camera opened, else why not.
    std::string openCameraCapture();
    /// A video source of that size, and its track; the capture is the caller's.
    OwnVideo newVideo(int width, int height, bool screencast, const char* name);
    void publishVideo(const OwnVideo& video, proto::TrackSource source, std::uint64_t bitrate, double fps,
                      Done done);
    /// Tells `done` of a failure of `device`, or the user when nobody waits.
    void fail(const Done& done, protocol::Device device, const std::string& error);
    void releaseVideo(OwnVideo& video);
    void shareEnded(const std::string& error);
    /// Opens the one stream on the output that everyone plays on, unless it is open or failed.
    void openPlayback();
    /// Plays a frame of the mix, and lets the echo canceller hear it.
    void play(const std::vector<std::int16_t>& mix);
    /// Ends the streams for which `gone` holds, and says so of their videos.
    void dropStreams(const std::function<bool(const Stream&)>& gone);
    /// Shows the own video's pictures under the own identity too; for the sink of a capture.
    devices::PictureSink withPreview(devices::PictureSink sink, bool screen);
    void endPreview(bool screen);
    void published(const proto::PublishTrackCallback& callback);
    void addRemote(const proto::OwnedParticipant& participant);
    void addPublication(const std::string& identity, const proto::OwnedTrackPublication& publication);
    void subscribed(const proto::TrackSubscribed& subscribed);
    void unsubscribed(const proto::TrackUnsubscribed& unsubscribed);
    bool shows(const VideoId& video) const { return !_shown || _shown->contains(video); }
    /// Receives a remote video while a view shows it, else holds it back; for a subscribed publication.
    void receiveVideo(const std::string& identity, Publication& publication);
    /// Ends the publication's stream, if any; a video's picture stays.
    void endStream(Publication& publication);
    /// Forgets the picture of a video that went off or away, and says so.
    void dropPicture(const VideoId& video);
    void roomEvent(const proto::RoomEvent& event);
    void audioFrame(const proto::AudioStreamEvent& event);
    /// Notes what a remote voice sent, 10 ms at a time.
    void listen(Received& received, std::span<const std::int16_t> samples);
    void videoFrame(const proto::VideoStreamEvent& event);
    void dataPacket(const proto::DataPacketReceived& packet);
    /// Whether the participant's decryption changed with the library's report.
    static bool decryptionChanged(Remote& remote, proto::EncryptionState state);
    /// In an encrypted room only what decrypts is played or shown.
    bool isPlayable(const std::string& identity) const;
    void deafen(const std::string& identity, Publication& publication);
    void emitConnection(protocol::Connection state);
    void emitParticipants();
    std::int64_t elapsedMs() const;

    RtcLibrary& _library;
    Emit _emit;
    Post _post;
    devices::Devices& _devices;
    bool _sharesPictures;
    JoinOptions _options;
    Done _joined;
    std::uint64_t _connectRequest = 0;
    std::uint64_t _room = 0;
    std::uint64_t _local = 0;
    std::string _identity;
    bool _left = false;
    bool _deafened = false;

    std::vector<Key> _pendingKeys;
    std::optional<Key> _ownKey;

    std::uint64_t _audioSource = 0;
    std::uint64_t _microphoneTrack = 0;
    std::unique_ptr<SoundPusher> _pusher;
    std::uint64_t _processing = 0;  ///< The audio processing of a voice, when there is one.
    SoundMixer _mixer{kReceivedSoundFrameSamples};
    std::unique_ptr<devices::Playback> _playback;  ///< Once someone is heard, if the output opened.
    std::unique_ptr<devices::Capture> _microphone;
    OwnVideo _camera, _screen;
    /// A publication in flight: which own track it is for, and who waits for it.
    struct PublishRequest {
        proto::TrackSource source = proto::SOURCE_UNKNOWN;
        std::uint64_t track = 0;
        Done done;
    };
    std::map<std::uint64_t, PublishRequest> _publishRequests;  ///< By request.
    std::map<std::string, proto::TrackSource> _ownTracks;      ///< Published, by track id.
    bool _micOn = false, _cameraOn = false;
    int _shareGeneration = 0;
    std::string _output;
    bool _outputFailed = false;
    std::map<std::uint64_t, std::unique_ptr<std::string>> _outgoing;  ///< Data being sent, by request.

    std::map<std::string, Remote> _remotes;  ///< By identity.
    std::set<std::string> _speaking;
    std::map<std::uint64_t, Stream> _streams;
    /// The newest picture of each remote video, while the video is on.
    std::map<VideoId, std::unique_ptr<SharedPicture>> _pictures;
    std::optional<std::set<VideoId>> _shown;  ///< None: every video.
    /// Whether the own camera's and screen's pictures are shown; read on the captures' threads.
    std::atomic<bool> _cameraPreviewShown = true, _screenPreviewShown = true;
    std::map<std::string, Received> _received;
    std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();
};

}  // namespace ostrel::media
