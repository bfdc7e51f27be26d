/*
 * Walks through the elements of a WebM file and repacks its Opus packets as Ogg without decoding
 * the sound. Containers are not skipped but entered, so one flat loop sees their children in file
 * order. Track details are collected first, the first block fixes which track is used, and the
 * payloads of its blocks become the packets. Packets and track fields are views into the input,
 * which must stay alive until the Ogg file is written.
 */
#include "features/chat/voice/webm_to_ogg.h"

#include <bit>
#include <optional>

#include "features/chat/voice/ogg_opus.h"

namespace ostrel {
namespace {

// The ids include the length marker bits, just as `readId` returns them. Ids not listed here can
// be held as well and are passed over.
enum class EbmlId : quint32 {
    header = 0x1A45DFA3,
    docType = 0x4282,
    segment = 0x18538067,
    tracks = 0x1654AE6B,
    trackEntry = 0xAE,
    audio = 0xE1,
    cluster = 0x1F43B675,
    blockGroup = 0xA0,
    trackNumber = 0xD7,
    codecId = 0x86,
    codecPrivate = 0x63A2,
    codecDelay = 0x56AA,
    channels = 0x9F,
    simpleBlock = 0xA3,
    block = 0xA1,
};

constexpr qsizetype kOpusHeadBytes = 19;
constexpr qsizetype kTimecodeAndFlagsBytes = 3;
constexpr char kLacingFlags = 0x06;

bool isContainer(EbmlId id) {
    using enum EbmlId;
    return id == segment || id == tracks || id == trackEntry || id == audio || id == cluster ||
           id == blockGroup;
}

// Gives 0 for no bytes; of more than eight, the last eight count.
quint64 bigEndianValue(QByteArrayView bytes) {
    quint64 value = 0;
    for (const char byte : bytes) value = value << 8 | quint8(byte);
    return value;
}

class EbmlReader {
public:
    explicit EbmlReader(QByteArrayView bytes) : _rest(bytes) {}

    QByteArrayView rest() const { return _rest; }
    bool has(quint64 size) const { return size <= quint64(_rest.size()); }

    QByteArrayView take(quint64 size) {
        if (!has(size)) throw AudioFormatError("Truncated WebM");
        return std::exchange(_rest, _rest.sliced(size)).first(size);
    }

    EbmlId readId() {
        // The marker bits stay in the id: 0x42 starts with one zero bit, so two bytes are read,
        // and 0x42 0x82 gives 0x4282, `docType`.
        const int length = numberLength();
        if (length > 4) throw AudioFormatError("Invalid EBML ID");
        return EbmlId(bigEndianValue(take(length)));
    }

    /// None stands for "unknown".
    std::optional<quint64> readSize() {
        const int length = numberLength();
        // Removes the length marker. 0x85 is one byte with mask 0x7F and means 5; 0xFF leaves all
        // value bits set, which is how EBML writes an unknown size.
        const quint64 mask = (quint64(1) << 7 * length) - 1;
        const quint64 value = bigEndianValue(take(length)) & mask;
        return value == mask ? std::nullopt : std::optional(value);
    }

private:
    int numberLength() const {
        if (_rest.isEmpty()) throw AudioFormatError("Truncated WebM");
        // A first byte of 0 would mean more than eight bytes. Refusing it keeps the mask's shift
        // at 56 or less.
        if (_rest[0] == 0) throw AudioFormatError("Invalid EBML variable-length integer");
        return std::countl_zero(quint8(_rest[0])) + 1;
    }

    QByteArrayView _rest;
};

struct WebmTrack {
    std::optional<quint64> number;
    QLatin1String codecId;
    QByteArrayView codecPrivate;
    quint64 channels = 1;
    quint64 codecDelayNs = 0;

