/*
 * Wraps encoded Opus packets in an Ogg container without touching the sound itself. Two header
 * pages come first, then the packets are gathered into pages, each stamped with the number of
 * samples up to its end. Every page goes through one function, which lists the packet sizes, joins
 * the data and fills in the checksum last. Sample counts are read from the first bytes of each
 * packet.
 */
#include "features/chat/voice/ogg_opus.h"

#include <array>

#include <QtEndian>

namespace ostrel {
namespace {

constexpr quint32 kStreamSerial = 0x4F737472;
constexpr quint32 kInputRateHz = 48'000;
constexpr qsizetype kSegmentBytes = 255;
constexpr qsizetype kSegmentsPerPage = 255;
constexpr qsizetype kPacketsPerPage = 50;
// The fields before it take 4 + 1 + 1 + 8 + 4 + 4 = 22 bytes. It has to follow the order of fields
// written in `oggPage`.
constexpr qsizetype kChecksumOffset = 22;

enum class PageType : quint8 { middle = 0, first = 0x02, last = 0x04 };

// Built at compile time, with the highest bit first, which is why `oggCrc` shifts to the left.
constexpr auto kCrcTable = [] {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < table.size(); ++i) {
        quint32 crc = i << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc << 1) ^ (crc >> 31 ? 0x04C11DB7 : 0);
        table[i] = crc;
    }
    return table;
}();

// The width of each field comes from its type, so callers must pass exact types: `quint32(0)`
// writes four bytes.
template <std::unsigned_integral... Fields>
void appendLittleEndian(QByteArray& bytes, Fields... fields) {
    const auto append = [&bytes](auto field) {
        bytes.resize(bytes.size() + sizeof field);
        qToLittleEndian(field, bytes.end() - sizeof field);
    };
    (append(fields), ...);
}

// A packet ends with a segment shorter than 255 bytes, so one of exactly 255 bytes needs a second,
// empty segment. The largest that fits is 65024 bytes, with 255 segments.
qsizetype segmentsOf(QByteArrayView packet) {
    const qsizetype count = packet.size() / kSegmentBytes + 1;
    if (count > kSegmentsPerPage) throw AudioFormatError("Opus packet too large");
    return count;
}

QByteArray opusTags() {
    const QByteArrayView vendor = "Ostrel";
    QByteArray tags = "OpusTags";
    appendLittleEndian(tags, quint32(vendor.size()));
    tags.append(vendor);
    appendLittleEndian(tags, quint32(0));
    return tags;
}

// A packet of 600 bytes is listed as 255, 255, 90. The packets together must not need more than
// 255 segments, since their number is stored in one byte.
QByteArray oggPage(const QList<QByteArrayView>& packets, quint64 granule, PageType type, quint32 sequence) {
    QByteArray lacing;
    for (const QByteArrayView packet : packets)
        lacing.append(segmentsOf(packet) - 1, char(kSegmentBytes))
            .append(char(packet.size() % kSegmentBytes));

    QByteArray page = "OggS";
    appendLittleEndian(page, quint8(0), quint8(type), granule, kStreamSerial, sequence, quint32(0),
                       quint8(lacing.size()));
    page += lacing;
    for (const QByteArrayView packet : packets) page.append(packet);
    // The checksum is taken while its own field is still zero, as the format demands, so it must
    // be written after everything else.
    qToLittleEndian(oggCrc(page), page.data() + kChecksumOffset);
    return page;
}

// Configurations below 12 last 10, 20, 40 or 60 ms, 12 to 15 last 10 or 20 ms, and the rest 2.5 to
// 20 ms, in samples at 48 kHz.
int frameSamples(int config) {
    if (config < 12) return std::array{480, 960, 1920, 2880}[config & 3];
    return config < 16 ? 480 << (config & 1) : 120 << (config & 3);
}

}  // namespace

quint32 oggCrc(QByteArrayView bytes) {
    quint32 crc = 0;
    for (const char byte : bytes) crc = (crc << 8) ^ kCrcTable[(crc >> 24) ^ quint8(byte)];
    return crc;
}

int opusPacketSamples(QByteArrayView packet) {
    if (packet.isEmpty()) return 0;
    const quint8 toc = packet[0];
    // Used for code 3 alone, where the low six bits of the second byte state the number of frames.
    // Without that byte the count is 0.
    const int statedFrames = packet.size() > 1 ? packet[1] & 0x3F : 0;
    // A first byte of 0x78 gives configuration 15 and code 0: one frame of 960 samples.
    return frameSamples(toc >> 3) * std::array{1, 2, 2, statedFrames}[toc & 3];
}

QByteArray opusHead(quint8 channels, quint16 preSkipSamples) {
    constexpr quint8 kVersion = 1;
    constexpr quint16 kGain = 0;
    constexpr quint8 kMappingFamily = 0;
    QByteArray head = "OpusHead";
    appendLittleEndian(head, kVersion, channels, preSkipSamples, kInputRateHz, kGain, kMappingFamily);
    return head;
}

QByteArray writeOggOpus(QByteArrayView head, const QList<QByteArrayView>& packets) {
    quint32 sequence = 0;
    QByteArray file = oggPage({head}, 0, PageType::first, sequence++);
    // The temporary tags outlive the call, which copies them into the page, so the view to them
    // stays valid.
    file += oggPage({opusTags()}, 0, PageType::middle, sequence++);

    QList<QByteArrayView> page;
    qsizetype segments = 0;
    quint64 samples = 0;
    for (const QByteArrayView packet : packets) {
        // The page is written before the packet that would overfill it is counted, so `samples`
        // ends with the page's own last packet. Fifty packets of 20 ms make one second.
        if (segments + segmentsOf(packet) > kSegmentsPerPage || page.size() == kPacketsPerPage) {
            file += oggPage(std::exchange(page, {}), samples, PageType::middle, sequence++);
            segments = 0;
        }
        page.append(packet);
        segments += segmentsOf(packet);
        samples += opusPacketSamples(packet);
    }
    // The loop leaves the newest packets unwritten, so the closing page has sound in it even after
    // exactly 50 packets. With no packets it is an empty page that still marks the end.
    return file + oggPage(page, samples, PageType::last, sequence);
}

}  // namespace ostrel
