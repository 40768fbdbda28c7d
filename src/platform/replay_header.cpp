// replay_header.cpp: zlib for the size, OpenSSL's base64 for a header-safe text.
#include "platform/replay_header.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <vector>

namespace platform {

std::optional<std::string> PackReplayHeader(std::string_view text)
{
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    const std::size_t encodedSize = 4 * ((packedSize + 2) / 3);
    if (encodedSize > kMaxReplayHeaderBytes) return std::nullopt;
    std::string encoded(encodedSize + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), packed.data(), static_cast<int>(packedSize));
    encoded.resize(static_cast<std::size_t>(written));
    return encoded;
}

std::optional<std::string> UnpackReplayHeader(std::string_view value, std::size_t maxText, std::string& error)
{
    if (value.size() > kMaxReplayHeaderBytes) {
        error = "the replay header is longer than " + std::to_string(kMaxReplayHeaderBytes) + " bytes";
        return std::nullopt;
    }
    if (value.empty() || value.size() % 4 != 0 || value.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") != std::string_view::npos) {
        error = "the replay header is not base64";
        return std::nullopt;
    }
    std::vector<unsigned char> packed(value.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(packed.data(), reinterpret_cast<const unsigned char*>(value.data()),
                                        static_cast<int>(value.size()));
    if (decoded < 0) {
        error = "the replay header is not base64";
        return std::nullopt;
    }
    std::size_t size = static_cast<std::size_t>(decoded);
    for (auto it = value.rbegin(); it != value.rend() && *it == '='; ++it) --size;  // the padding's zeros

    // Unpacked in pieces, so that a small bomb never allocates more than `maxText`.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "cannot unpack";
        return std::nullopt;
    }
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(size);
    std::string text;
    char piece[16 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof piece;
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(piece, sizeof piece - stream.avail_out);
        if (text.size() > maxText) {
            inflateEnd(&stream);
            error = "the replay unpacks to more than " + std::to_string(maxText) + " bytes";
            return std::nullopt;
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // truncated
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        error = "the replay header is not a whole zlib stream";
        return std::nullopt;
    }
    return text;
}

}  // namespace platform
