// replay_fuzz.cpp: libFuzzer target for the replay reader (the best-score service reads replays
// from anyone); a replay it accepts must be written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto replay = game::ReadReplay(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!replay) return 0;
    std::string again;
    const auto reread = game::ReadReplay(game::WriteReplay(*replay), again);
    if (!reread || reread->frames != replay->frames || reread->score != replay->score ||
        reread->input.size() != replay->input.size())
        __builtin_trap();
    return 0;
}
