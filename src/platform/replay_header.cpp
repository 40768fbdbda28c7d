// replay_header.cpp: zlib for the size, base64 for a header-safe text.
#include "platform/replay_header.h"

#include <zlib.h>

#include <vector>

namespace platform {

namespace {

// Compresses a replay's text and writes it as base64 small enough for one HTTP header, and turns
// such a header back into text. Packing runs zlib first and base64 second; unpacking goes the
// other way and refuses a value as soon as one step fails. The size limits are kept at both ends:
// packing gives nothing rather than an oversized value, and unpacking checks the length before it
// decodes and the text as it grows. No state is kept between calls.
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four letters of six bits. A short last group is filled with zero bits
// and marked with '=': the single byte 0x4D gives bits 0x4D0000, so the indexes 19 and 16 and the
// text "TQ==".
std::string EncodeBase64(const unsigned char* data, std::size_t size)
{
    std::string out;
    out.reserve(4 * ((size + 2) / 3));
    for (std::size_t i = 0; i < size; i += 3) {
        const std::size_t left = size - i;
        const unsigned bits = (unsigned{data[i]} << 16) | (left > 1 ? unsigned{data[i + 1]} << 8 : 0u) |
                              (left > 2 ? unsigned{data[i + 2]} : 0u);
        out += kBase64[(bits >> 18) & 63];
        out += kBase64[(bits >> 12) & 63];
        out += left > 1 ? kBase64[(bits >> 6) & 63] : '=';
        out += left > 2 ? kBase64[bits & 63] : '=';
    }
    return out;
}

// `text` holds only base64's letters and '=' (read as zero bits, wherever it stands), in groups of four.
std::vector<unsigned char> DecodeBase64(std::string_view text)
{
    const auto value = [](char c) {
        const std::size_t at = kBase64.find(c);
        return at == std::string_view::npos ? 0u : static_cast<unsigned>(at);
    };
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i + 3 < text.size(); i += 4) {
        const unsigned bits =
            (value(text[i]) << 18) | (value(text[i + 1]) << 12) | (value(text[i + 2]) << 6) | value(text[i + 3]);
        // The casts keep the low eight bits, so each shift picks out one byte. "TQ==" gives 0x4D,
        // 0, 0.
        out.push_back(static_cast<unsigned char>(bits >> 16));
        out.push_back(static_cast<unsigned char>(bits >> 8));
        out.push_back(static_cast<unsigned char>(bits));
    }
    return out;
}

}  // namespace

std::optional<std::string> PackReplayHeader(std::string_view text)
{
    // compress2 takes the buffer's capacity in `packedSize` and leaves the real length there.
    // compressBound is zlib's worst case, so text that does not shrink still fits.
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    // Base64's length is known beforehand, so an oversized replay is never encoded. 4608 packed
    // bytes make exactly 6144 and pass; 4609 make 6148 and are refused.
    const std::size_t encodedSize = 4 * ((packedSize + 2) / 3);
    if (encodedSize > kMaxReplayHeaderBytes) return std::nullopt;
    std::string encoded = EncodeBase64(packed.data(), packedSize);
    return encoded;
}

std::optional<std::string> UnpackReplayHeader(std::string_view value, std::size_t maxText, std::string& error)
{
    if (value.size() > kMaxReplayHeaderBytes) {
        error = "the replay header is longer than " + std::to_string(kMaxReplayHeaderBytes) + " bytes";
        return std::nullopt;
    }
    if (value.empty() || value.size() % 4 != 0 ||
        value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
            std::string_view::npos) {
        error = "the replay header is not base64";
        return std::nullopt;
    }
    const std::vector<unsigned char> packed = DecodeBase64(value);
    std::size_t size = packed.size();
    for (auto it = value.rbegin(); it != value.rend() && *it == '='; ++it) --size;  // the padding's zeros

    // Unpacked in pieces, so that a small bomb never allocates more than `maxText`.
    z_stream stream{};
    // The zeroed stream makes zlib use its own allocator. Once this succeeds, each way out must
    // call inflateEnd or the inflate state leaks.
    if (inflateInit(&stream) != Z_OK) {
        error = "cannot unpack";
        return std::nullopt;
    }
    stream.next_in = const_cast<Bytef*>(packed.data());  // zlib reads it only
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
        // Input used up with room left in the piece means the stream stops early. A full piece
        // proves nothing, as zlib may still hold output, so the loop goes round again.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // truncated
    }
    inflateEnd(&stream);
    // Only Z_STREAM_END says that the stream was complete and its checksum matched; text from a
    // cut or damaged stream is dropped.
    if (status != Z_STREAM_END) {
        error = "the replay header is not a whole zlib stream";
        return std::nullopt;
    }
    return text;
}

}  // namespace platform
