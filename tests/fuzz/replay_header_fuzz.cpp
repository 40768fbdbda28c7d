// replay_header_fuzz.cpp: libFuzzer target for the replay header a raise of the shared best carries
// (anyone may send one): unpacked within its cap, read as a replay, and packed again. What packs must
// unpack to the same bytes, and a replay read from a header must come back the same through a header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/replay_header.h"
#include "runtime/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    // The bytes as a text to send: packed, they unpack to themselves.
    if (const auto packed = platform::PackReplayHeader(bytes)) {
        const auto unpacked = platform::UnpackReplayHeader(*packed, bytes.size(), error);
        if (!unpacked || *unpacked != bytes) __builtin_trap();
    }
    // The bytes as a header received.
    const auto text = platform::UnpackReplayHeader(bytes, game::kMaxReplayBytes, error);
    if (!text) return 0;
    if (text->size() > game::kMaxReplayBytes) __builtin_trap();
    const auto replay = game::ReadReplay(*text, error);
    if (!replay) return 0;
    const std::string written = game::WriteReplay(*replay);
    const auto again = platform::PackReplayHeader(written);
    if (!again) return 0;  // written compactly it may still outgrow the header: the score screen sends nothing
    const auto back = platform::UnpackReplayHeader(*again, game::kMaxReplayBytes, error);
    if (!back || *back != written) __builtin_trap();
    const auto reread = game::ReadReplay(*back, error);
    if (!reread || game::WriteReplay(*reread) != written || reread->player != replay->player) __builtin_trap();
    return 0;
}