    void read(EbmlId id, QByteArrayView body) {
        if (id == EbmlId::trackNumber) number = bigEndianValue(body);
        if (id == EbmlId::codecId) codecId = QLatin1String(body);
        if (id == EbmlId::codecPrivate) codecPrivate = body;
        if (id == EbmlId::codecDelay) codecDelayNs = bigEndianValue(body);
        if (id == EbmlId::channels) channels = bigEndianValue(body);
    }

    QByteArray head() const {
        // The file's own header is preferred. Without a usable one, a header is built from the
        // track's fields, with the delay turned into samples at 48 kHz: 6,500,000 ns become 312.
        if (codecPrivate.size() >= kOpusHeadBytes && codecPrivate.startsWith("OpusHead"))
            return codecPrivate.toByteArray();
        return opusHead(std::clamp<quint64>(channels, 1, 2), quint16(codecDelayNs * 48'000 / 1'000'000'000));
    }
};

// Rejects a header that names another document type. One that names none, or breaks off in an
// element before it, is let through.
void checkDocType(QByteArrayView header) {
    for (EbmlReader reader(header); reader.has(1);) {
        const EbmlId id = reader.readId();
        const auto size = reader.readSize();
        if (!size || (id != EbmlId::docType && !reader.has(*size))) return;
        const QString text = QString::fromLatin1(reader.take(*size));
        if (id != EbmlId::docType) continue;
        if (text == "webm" || text == "matroska") return;
        throw AudioFormatError("Not WebM: " + text);
    }
}

quint64 opusTrackNumber(const QList<WebmTrack>& tracks) {
    const auto track = std::ranges::find(tracks, QLatin1String("A_OPUS"), &WebmTrack::codecId);
    if (track == tracks.end() || !track->number) throw AudioFormatError("No Opus track");
    return *track->number;
}

/// Empty for a block of another track.
QByteArrayView blockPayload(QByteArrayView block, quint64 track) {
    EbmlReader reader(block);
    const auto number = reader.readSize();
    if (!reader.has(kTimecodeAndFlagsBytes)) throw AudioFormatError("Truncated block");
    const char flags = reader.take(kTimecodeAndFlagsBytes).back();
    // The track is compared before the lacing check, so laced blocks of other tracks do no harm.
    if (number != track) return {};
    if (flags & kLacingFlags) throw AudioFormatError("Laced blocks are not supported");
    return reader.rest();
}

}  // namespace

QByteArray webmOpusToOgg(QByteArrayView webm) {
    QList<WebmTrack> tracks;
    QList<QByteArrayView> packets;
    std::optional<quint64> opusTrack;

    for (EbmlReader reader(webm); reader.has(1);) {
        const EbmlId id = reader.readId();
        const auto size = reader.readSize();
        // Opens a new entry, which receives the fields that follow, until the next track begins.
        if (id == EbmlId::trackEntry) tracks.emplaceBack();
        // The size of a container is ignored, so it may be unknown, as in streamed recordings.
        if (isContainer(id)) continue;
        if (!size) throw AudioFormatError("Unknown element size");

        const bool isBlock = id == EbmlId::simpleBlock || id == EbmlId::block;
        // A recording that was cut off keeps the packets read so far.
        if (isBlock && !reader.has(*size)) break;
        const QByteArrayView body = reader.take(*size);
        if (isBlock) {
            // The track list must therefore come before the first block.
            if (!opusTrack) opusTrack = opusTrackNumber(tracks);
            if (const QByteArrayView packet = blockPayload(body, *opusTrack); !packet.isEmpty())
                packets.append(packet);
        } else if (id == EbmlId::header) {
            checkDocType(body);
        } else if (!tracks.isEmpty()) {
            tracks.last().read(id, body);
        }
    }

    const auto track = std::ranges::find(tracks, opusTrack, &WebmTrack::number);
    // If there was no block, `opusTrack` is empty and could match a track without a number; the
    // check for packets catches that.
    if (track == tracks.end() || packets.isEmpty()) throw AudioFormatError("No Opus audio in this WebM");
    return writeOggOpus(track->head(), packets);
}

}  // namespace ostrel
