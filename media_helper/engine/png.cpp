/*
 * Turns an RGBA picture into a complete PNG in memory, without compressing it. The rows, each led
 * by a filter byte, go into a zlib stream of stored blocks; that stream and the header are then
 * wrapped in chunks. Two checksums are involved: Adler-32 closes the zlib stream, CRC-32 closes
 * each chunk.
 */
#include "engine/png.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ostrel::media {
namespace {

// What one stored deflate block can hold.
constexpr std::size_t kLongestStoredBlock = 65535;

std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t crcOf(const std::string& bytes) {
    static const auto table = crcTable();
    std::uint32_t crc = 0xffffffffU;
    for (const char byte : bytes) crc = table[(crc ^ std::uint8_t(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffU;
}

std::uint32_t adlerOf(const std::string& bytes) {
    constexpr std::uint32_t kModulus = 65521;
    std::uint32_t a = 1, b = 0;
    for (const char byte : bytes) {
        a = (a + std::uint8_t(byte)) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xff);
}

void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, std::uint32_t(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    // The checksum covers the type and the data, but not the length before them.
    appendBigEndian(out, crcOf(typed));
}

/// A zlib stream of stored blocks.
std::string storedZlib(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    // The loop runs at least once, so that empty input still gets a closing block. A picture of
    // 320 × 180 gives 230580 raw bytes: three blocks of 65535 and a last one of 33975.
    do {
        const std::size_t length = std::min(kLongestStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        out += char(last ? 1 : 0);
        // The length goes low byte first, then its complement: 33975 is written as b7 84, then 48
        // 7b.
        out += char(length & 0xff);
        out += char(length >> 8);
        out += char(~length & 0xff);
        out += char((~length >> 8) & 0xff);
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    appendBigEndian(out, adlerOf(raw));
    return out;
}

}  // namespace

std::string pngOf(const devices::Picture& picture) {
    // The rows below are read straight from the buffer, so a buffer of another size than the
    // picture claims gives an empty string instead of a read past its end.
    if (picture.empty() || picture.rgba.size() != std::size_t(picture.width) * picture.height * 4) return {};
    const std::size_t row = std::size_t(picture.width) * 4;
    std::string raw;
    raw.reserve((row + 1) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(picture.rgba.data()) + row * y, row);
    }
    std::string header;
    appendBigEndian(header, std::uint32_t(picture.width));
    appendBigEndian(header, std::uint32_t(picture.height));
    header += "\x08\x06";            // 8 bits a channel, RGBA
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(raw));
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace ostrel::media
