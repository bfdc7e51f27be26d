#pragma once

#include <memory>

#include <QList>

#include "base/error.h"
#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

/// The system does not let this program use the microphone.
class MicrophoneDeniedError : public Error {
public:
    MicrophoneDeniedError() : Error(QStringLiteral("Access to the microphone is denied")) {}
};

class NoMicrophoneError : public Error {
public:
    NoMicrophoneError() : Error(QStringLiteral("No microphone was found")) {}
};

/// An open microphone: one channel, unprocessed. It listens until it is destroyed.
class MicrophoneStream {
public:
    static constexpr int kSampleRateHz = 48'000;

    virtual ~MicrophoneStream() = default;

    /// What was heard since the last call. It never waits, and yields nothing once the device is gone.
    virtual QList<qint16> takeSamples() = 0;
};

/// The system's default sound input.
class Microphone {
public:
    virtual ~Microphone() = default;

    /// Fails with `MicrophoneDeniedError`, `NoMicrophoneError` or another `Error`.
    virtual Task<std::shared_ptr<MicrophoneStream>> open() = 0;
};

extern const Provider<Microphone> microphoneProvider;

}  // namespace ostrel
