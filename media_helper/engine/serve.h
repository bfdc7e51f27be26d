#pragma once

#include <memory>
#include <string>

#include "devices/devices.h"
#include "engine/system.h"

namespace ostrel::media {

/// Serves one call over standard input and output, until input ends. Each input line is a JSON object
/// {"id", "command", "arguments"}, answered by one line {"id", "result"} or {"id", "error"}; what happens
/// meanwhile arrives as lines {"event", ...}. Returns the exit code.
///
/// Commands and their results:
/// - "connect" {url, token, encrypted, micOn, cameraOn, noiseSuppression, echoCancellation} → {} once joined
/// - "disconnect", "setMicrophone" {on}, "setCamera" {on}, "setDeafened" {deafened} → {}
/// - "setKey" {identity, index, key (Base64)}, "sendData" {bytes (Base64), destinations, topic} → {}
/// - "setScreenShare" {on, source} → {} once the share is published or stopped; an error for a source that
///   is gone, or a stop that failed (the share then goes on)
/// - "audioOutputs" → {outputs: [{id, label, default}]}
/// - "selectAudioOutput" {id} → {}; an unknown id changes nothing
/// - "captureSources" {kind: "screen" | "window"} → {sources: [{id, name, kind, thumbnail: {width, height,
///   rgba (Base64)}}]}, listed afresh, thumbnails fitted into 320 × 180
/// - "reception" → what has been received from each participant, by identity
///
/// Events: "ready"; "failed" {error}; "connection" {state}; "participants" {participants}; "data"
/// {identity, topic, bytes}; "encryption" {identity, state}; "deviceUnavailable" {device, error};
/// "publishFailed" {error}; "screenShareEnded" {error}; and for video:
/// - "videoFrame" {identity, kind: "camera" | "screen", memory, width, height}: a new picture in the shared
///   memory named `memory` (POSIX shm_open on Linux, a named file mapping on Windows). It holds a header of
///   two little-endian 32-bit words, a sequence that is odd while the picture is written, then width × height
///   RGBA pixels. A stream keeps its memory while its size stays; a new size comes under a new name, and the
///   old one is removed. The own camera and screen appear under the own identity.
/// - "videoEnded" {identity, kind}: that video stopped; its memory is removed.
/// Unless `sharesPictures`, no "videoFrame" is sent and no memory is shared, for a program that reads none.
int serve(const std::filesystem::path& libraryPath, std::unique_ptr<devices::Devices> devices,
          bool sharesPictures = true);

}  // namespace ostrel::media
