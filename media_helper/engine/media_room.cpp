/*
 * Runs one call through the media library: joins a room, publishes the own microphone, camera and
 * screen, receives the other participants' tracks and reports what changes through `_emit`.
 * Requests go out through `call`; connecting, publishing and sending data are answered later by
 * events that `handle` matches by their async ids. Library objects are held as handle numbers,
 * where zero means none. Captures hand their sound and pictures over on their own threads, while
 * reports that a capture stopped go through `_post`. `join` starts the call, `connected` sets it
 * up, and after `leave` events are ignored.
 */
#include "engine/media_room.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <span>

namespace ostrel::media {
namespace {

// The library's own default, which every client of a call must share.
constexpr auto kRatchetSalt = "LKFrameEncryptionKey";
// Indexes run from 0 to 255; `setKey` drops a key outside that range.
constexpr int kKeyRingSize = 256;
constexpr int kLoudness = 2000;  // root mean square of a frame that holds more than noise
constexpr std::uint64_t kCameraBitrate = 1'700'000;
constexpr double kCameraFrameRate = 30;
// Asked of the camera, and used for the video source when the capture reports no size of its own.
constexpr int kCameraCaptureWidth = 1280;
constexpr int kCameraCaptureHeight = 720;
constexpr std::uint64_t kScreenBitrate = 2'500'000;
constexpr int kScreenFrameRate = 15;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

/// Hands a picture to a video source of the library, which copies it before the call returns.
void pushPicture(RtcLibrary& library, std::uint64_t source, const devices::PictureView& picture) {
    call(library, [&](proto::FfiRequest& request) {
        auto& capture = *request.mutable_capture_video_frame();
        capture.set_source_handle(source);
        capture.set_timestamp_us(0);
        capture.set_rotation(proto::VIDEO_ROTATION_0);
        auto& frame = *capture.mutable_buffer();
        frame.set_type(proto::RGBA);
        frame.set_width(std::uint32_t(picture.width));
        frame.set_height(std::uint32_t(picture.height));
        // Rows must lie without gaps, four bytes to a pixel: a width of 1280 makes a stride of
        // 5120.
        frame.set_stride(std::uint32_t(picture.width) * 4);
        frame.set_data_ptr(reinterpret_cast<std::uint64_t>(picture.rgba.data()));
    });
}

protocol::EncryptionState encryptionStateOf(proto::EncryptionState state) {
    switch (state) {
        case proto::NEW: return protocol::ENCRYPTION_NEW;
        case proto::OK: return protocol::ENCRYPTION_OK;
        case proto::ENCRYPTION_FAILED: return protocol::ENCRYPTION_ENCRYPT_FAILED;
        case proto::DECRYPTION_FAILED: return protocol::ENCRYPTION_DECRYPT_FAILED;
        case proto::MISSING_KEY: return protocol::ENCRYPTION_MISSING_KEY;
        case proto::KEY_RATCHETED: return protocol::ENCRYPTION_KEY_RATCHETED;
        // Takes the library's own internal error as well as any state not named above.
        default: return protocol::ENCRYPTION_INTERNAL_ERROR;
    }
}

protocol::Device deviceOf(proto::TrackSource source) {
    switch (source) {
        case proto::SOURCE_CAMERA: return protocol::DEVICE_CAMERA;
        case proto::SOURCE_SCREENSHARE: return protocol::DEVICE_SCREEN;
        // Whatever is neither camera nor screen counts as the microphone, an unknown source
        // included.
        default: return protocol::DEVICE_MICROPHONE;
    }
}

protocol::Event deviceUnavailable(protocol::Device device, const std::string& error) {
    protocol::Event event;
    event.mutable_device_unavailable()->set_device(device);
    event.mutable_device_unavailable()->set_error(error);
    return event;
}

protocol::Event videoEnded(const std::string& identity, bool screen) {
    protocol::Event event;
    auto& video = *event.mutable_video_ended()->mutable_video();
    video.set_identity(identity);
    video.set_kind(screen ? protocol::VIDEO_SCREEN : protocol::VIDEO_CAMERA);
    return event;
}

protocol::Event videoFrameEvent(const std::string& identity, bool screen, const std::string& memory,
                                int width, int height) {
    protocol::Event event;
    auto& frame = *event.mutable_video_frame();
    frame.mutable_video()->set_identity(identity);
    frame.mutable_video()->set_kind(screen ? protocol::VIDEO_SCREEN : protocol::VIDEO_CAMERA);
    frame.set_memory(memory);
    frame.set_width(std::uint32_t(width));
    frame.set_height(std::uint32_t(height));
    return event;
}

constexpr auto kCallEnded = "the call has ended";

}  // namespace

/// Hands captured sound to an audio source of the library, on the capture's thread, through the audio
/// processing when there is one. The library reads a frame after the call returns, so each buffer lives for
/// a while.
class MediaRoom::SoundPusher {
public:
    SoundPusher(RtcLibrary& library, std::uint64_t source, std::uint64_t processing)
        : _library(library), _source(source), _processing(processing) {}

