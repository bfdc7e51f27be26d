#pragma once

#include "platform/microphone.h"

/// The one entry of the microphone module. Qt Multimedia and the dozen sound libraries under it would add to
/// every start what only a recording needs, so the module that brings them is loaded at the first one.
namespace ostrel::microphone_module {

inline constexpr char kFileName[] = "microphone.so";  ///< beside the application library
inline constexpr char kOpenStream[] = "ostrel_open_microphone_stream";

enum class Failure : int { none, noDevice, notOpened };

/// Opens the default input, or returns null and tells why. No exception leaves the module.
using OpenStream = MicrophoneStream* (*)(Failure* failure);

}  // namespace ostrel::microphone_module
