#pragma once

#include <QByteArray>
#include <QList>

#include "base/error.h"

namespace ostrel {

/// Sound that is not in the format it should be in, or that the target format cannot hold.
class AudioFormatError : public Error {
public:
    using Error::Error;
};

/// The checksum of an Ogg page (RFC 3533).
quint32 oggCrc(QByteArrayView bytes);

/// How many samples at 48 kHz an Opus packet decodes to (RFC 6716).
int opusPacketSamples(QByteArrayView packet);

/// The identification header of a mono or stereo stream (RFC 7845).
QByteArray opusHead(quint8 channels, quint16 preSkipSamples);

/// A whole Ogg Opus file. Throws `AudioFormatError` for a packet that does not fit one page.
QByteArray writeOggOpus(QByteArrayView head, const QList<QByteArrayView>& packets);

}  // namespace ostrel