    void push(std::span<const std::int16_t> samples) {
        // The buffers are used in turn, so at one 10 ms frame a call a buffer is overwritten 640
        // ms after it was filled. `_next` has no lock, hence a pusher serves a single capture
        // thread.
        auto& buffer = _buffers[_next++ % _buffers.size()];
        buffer.assign(samples.begin(), samples.end());
        // Processing rewrites the buffer in place before it is captured below. It takes exactly
        // one full frame; a buffer of another length is sent as it came.
        if (_processing && buffer.size() == std::size_t(kSamplesPerFrame)) {
            call(_library, [&](proto::FfiRequest& request) {
                auto& process = *request.mutable_apm_process_stream();
                process.set_apm_handle(_processing);
                process.set_data_ptr(reinterpret_cast<std::uint64_t>(buffer.data()));
                process.set_size(std::uint32_t(buffer.size() * sizeof(std::int16_t)));
                process.set_sample_rate(kSampleRate);
                process.set_num_channels(1);
            });
        }
        call(_library, [&](proto::FfiRequest& request) {
            auto& capture = *request.mutable_capture_audio_frame();
            capture.set_source_handle(_source);
            auto& frame = *capture.mutable_buffer();
            frame.set_data_ptr(reinterpret_cast<std::uint64_t>(buffer.data()));
            frame.set_num_channels(1);
            frame.set_sample_rate(kSampleRate);
            frame.set_samples_per_channel(std::uint32_t(buffer.size()));
        });
    }

private:
    RtcLibrary& _library;
    std::uint64_t _source;
    std::uint64_t _processing;
    std::array<std::vector<std::int16_t>, 64> _buffers;
    std::size_t _next = 0;
};

// The library and the devices are held by reference and must outlive the room, whose destructor
// still calls the library.
MediaRoom::MediaRoom(RtcLibrary& library, Emit emit, Post post, devices::Devices& devices,
                     bool sharesPictures)
    : _library(library),
      _emit(std::move(emit)),
      _post(std::move(post)),
      _devices(devices),
      _sharesPictures(sharesPictures) {}

MediaRoom::~MediaRoom() {
    leave();
}

// `joined` is kept until the connect event arrives: `handle` calls it with the error, or
// `connected` calls it with an empty string for success. Of the response just the id is kept, by
// which that event is recognised.
void MediaRoom::join(const JoinOptions& options, Done joined) {
    _options = options;
    _joined = std::move(joined);
    _micOn = options.micOn;
    _started = std::chrono::steady_clock::now();
    const auto response = call(_library, [&](proto::FfiRequest& request) {
        auto& connect = *request.mutable_connect();
        connect.set_url(options.url);
        connect.set_token(options.token);
        auto& room = *connect.mutable_options();
        // Each publication is checked before it is received.
        room.set_auto_subscribe(false);
        room.set_adaptive_stream(true);
        room.set_dynacast(true);
        room.set_single_peer_connection(false);
        if (options.encrypted) {
            // `encryption` covers the data channel too, which `e2ee` would leave in the clear.
            auto& encryption = *room.mutable_encryption();
            encryption.set_encryption_type(proto::GCM);
            auto& keys = *encryption.mutable_key_provider_options();
            keys.set_ratchet_window_size(0);
            keys.set_ratchet_salt(kRatchetSalt);
            keys.set_failure_tolerance(-1);
            keys.set_key_ring_size(kKeyRingSize);
            keys.set_key_derivation_function(proto::PBKDF2);
        }
    });
    _connectRequest = response.connect().async_id();
}

void MediaRoom::leave() {
    if (_left) return;
    // Set before anything else, so that a callback run below that turns to the room again finds
    // the call over, and a second `leave`, such as the destructor's, does nothing.
    _left = true;
    // The map is emptied before the callbacks run, so none of them can disturb the loop. Whoever
    // waits for a publication hears here that the call ended, since later events are ignored.
    for (const auto& [id, request] : std::exchange(_publishRequests, {})) {
        if (request.done) request.done(kCallEnded);
    }
    // The captures go first: each waits until it hands nothing over any more.
    _microphone.reset();
    _camera.capture.reset();
    _screen.capture.reset();
    for (const auto& [stream, entry] : std::exchange(_streams, {})) _library.release(stream);
    _pictures.clear();
    _playback.reset();
    // Released after the microphone's capture has stopped, since `SoundPusher` uses the handle
    // from the capture's thread.
    if (_processing) _library.release(std::exchange(_processing, 0));
    // A call that did not connect has no room to disconnect. Clearing `_room` and `_local` below
    // makes `emitParticipants` and `sendData` do nothing from then on.
    if (!_room) return;
    call(_library, [&](proto::FfiRequest& request) { request.mutable_disconnect()->set_room_handle(_room); });
    _library.release(_room);
    _room = 0;
    _local = 0;
}

void MediaRoom::setKey(const std::string& identity, int index, const std::string& key) {
    // An index of -1 or 256 or an empty key is dropped without a word. A good key that comes
    // before the room is connected waits in `_pendingKeys`, which `connected` applies in order of
    // arrival.
    if (index < 0 || index >= kKeyRingSize || key.empty()) return;
    const Key entry{identity, index, key};
    if (!_room) {
        _pendingKeys.push_back(entry);
        return;
    }
    applyKey(entry);
}

void MediaRoom::applyKey(const Key& key) {
    if (!_options.encrypted) return;
    call(_library, [&](proto::FfiRequest& request) {
        auto& e2ee = *request.mutable_e2ee();
        e2ee.set_room_handle(_room);
        auto& set = *e2ee.mutable_set_key();
        set.set_participant_identity(key.identity);
        set.set_key(key.bytes);
        set.set_key_index(key.index);
    });
    // The key has been handed over by now, so the tracks can be moved to its index. For anyone
    // else's key the own one is set again: with the own index 3 and another's 7, the data channel
    // would otherwise encrypt with 7. That inner call carries the own identity, takes the first
    // branch and so ends the recursion after one step.
    if (key.identity == _identity) {
        _ownKey = key;
        for (const auto& [trackId, source] : _ownTracks) useOwnKeyIndex(trackId);
    } else if (_ownKey && key.identity != _ownKey->identity) {
        // The data channel encrypts with the index that was set last for anyone.
        applyKey(*_ownKey);
    }
}

// A new own key takes effect only once each track is told its index; until then it goes on with the old.
void MediaRoom::useOwnKeyIndex(const std::string& trackId) {
    // Called for each published track when an own key arrives, and by `published` for a track that
    // comes after the key; whichever comes second does the work.
    if (!_ownKey || !_room) return;
    call(_library, [&](proto::FfiRequest& request) {
        auto& e2ee = *request.mutable_e2ee();
        e2ee.set_room_handle(_room);
        auto& set = *e2ee.mutable_cryptor_set_key_index();
        set.set_participant_identity(_identity);
        set.set_track_sid(trackId);
        set.set_key_index(_ownKey->index);
    });
}

void MediaRoom::setMicrophone(bool on, Done done) {
    // Kept even when there is no track yet: a change made while connecting is picked up at the end
    // of `publishMicrophone`, which mutes the new track if this is false.
    _micOn = on;
    // A microphone that failed at the join is tried again when it is turned on.
    if (on && !_microphoneTrack && _room && !_left) return publishMicrophone(std::move(done));
    // Turning off mutes the track and leaves the capture open, unlike the camera, so turning on
    // again needs no device to be opened.
    if (_microphoneTrack) {
        call(_library, [&](proto::FfiRequest& request) {
            auto& mute = *request.mutable_local_track_mute();
            mute.set_track_handle(_microphoneTrack);
            mute.set_mute(!on);
        });
    }
    emitParticipants();
    if (done) done({});
}

void MediaRoom::setCamera(bool on, Done done) {
    // Outside a connected call there is nothing to switch, which is answered as success.
    if (!_room || _left) return done ? done({}) : void();
    _cameraOn = on;
    if (on && !_camera.track) return publishCamera(std::move(done));
    if (_camera.track) {
        // A muted camera is closed, so that its light goes out.
        if (on && !_camera.capture) {
            // Opened before the track is unmuted: when the camera does not open, the return leaves
            // the track muted and `_cameraOn` false, and a later call tries again.
            if (const auto error = openCameraCapture(); !error.empty()) {
                _cameraOn = false;
                emitParticipants();
                return fail(done, protocol::DEVICE_CAMERA, error);
            }
        }
        if (!on && _camera.capture) {
            // The capture is gone before the end is announced, so no preview picture can follow
            // the news that the preview ended.
            _camera.capture.reset();
            endPreview(false);
        }
        call(_library, [&](proto::FfiRequest& request) {
            auto& mute = *request.mutable_local_track_mute();
            mute.set_track_handle(_camera.track);
            mute.set_mute(!_cameraOn);
        });
    }
    emitParticipants();
    if (done) done({});
}

void MediaRoom::setScreenShare(bool on, const std::string& id, Done done) {
    // `done` must hold a function here, as it is called unchecked; `setCamera` accepts an empty
    // one.
    if (!_room || _left) return done({});
    // Each capture's end report remembers the number it was opened under. If share 1 is replaced
    // by share 2, a report still queued from 1 compares 1 with 2 and is ignored rather than ending
    // the new share.
    ++_shareGeneration;
    if (!on) {
        releaseVideo(_screen);
        emitParticipants();
        return done({});
    }
    std::unique_ptr<devices::Capture> capture;
    OwnVideo next;
    try {
        const int generation = _shareGeneration;
        // The capture starts first because its size is needed to make the video source, and it may
        // hand over pictures before that. Until the handle is stored below it reads as zero, and
        // such pictures are not pushed. Being shared, the atomic lives as long as the sink.
        auto source = std::make_shared<std::atomic<std::uint64_t>>(0);
        capture = _devices.openShare(id, kScreenWidth, kScreenHeight, kScreenFrameRate,
                                     withPreview(
                                         [this, source](const devices::PictureView& picture) {
                                             if (const auto handle = source->load())
                                                 pushPicture(_library, handle, picture);
                                         },
                                         true),
                                     [this, generation](const std::string& error) {
                                         // Posted rather than run here, because `shareEnded`
                                         // destroys the very capture that is reporting.
                                         _post([this, generation, error] {
                                             if (generation == _shareGeneration) shareEnded(error);
                                         });
                                     });
        const auto [width, height] = capture->size();
        next =
            newVideo(width > 0 ? width : kScreenWidth, height > 0 ? height : kScreenHeight, true, "screen");
        source->store(next.source);
    } catch (const devices::DeviceError& error) {
        // The share that was running has not been released yet, so a screen that does not open
        // leaves its track in place.
        return done(error.what());
    }
    // A new source replaces the one shared before, within one publication each.
    releaseVideo(_screen);
    // `next` holds source and track without a capture, which is attached here, so that
    // `releaseVideo` can take all three down together.
    _screen = std::move(next);
    _screen.capture = std::move(capture);
    // Whoever asked is answered later by `published`. The list sent below shows the screen as
    // shared already, since it goes by the track's handle.
    publishVideo(_screen, proto::SOURCE_SCREENSHARE, kScreenBitrate, kScreenFrameRate, std::move(done));
    emitParticipants();
}

void MediaRoom::shareEnded(const std::string& error) {
    if (!_screen.track) return;
    // A second report from the same capture then finds another number and is dropped.
    ++_shareGeneration;
    releaseVideo(_screen);
    protocol::Event event;
    event.mutable_screen_share_ended()->set_error(error);
    _emit(std::move(event));
    emitParticipants();
}

void MediaRoom::setOutput(const std::string& id) {
    // A new choice clears an earlier failure, so the output is tried, and an error reported,
    // afresh. The old playback closes before the new one opens. With no sound stream yet, opening
    // is left to `subscribed`.
    _output = id;
    _outputFailed = false;
    _playback.reset();
    const auto hearing = [](const auto& entry) { return entry.second.kind == proto::KIND_AUDIO; };
    if (std::ranges::any_of(_streams, hearing)) openPlayback();
}

// The echo canceller takes 10 ms at a time.
void MediaRoom::play(const std::vector<std::int16_t>& mix) {
    // Needs an open playback, which `audioFrame` checks. The same sound then goes to the
    // processing as what the output plays, so that its echo can be taken out of the microphone.
    _playback->write(mix);
    if (!_processing) return;
    // Takes whole frames: a mix of two and a half frames gives two, and the half is not passed on.
    for (std::size_t start = 0; start + kSamplesPerFrame <= mix.size(); start += kSamplesPerFrame) {
        call(_library, [&](proto::FfiRequest& request) {
            auto& reverse = *request.mutable_apm_process_reverse_stream();
            reverse.set_apm_handle(_processing);
            reverse.set_data_ptr(reinterpret_cast<std::uint64_t>(mix.data() + start));
            reverse.set_size(std::uint32_t(kSamplesPerFrame * sizeof(std::int16_t)));
            reverse.set_sample_rate(kSampleRate);
            reverse.set_num_channels(1);
        });
    }
}

void MediaRoom::dropStreams(const std::function<bool(const Stream&)>& gone) {
    // The iterator moves by `++` past a kept stream and by the result of `erase` past a dropped
    // one, since erasing invalidates it. The mixer forgets the stream before its handle is
    // released.
    for (auto entry = _streams.begin(); entry != _streams.end();) {
        if (!gone(entry->second)) {
            ++entry;
            continue;
        }
        _mixer.remove(entry->first);
        _library.release(entry->first);
        entry = _streams.erase(entry);
    }
}

void MediaRoom::dropPicture(const VideoId& video) {
    // The end is told only for a video whose picture was shared, and once: a second call finds
    // nothing to erase. A later frame makes the entry anew in `videoFrame`.
    if (!_pictures.erase(video)) return;
    _emit(videoEnded(video.identity, video.screen));
}

void MediaRoom::showVideos(std::set<VideoId> shown) {
    // Runs again from `connected` when it came early, because the preview flags depend on
    // `_identity`, which is known only then. The capture threads read the flags in `withPreview`,
    // so they are loaded as atomics there.
    _shown = std::move(shown);
    _cameraPreviewShown = shows({_identity, false});
    _screenPreviewShown = shows({_identity, true});
    for (auto& [identity, remote] : _remotes) {
        for (auto& [trackId, publication] : remote.publications) receiveVideo(identity, publication);
    }
}

// Held back, a video is paused at the media server, which then forwards none of its packets; its stream
// ends, so that nothing converts what might still arrive.
void MediaRoom::receiveVideo(const std::string& identity, Publication& publication) {
    // Brings one video to its wanted state and can be repeated. Without a track there is nothing
    // to switch yet; `subscribed` calls this when the track arrives.
    if (publication.kind != proto::KIND_VIDEO || !publication.track) return;
    const bool shown = shows({identity, publication.source == proto::SOURCE_SCREENSHARE});
    if (!shown) endStream(publication);
    // True just when the state has to change: shown while paused, or hidden while running. The
    // other two pairs need no request.
    if (shown == publication.paused) {
        call(_library, [&](proto::FfiRequest& request) {
            auto& enable = *request.mutable_enable_remote_track_publication();
            enable.set_track_publication_handle(publication.handle);
            enable.set_enabled(shown);
        });
        publication.paused = !shown;
    }
    // A video already streaming keeps its stream, so showing the same set twice opens no second
    // one.
    if (!shown || publication.stream) return;
    publication.stream = call(_library,
                              [&](proto::FfiRequest& request) {
                                  auto& video = *request.mutable_new_video_stream();
                                  video.set_track_handle(publication.track);
                                  video.set_type(proto::VIDEO_STREAM_NATIVE);
                                  video.set_format(proto::RGBA);
                                  video.set_normalize_stride(true);
                              })
                             .new_video_stream()
                             .stream()
                             .handle()
                             .id();
    // `videoFrame` finds whose picture arrived by this entry; frames of a stream without one are
    // released unseen.
    _streams[publication.stream] = {.identity = identity,
                                    .kind = proto::KIND_VIDEO,
                                    .screen = publication.source == proto::SOURCE_SCREENSHARE};
}

void MediaRoom::endStream(Publication& publication) {
    // Zero marks that there is none, and the exchange below restores it, so ending twice releases
    // once. The handle is cleared last, as both removals need it.
    if (!publication.stream) return;
    _mixer.remove(publication.stream);
    _streams.erase(publication.stream);
    _library.release(std::exchange(publication.stream, 0));
}

// On the capture's thread; the memory goes with the sink, once the capture has stopped.
devices::PictureSink MediaRoom::withPreview(devices::PictureSink sink, bool screen) {
    // Without shared pictures no memory is made and the capture feeds the video source directly.
    if (!_sharesPictures) return sink;
    auto preview = std::make_shared<SharedPicture>();
    // The identity is copied, not read from the room, since this runs on another thread. `_emit`
    // is called from that thread too and must allow it. `this` is captured as well, so the capture
    // must stop before the room goes, which `leave` sees to.
    return [this, sink = std::move(sink), preview, identity = _identity,
            screen](const devices::PictureView& picture) {
        sink(picture);
        const bool shown = screen ? _screenPreviewShown.load() : _cameraPreviewShown.load();
        // The picture has gone to the call before this. The preview is written only while it is
        // shown, and told of only when the write returns true.
        if (shown && preview->write(picture.rgba.data(), picture.width, picture.height, picture.width * 4))
            _emit(videoFrameEvent(identity, screen, preview->name(), picture.width, picture.height));
    };
}

void MediaRoom::endPreview(bool screen) {
    if (!_sharesPictures) return;
    _emit(videoEnded(_identity, screen));
}

void MediaRoom::openPlayback() {
    // Called for each new sound stream, so it returns at once when an output is open, or has
    // failed and `setOutput` has not cleared the failure.
    if (_playback || _outputFailed) return;
    try {
        _playback = _devices.openPlayback(_output);
    } catch (const devices::DeviceError& error) {
        // Said once for the output; the call goes on unheard.
        _outputFailed = true;
        _emit(deviceUnavailable(protocol::DEVICE_OUTPUT, error.what()));
    }
}

void MediaRoom::setDeafened(bool deafened) {
    // Remembered for tracks still to come, which `subscribed` deafens one at a time.
    _deafened = deafened;
    for (auto& [identity, remote] : _remotes) {
        for (auto& [trackId, publication] : remote.publications) deafen(identity, publication);
    }
}

// The track goes on handing its decoded frames over, which `audioFrame` then lets fall. A voice that the
// library does not switch is told of, and the others are switched all the same.
void MediaRoom::deafen(const std::string& identity, Publication& publication) {
    // Switches either way by `_deafened`, so it serves undeafening as well; pictures are left
    // alone.
    if (publication.kind != proto::KIND_AUDIO || !publication.track) return;
    try {
        call(_library, [&](proto::FfiRequest& request) {
            auto& enable = *request.mutable_enable_remote_track();
            enable.set_track_handle(publication.track);
            enable.set_enabled(!_deafened);
        });
    } catch (const std::exception& error) {
        protocol::Event event;
        event.mutable_deafen_failed()->set_identity(identity);
        event.mutable_deafen_failed()->set_error(error.what());
        _emit(std::move(event));
    }
}

void MediaRoom::sendData(const std::string& bytes, const std::vector<std::string>& destinations,
                         const std::string& topic) {
    // Before the room is connected or after it is left, the data is dropped without a report.
    if (!_local || _left) return;
    // The library reads the payload until it reports the packet sent.
    auto payload = std::make_unique<std::string>(bytes);
    const auto response = call(_library, [&](proto::FfiRequest& request) {
        auto& data = *request.mutable_publish_data();
        data.set_local_participant_handle(_local);
        data.set_data_ptr(reinterpret_cast<std::uint64_t>(payload->data()));
        data.set_data_len(payload->size());
        data.set_reliable(true);
        data.set_topic(topic);
        for (const auto& destination : destinations) data.add_destination_identities(destination);
    });
    // The library holds the address of the text, so the string sits on the heap, where moving the
    // pointer into the map does not move its characters; a short string moved by itself might. The
    // entry goes when `handle` gets the event with this id.
    _outgoing[response.publish_data().async_id()] = std::move(payload);
}

void MediaRoom::handle(const proto::FfiEvent& event) {
    if (_left) return;
    switch (event.message_case()) {
        case proto::FfiEvent::kConnect: {
            const auto& connect = event.connect();
            if (connect.async_id() != _connectRequest) return;
            if (connect.has_error()) {
                // An empty string would mean success to `_joined`, so an error without text is
                // given one.
                _joined(connect.error().empty() ? "the media server refused the connection"
                                                : connect.error());
                return;
            }
            connected(connect.result());
            return;
        }
        case proto::FfiEvent::kPublishTrack: published(event.publish_track()); return;
        case proto::FfiEvent::kPublishData: _outgoing.erase(event.publish_data().async_id()); return;
        case proto::FfiEvent::kRoomEvent: roomEvent(event.room_event()); return;
        case proto::FfiEvent::kAudioStreamEvent: audioFrame(event.audio_stream_event()); return;
        case proto::FfiEvent::kVideoStreamEvent: videoFrame(event.video_stream_event()); return;
        default: return;
    }
}

void MediaRoom::connected(const proto::ConnectCallback::Result& result) {
    // Everything below needs these: requests name the room and the local participant, and own keys
    // and previews are told apart by `_identity`.
    _room = result.room().handle().id();
    _local = result.local_participant().handle().id();
    _identity = result.local_participant().info().identity();
    if (_shown) showVideos(*_shown);
    // Keys go in before the first publication is subscribed to, so that they are in place when its
    // frames arrive.
    for (const auto& key : _pendingKeys) applyKey(key);
    _pendingKeys.clear();
    // Takes in those who were already there when the room was joined; later arrivals come through
    // `roomEvent`.
    for (const auto& participant : result.participants()) {
        addRemote(participant.participant());
        for (const auto& publication : participant.publications()) {
            addPublication(participant.participant().info().identity(), publication);
        }
    }
    // Until this, the library holds the room's events back.
    call(_library,
         [&](proto::FfiRequest& request) { request.mutable_ready_for_room_event()->set_room_handle(_room); });
    emitConnection(protocol::CONNECTION_CONNECTED);
    // With no `done`, a microphone that does not open is reported as an event and the join still
    // succeeds.
    publishMicrophone({});
    if (_options.cameraOn) setCamera(true);
    emitParticipants();
    // Last, so that the connection state and the first participant list are out before the caller
    // learns of success.
    _joined({});
}

void MediaRoom::publishMicrophone(Done done) {
    // The order matters: the pusher needs source and processing, the capture needs the pusher, and
    // the track is made only when the microphone has opened, so a device that fails leaves no
    // track behind.
    const auto source = call(_library, [&](proto::FfiRequest& request) {
        auto& source = *request.mutable_new_audio_source();
        source.set_type(proto::AUDIO_SOURCE_NATIVE);
        source.set_sample_rate(kSampleRate);
        source.set_num_channels(1);
        source.set_queue_size_ms(0);
    });
    _audioSource = source.new_audio_source().source().handle().id();
    // A voice is cleaned before it is sent; a test tone is none, and noise suppression would take it for
    // noise. The echo canceller learns what plays from `audioFrame`.
    if (_devices.microphoneCarriesVoice() && !_processing) {
        // Made once and kept when the microphone is released, so a retry reuses it; `leave`
        // releases it.
        const auto processing = call(_library, [&](proto::FfiRequest& request) {
            auto& apm = *request.mutable_new_apm();
            apm.set_echo_canceller_enabled(_options.echoCancellation);
            apm.set_gain_controller_enabled(true);
            apm.set_high_pass_filter_enabled(false);
            apm.set_noise_suppression_enabled(_options.noiseSuppression);
        });
        _processing = processing.new_apm().apm().handle().id();
    }
    // The capture's sink holds a bare pointer to this, so it must be in place before the
    // microphone opens and outlive the capture.
    _pusher = std::make_unique<SoundPusher>(_library, _audioSource, _processing);
    try {
        _microphone = _devices.openMicrophone(
            {}, [pusher = _pusher.get()](std::span<const std::int16_t> samples) { pusher->push(samples); },
            [this](const std::string& error) {
                _post([this, error] { _emit(deviceUnavailable(protocol::DEVICE_MICROPHONE, error)); });
            });
    } catch (const devices::DeviceError& error) {
        releaseMicrophone();
        emitParticipants();
        return fail(done, protocol::DEVICE_MICROPHONE, error.what());
    }
    const auto track = call(_library, [&](proto::FfiRequest& request) {
        auto& track = *request.mutable_create_audio_track();
        track.set_name("microphone");
        track.set_source_handle(_audioSource);
    });
    _microphoneTrack = track.create_audio_track().track().handle().id();
    const auto publish = call(_library, [&](proto::FfiRequest& request) {
        auto& publish = *request.mutable_publish_track();
        publish.set_local_participant_handle(_local);
        publish.set_track_handle(_microphoneTrack);
        auto& options = *publish.mutable_options();
        options.set_source(proto::SOURCE_MICROPHONE);
        options.set_dtx(true);
        options.set_red(true);
        options.set_preconnect_buffer(false);
    });
    // The track's handle is kept with the request so that `published` can tell whether its answer
    // still concerns the current track.
    _publishRequests[publish.publish_track().async_id()] = {proto::SOURCE_MICROPHONE, _microphoneTrack,
                                                            std::move(done)};
    // The microphone is published even when it is off, and then muted, so that turning it on is a
    // mere unmute. This has to come after `_microphoneTrack` is set, or nothing would be muted.
    if (!_micOn) setMicrophone(false);
}

void MediaRoom::releaseMicrophone() {
    // The capture stops first, because its thread still pushes through `_pusher` into the source.
    // Handles that are zero are skipped, so this also takes down a microphone that got no further
    // than its source.
    _microphone.reset();
    _pusher.reset();
    if (_microphoneTrack) _library.release(std::exchange(_microphoneTrack, 0));
    if (_audioSource) _library.release(std::exchange(_audioSource, 0));
}

void MediaRoom::publishCamera(Done done) {
    // When the first opening fails no track exists, so the next attempt to turn the camera on
    // comes back here.
    if (const auto error = openCameraCapture(); !error.empty()) {
        _cameraOn = false;
        emitParticipants();
        return fail(done, protocol::DEVICE_CAMERA, error);
    }
    publishVideo(_camera, proto::SOURCE_CAMERA, kCameraBitrate, kCameraFrameRate, std::move(done));
    emitParticipants();
}

void MediaRoom::fail(const Done& done, protocol::Device device, const std::string& error) {
    // The error goes to one place: to the caller that waits, or, where none does, out as an event.
    if (done) return done(error);
    _emit(deviceUnavailable(device, error));
}

// The source and track are made with the first capture, and kept while the camera is only muted.
std::string MediaRoom::openCameraCapture() {
    // Zero on the first opening, so pictures are held off until the source exists and is stored at
    // the end. On a reopening the handle is there already and pictures flow at once. An empty
    // result means success.
    auto source = std::make_shared<std::atomic<std::uint64_t>>(_camera.source);
    try {
        _camera.capture = _devices.openCamera(
            kCameraCaptureWidth, kCameraCaptureHeight, int(kCameraFrameRate),
            withPreview(
                [this, source](const devices::PictureView& picture) {
                    if (const auto handle = source->load()) pushPicture(_library, handle, picture);
                },
                false),
            [this](const std::string& error) {
                _post([this, error] { _emit(deviceUnavailable(protocol::DEVICE_CAMERA, error)); });
            });
    } catch (const devices::DeviceError& error) {
        // An error without text would read as success, so it is given one.
        return *error.what() ? error.what() : "the camera did not open";
    }
    if (!_camera.track) {
        const auto [width, height] = _camera.capture->size();
        auto video = newVideo(width > 0 ? width : kCameraCaptureWidth,
                              height > 0 ? height : kCameraCaptureHeight, false, "camera");
        // The new struct has no capture, and assigning it as it is would close the camera just
        // opened; the capture is therefore moved across first.
        video.capture = std::move(_camera.capture);
        _camera = std::move(video);
    }
    source->store(_camera.source);
    return {};
}

// Makes the source and a track fed by it, but publishes nothing: `trackId` stays empty until the
// answer reaches `published`, and the capture is the caller's to attach.
MediaRoom::OwnVideo MediaRoom::newVideo(int width, int height, bool screencast, const char* name) {
    OwnVideo video;
    const auto source = call(_library, [&](proto::FfiRequest& request) {
        auto& source = *request.mutable_new_video_source();
        source.set_type(proto::VIDEO_SOURCE_NATIVE);
        source.mutable_resolution()->set_width(std::uint32_t(width));
        source.mutable_resolution()->set_height(std::uint32_t(height));
        source.set_is_screencast(screencast);
    });
    video.source = source.new_video_source().source().handle().id();
    const auto track = call(_library, [&](proto::FfiRequest& request) {
        auto& track = *request.mutable_create_video_track();
        track.set_name(name);
        track.set_source_handle(video.source);
    });
    video.track = track.create_video_track().track().handle().id();
    return video;
}

void MediaRoom::publishVideo(const OwnVideo& video, proto::TrackSource source, std::uint64_t bitrate,
                             double fps, Done done) {
    // This only asks for the publication; success or failure arrives in `published` under the id
    // stored below.
    const auto publish = call(_library, [&](proto::FfiRequest& request) {
        auto& publish = *request.mutable_publish_track();
        publish.set_local_participant_handle(_local);
        publish.set_track_handle(video.track);
        auto& options = *publish.mutable_options();
        options.set_source(source);
        options.set_video_codec(proto::VP8);
        options.set_simulcast(true);
        auto& encoding = *options.mutable_video_encoding();
        encoding.set_max_bitrate(bitrate);
        encoding.set_max_framerate(fps);
    });
    _publishRequests[publish.publish_track().async_id()] = {source, video.track, std::move(done)};
}

// Unpublished, the library stops the track; the capture stops first, so nothing feeds a released source.
void MediaRoom::releaseVideo(OwnVideo& video) {
    // A camera that was muted has closed its capture and ended its preview already, so neither is
    // done twice.
    if (video.capture) {
        video.capture.reset();
        endPreview(&video == &_screen);
    }
    if (!video.track) return;
    // Without an id the publication is not confirmed yet, so there is none to name here;
    // `published` takes down a share that was stopped in the meantime.
    if (!video.trackId.empty() && _local) {
        call(_library, [&](proto::FfiRequest& request) {
            auto& unpublish = *request.mutable_unpublish_track();
            unpublish.set_local_participant_handle(_local);
            unpublish.set_track_sid(video.trackId);
            unpublish.set_stop_on_unpublish(true);
        });
        _ownTracks.erase(video.trackId);
    }
    _library.release(video.track);
    _library.release(video.source);
    // Back to zero handles, which the rest of the code reads as no video: a second release does
    // nothing, and turning it on makes a new one.
    video = {};
}

void MediaRoom::published(const proto::PublishTrackCallback& callback) {
    const auto request = _publishRequests.find(callback.async_id());
    if (request == _publishRequests.end()) return;
    // Taken out and erased before `done` runs, so a callback that publishes again meets a map in
    // order, and no answer counts twice.
    const auto [source, track, done] = std::move(request->second);
    _publishRequests.erase(request);
    if (callback.has_error()) {
        const std::string error =
            callback.error().empty() ? "the media server did not take the track" : callback.error();
        // What was to be published is off again, so that turning it on tries afresh; unless it has been
        // replaced meanwhile.
        if (source == proto::SOURCE_MICROPHONE && track == _microphoneTrack) releaseMicrophone();
        if (source == proto::SOURCE_CAMERA && track == _camera.track) {
            releaseVideo(_camera);
            _cameraOn = false;
        }
        if (source == proto::SOURCE_SCREENSHARE && track == _screen.track) {
            // As when a share is turned off, end reports of the capture closed here must find
            // another number.
            ++_shareGeneration;
            releaseVideo(_screen);
        }
        emitParticipants();
        if (done) return done(error);
        protocol::Event event;
        event.mutable_publish_failed()->set_device(deviceOf(source));
        event.mutable_publish_failed()->set_error(error);
        return _emit(std::move(event));
    }
    const auto& info = callback.publication().info();
    if (source == proto::SOURCE_CAMERA) _camera.trackId = info.sid();
    if (source == proto::SOURCE_SCREENSHARE) {
        // A share stopped while it was being published is taken down now.
        if (!_screen.track || !_screen.trackId.empty()) {
            call(_library, [&](proto::FfiRequest& request) {
                auto& unpublish = *request.mutable_unpublish_track();
                unpublish.set_local_participant_handle(_local);
                unpublish.set_track_sid(info.sid());
                unpublish.set_stop_on_unpublish(true);
            });
            // The track is not entered in `_ownTracks`, so later keys are not applied to it.
            if (done) done({});
            return;
        }
        _screen.trackId = info.sid();
    }
    // Later keys reach the track through this entry in `applyKey`, while a key that came before
    // the publication is put to use by the call that follows.
    _ownTracks[info.sid()] = info.source();
    useOwnKeyIndex(info.sid());
    emitParticipants();
    if (done) done({});
}

void MediaRoom::addRemote(const proto::OwnedParticipant& participant) {
    // A participant seen again keeps the publications entered so far; just the handle is replaced.
    _remotes[participant.info().identity()].handle = participant.handle().id();
}

void MediaRoom::addPublication(const std::string& identity, const proto::OwnedTrackPublication& owned) {
    auto& remote = _remotes[identity];
    const auto& info = owned.info();
    Publication publication{.handle = owned.handle().id(),
                            .kind = info.kind(),
                            .source = info.source(),
                            .encrypted = info.encryption_type() != proto::NONE,
                            .muted = info.muted()};
    // Recorded even when it is turned down below, so that later events on it find an entry. It has
    // no track yet; `subscribed` fills that in.
    remote.publications[info.sid()] = publication;
    if (_options.encrypted && !publication.encrypted) {
        // In an encrypted call one unencrypted publication marks the whole participant:
        // `isPlayable` then turns down their sound and pictures, and `dataPacket` their data.
        // Nothing here takes the mark back; it goes with the entry when they disconnect.
        remote.unencrypted = true;
        return;
    }
    call(_library, [&](proto::FfiRequest& request) {
        auto& subscribe = *request.mutable_set_subscribed();
        subscribe.set_subscribe(true);
        subscribe.set_publication_handle(publication.handle);
    });
}

void MediaRoom::subscribed(const proto::TrackSubscribed& subscribed) {
    const auto& identity = subscribed.participant_identity();
    const auto& track = subscribed.track();
    auto remote = _remotes.find(identity);
    if (remote == _remotes.end()) return;
    auto publication = remote->second.publications.find(track.info().sid());
    if (publication == remote->second.publications.end()) return;
    // Checked again here, so that an unencrypted track gets no stream even if it arrives unasked.
    if (_options.encrypted && !publication->second.encrypted) return;
    // Set before what follows, since `receiveVideo` and `deafen` both return at once without a
    // track.
    publication->second.track = track.handle().id();
    if (track.info().kind() != proto::KIND_AUDIO) return receiveVideo(identity, publication->second);
    const auto stream = call(_library,
                             [&](proto::FfiRequest& request) {
                                 auto& audio = *request.mutable_new_audio_stream();
                                 audio.set_track_handle(publication->second.track);
                                 audio.set_type(proto::AUDIO_STREAM_NATIVE);
                                 audio.set_sample_rate(kSampleRate);
                                 audio.set_num_channels(1);
                                 audio.set_frame_size_ms(kReceivedSoundFrameMs);
                             })
                            .new_audio_stream()
                            .stream()
                            .handle()
                            .id();
    publication->second.stream = stream;
    if (_deafened) deafen(identity, publication->second);
    // From here on `audioFrame` accepts the stream's frames. The output is opened with the first
    // sound to hear, not at the join.
    _streams[stream] = {.identity = identity, .kind = proto::KIND_AUDIO};
    openPlayback();
}

void MediaRoom::unsubscribed(const proto::TrackUnsubscribed& unsubscribed) {
    auto remote = _remotes.find(unsubscribed.participant_identity());
    if (remote == _remotes.end()) return;
    auto publication = remote->second.publications.find(unsubscribed.track_sid());
    if (publication == remote->second.publications.end()) return;
    auto& entry = publication->second;
    endStream(entry);
    if (entry.kind == proto::KIND_VIDEO)
        dropPicture({remote->first, entry.source == proto::SOURCE_SCREENSHARE});
    entry.track = 0;
    // A new subscription is taken to start out running, so if the video is hidden, `receiveVideo`
    // sees hidden and running and pauses it again.
    entry.paused = false;
}

void MediaRoom::roomEvent(const proto::RoomEvent& event) {
    using Event = proto::RoomEvent;
    // Cases that end in `break` may change what the participant list shows and send it afresh
    // below; those that return do not.
    switch (event.message_case()) {
        case Event::kParticipantConnected: addRemote(event.participant_connected().info()); break;
        case Event::kParticipantDisconnected: {
            const auto& identity = event.participant_disconnected().participant_identity();
            // `identity` refers into the event, so it outlives the entry erased here. Streams and
            // pictures are kept in maps of their own and are dropped separately.
            _remotes.erase(identity);
            dropStreams([&](const Stream& stream) { return stream.identity == identity; });
            dropPicture({identity, false});
            dropPicture({identity, true});
            break;
        }
        case Event::kTrackPublished:
            addPublication(event.track_published().participant_identity(),
                           event.track_published().publication());
            break;
        case Event::kTrackUnpublished: {
            const auto& unpublished = event.track_unpublished();
            auto remote = _remotes.find(unpublished.participant_identity());
            if (remote == _remotes.end()) break;
            auto publication = remote->second.publications.find(unpublished.publication_sid());
            if (publication == remote->second.publications.end()) break;
            // The stream is ended while the entry that holds its handle still exists; erasing
            // first would lose the handle.
            endStream(publication->second);
            if (publication->second.kind == proto::KIND_VIDEO)
                dropPicture({remote->first, publication->second.source == proto::SOURCE_SCREENSHARE});
            remote->second.publications.erase(publication);
            break;
        }
        case Event::kTrackSubscribed: subscribed(event.track_subscribed()); break;
        case Event::kTrackUnsubscribed: unsubscribed(event.track_unsubscribed()); break;
        case Event::kTrackMuted:
        case Event::kTrackUnmuted: {
            const bool muted = event.has_track_muted();
            const auto& identity = muted ? event.track_muted().participant_identity()
                                         : event.track_unmuted().participant_identity();
            const auto& trackId = muted ? event.track_muted().track_sid() : event.track_unmuted().track_sid();
            auto remote = _remotes.find(identity);
            if (remote == _remotes.end()) break;
            auto publication = remote->second.publications.find(trackId);
            if (publication == remote->second.publications.end()) break;
            publication->second.muted = muted;
            // A camera turned off shows no frozen picture.
            if (muted && publication->second.kind == proto::KIND_VIDEO)
                dropPicture({identity, publication->second.source == proto::SOURCE_SCREENSHARE});
            break;
        }
        case Event::kActiveSpeakersChanged: {
            const auto& speakers = event.active_speakers_changed().participant_identities();
            // The set is replaced, not added to, so whoever is missing from the event counts as
            // silent.
            _speaking = {speakers.begin(), speakers.end()};
            break;
        }
        case Event::kParticipantEncryptionStatusChanged: {
            const auto& status = event.participant_encryption_status_changed();
            // The check for an entry keeps `operator[]` from inventing a participant.
            if (_options.encrypted && !status.is_encrypted() &&
                _remotes.contains(status.participant_identity())) {
                _remotes[status.participant_identity()].unencrypted = true;
            }
            break;
        }
        case Event::kE2EeStateChanged: {
            const auto& change = event.e2ee_state_changed();
            protocol::Event encryption;
            encryption.mutable_encryption()->set_identity(change.participant_identity());
            encryption.mutable_encryption()->set_state(encryptionStateOf(change.state()));
            _emit(std::move(encryption));
            const auto remote = _remotes.find(change.participant_identity());
            // The event above goes out for each change, whosever it is; the list follows only if a
            // remote participant's two flags moved.
            if (remote == _remotes.end() || !decryptionChanged(remote->second, change.state())) return;
            break;
        }
        case Event::kDataPacketReceived: dataPacket(event.data_packet_received()); return;
        case Event::kReconnecting: emitConnection(protocol::CONNECTION_RECONNECTING); return;
        case Event::kReconnected: emitConnection(protocol::CONNECTION_CONNECTED); return;
        case Event::kDisconnected: emitConnection(protocol::CONNECTION_DISCONNECTED); return;
        default: return;
    }
    emitParticipants();
}

// A track's decryption that has only begun says nothing about the participant's other tracks.
bool MediaRoom::decryptionChanged(Remote& remote, proto::EncryptionState state) {
    if (state == proto::NEW) return false;
    // After `OK` the flags are true and false; a ratcheted key leaves them so and returns false, a
    // missing key turns them round and returns true. A failure to encrypt sets both to false.
    const bool decrypts = state == proto::OK || state == proto::KEY_RATCHETED;
    const bool undecryptable =
        state == proto::MISSING_KEY || state == proto::DECRYPTION_FAILED || state == proto::INTERNAL_ERROR;
    if (decrypts == remote.decrypts && undecryptable == remote.undecryptable) return false;
    remote.decrypts = decrypts;
    remote.undecryptable = undecryptable;
    return true;
}

bool MediaRoom::isPlayable(const std::string& identity) const {
    // In an encrypted call a participant is heard and seen only after a good decryption state, and
    // not while marked unencrypted. An unknown identity is not playable there.
    if (!_options.encrypted) return true;
    const auto remote = _remotes.find(identity);
    return remote != _remotes.end() && remote->second.decrypts && !remote->second.unencrypted;
}

void MediaRoom::dataPacket(const proto::DataPacketReceived& packet) {
    if (!packet.has_user()) return;
    const auto& buffer = packet.user().data();
    // Copied first, as the library's buffer may not be read after the release that follows. That
    // release comes before the check below, so a packet that is dropped gives its buffer back too.
    const std::string bytes(reinterpret_cast<const char*>(buffer.data().data_ptr()),
                            buffer.data().data_len());
    _library.release(buffer.handle().id());
    const auto& identity = packet.participant_identity();
    auto remote = _remotes.find(identity);
    if (_options.encrypted && remote != _remotes.end() && remote->second.unencrypted) return;
    ++_received[identity].dataPackets;
    protocol::Event event;
    auto& data = *event.mutable_data();
    data.set_identity(identity);
    data.set_topic(packet.user().topic());
    data.set_bytes(bytes);
    _emit(std::move(event));
}

void MediaRoom::audioFrame(const proto::AudioStreamEvent& event) {
    if (!event.has_frame_received()) return;
    const auto& frame = event.frame_received().frame();
    const auto stream = _streams.find(event.stream_handle());
    // What fails this check is neither counted nor mixed, but its frame is still released at the
    // end.
    if (stream != _streams.end() && !_deafened && isPlayable(stream->second.identity)) {
        // A view into the library's memory, to be read only until the release at the end; counting
        // and mixing must be over by then.
        const std::span samples(
            reinterpret_cast<const std::int16_t*>(frame.info().data_ptr()),
            std::size_t(frame.info().samples_per_channel()) * frame.info().num_channels());
        auto& received = _received[stream->second.identity];
        // `listen` counts in frames of 10 ms, so a longer one is cut up; the last piece may be
        // shorter.
        for (std::size_t start = 0; start < samples.size(); start += kSamplesPerFrame)
            listen(received,
                   samples.subspan(start, std::min<std::size_t>(kSamplesPerFrame, samples.size() - start)));
        if (_playback) {
            for (const auto& mix : _mixer.add(stream->first, samples)) play(mix);
        }
    }
    _library.release(frame.handle().id());
}

void MediaRoom::listen(Received& received, std::span<const std::int16_t> samples) {
    // Loudness is the root of the mean square: samples jumping between 3000 and -3000 give 3000,
    // above the limit of 2000, while 1000 and -1000 give 1000 and count as quiet.
    double power = 0;
    int crossings = 0;
    for (const auto sample : samples) {
        power += double(sample) * sample;
        // Counts rises through zero, one for each period of a tone. `lastSample` is kept across
        // calls, so a rise between two frames is not missed.
        crossings += received.lastSample < 0 && sample >= 0;
        received.lastSample = sample;
    }
    ++received.audioFrames;
    const bool loud = !samples.empty() && std::sqrt(power / double(samples.size())) > kLoudness;
    // An onset is the first loud frame after a quiet one; a sound that goes on adds none. The
    // latest 100 are kept, stamped in the clock that times the clicks in test_devices.cpp.
    if (loud && !received.wasLoud) {
        if (received.onsets.size() == 100) received.onsets.erase(received.onsets.begin());
        received.onsets.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
    }
    received.wasLoud = loud;
    if (loud) {
        if (!received.firstAudioMs) received.firstAudioMs = elapsedMs();
        ++received.loudFrames;
        // Quiet frames add no crossings, since `reception` divides by the loud time alone.
        received.crossings += crossings;
    }
}

void MediaRoom::videoFrame(const proto::VideoStreamEvent& event) {
    if (!event.has_frame_received()) return;
    const auto& buffer = event.frame_received().buffer();
    const auto stream = _streams.find(event.stream_handle());
    if (stream != _streams.end() && isPlayable(stream->second.identity)) {
        auto& received = _received[stream->second.identity];
        const auto& info = buffer.info();
        received.width = int(info.width());
        received.height = int(info.height());
        // A missing or zero stride means rows without gaps: 1280 pixels make 5120 bytes.
        const auto stride = info.has_stride() && info.stride() ? info.stride() : info.width() * 4;
        const auto* row = reinterpret_cast<const std::uint8_t*>(info.data_ptr()) +
                          std::size_t(stride) * (info.height() / 2);
        constexpr int kBars = 8;
        received.bars.clear();
        for (int bar = 0; bar < kBars; ++bar) {
            // Samples the middle of each eighth of the middle row: at a width of 1280 the columns
            // are 80, 240 and so on to 1200. Old bars were cleared first, so the latest picture
            // counts.
            const auto* pixel = row + std::size_t((2 * bar + 1) * info.width() / (2 * kBars)) * 4;
            received.bars.push_back({pixel[0], pixel[1], pixel[2]});
        }
        if (!received.videoFrames++) received.firstVideoMs = elapsedMs();
        std::unique_ptr<SharedPicture>* picture = nullptr;
        if (_sharesPictures) {
            // Looking it up makes an empty entry for a new video, which the following line fills.
            // A participant's camera and screen have separate memory.
            picture = &_pictures[{stream->second.identity, stream->second.screen}];
            if (!*picture) *picture = std::make_unique<SharedPicture>();
        }
        if (picture && (*picture)->write(reinterpret_cast<const std::uint8_t*>(info.data_ptr()),
                                         int(info.width()), int(info.height()), int(stride))) {
            _emit(videoFrameEvent(stream->second.identity, stream->second.screen, (*picture)->name(),
                                  int(info.width()), int(info.height())));
        }
    }
    // Released whether or not the picture was used, and after the last read of its memory.
    _library.release(buffer.handle().id());
}

protocol::Reception MediaRoom::reception() const {
    protocol::Reception all;
    for (const auto& [identity, received] : _received) {
        // A frame is 10 ms: 150 loud frames are 1.5 s, and 660 crossings in them give 440 Hz. With
        // nothing loud the pitch is reported as zero instead of dividing by zero.
        const double loudSeconds = received.loudFrames / 100.0;
        auto& entry = (*all.mutable_participants())[identity];
        entry.set_audio_frames(std::uint32_t(received.audioFrames));
        entry.set_loud_frames(std::uint32_t(received.loudFrames));
        entry.set_hz(loudSeconds > 0 ? std::lround(double(received.crossings) / loudSeconds) : 0);
        entry.set_video_frames(std::uint32_t(received.videoFrames));
        entry.set_width(std::uint32_t(received.width));
        entry.set_height(std::uint32_t(received.height));
        // Packs red, green and blue into one number: 255, 128, 0 becomes 0xFF8000.
        for (const auto& bar : received.bars)
            entry.add_bars(std::uint32_t(bar[0]) << 16 | std::uint32_t(bar[1]) << 8 | bar[2]);
        entry.set_data_packets(std::uint32_t(received.dataPackets));
        for (const auto onset : received.onsets) entry.add_onsets(onset);
        // Left unset if nothing was heard or seen, which a time of zero would not tell.
        if (received.firstAudioMs) entry.set_first_audio_ms(*received.firstAudioMs);
        if (received.firstVideoMs) entry.set_first_video_ms(*received.firstVideoMs);
    }
    return all;
}

void MediaRoom::emitConnection(protocol::Connection state) {
    protocol::Event event;
    event.mutable_connection()->set_state(state);
    _emit(std::move(event));
}

void MediaRoom::emitParticipants() {
    // Before the connection and after `leave` there is no list to send. Otherwise the complete
    // list is built anew, the own entry first, so no part of it depends on what was sent before.
    if (!_room) return;
    // A video counts once its track has arrived, so one that was turned down as unencrypted is not
    // listed. Any video that is not a screen share is taken for a camera.
    const auto isCamera = [](const Publication& publication) {
        return publication.kind == proto::KIND_VIDEO && publication.source != proto::SOURCE_SCREENSHARE &&
               !publication.muted && publication.track;
    };
    const auto isScreen = [](const Publication& publication) {
        return publication.kind == proto::KIND_VIDEO && publication.source == proto::SOURCE_SCREENSHARE &&
               !publication.muted && publication.track;
    };
    protocol::Event event;
    auto& list = *event.mutable_participants()->mutable_participants();
    auto& own = *list.Add();
    own.set_identity(_identity);
    own.set_is_local(true);
    // Without a track nothing is sent, so a microphone that failed to open shows as muted even if
    // it is on.
    own.set_muted(!_micOn || !_microphoneTrack);
    own.set_speaking(_speaking.contains(_identity));
    own.set_camera(_cameraOn && _camera.track != 0);
    own.set_screen(_screen.track != 0);
    own.set_encrypted(_options.encrypted);
    for (const auto& [identity, remote] : _remotes) {
        // Someone who publishes no microphone stays muted; one unmuted microphone with a track is
        // enough to clear it.
        bool muted = true, camera = false, screen = false;
        for (const auto& [trackId, publication] : remote.publications) {
            if (publication.source == proto::SOURCE_MICROPHONE && !publication.muted && publication.track)
                muted = false;
            camera = camera || isCamera(publication);
            screen = screen || isScreen(publication);
        }
        auto& entry = *list.Add();
        entry.set_identity(identity);
        entry.set_muted(muted);
        entry.set_speaking(_speaking.contains(identity));
        entry.set_camera(camera);
        entry.set_screen(screen);
        // In an unencrypted call both this and `undecryptable` are false, whatever the
        // participant's own flags say.
        entry.set_encrypted(_options.encrypted && !remote.unencrypted);
        entry.set_undecryptable(_options.encrypted && remote.undecryptable);
    }
    _emit(std::move(event));
}

std::int64_t MediaRoom::elapsedMs() const {
    // Counted from the call of `join`, on a clock that does not jump when the system time is set.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _started)
        .count();
}

}  // namespace ostrel::media
