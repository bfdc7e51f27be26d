/*
 * Converts between bytes and Base64 through OpenSSL's block functions, sizing each buffer first
 * and trimming it to what was written.
 */
#include "engine/base64.h"

#include <openssl/evp.h>

namespace ostrel::media {

std::string toBase64(const std::string& bytes) {
    // Four characters for each three bytes begun: 4 bytes give 8.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(std::size_t(written));
    return text;
}

std::optional<std::string> fromBase64(const std::string& text) {
    // Whole groups only, which the buffer's size relies on.
    if (text.size() % 4) return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    const int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (written < 0) return std::nullopt;
    // The decoder counts the padding as bytes.
    std::size_t padding = 0;
    while (padding < 2 && text.size() > padding && text[text.size() - 1 - padding] == '=') ++padding;
    // For "TQ==" the decoder reports 3 bytes, and 2 of padding leave 1.
    bytes.resize(std::size_t(written) - padding);
    return bytes;
}

}  // namespace ostrel::media
