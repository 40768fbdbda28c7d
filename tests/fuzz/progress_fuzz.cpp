// progress_fuzz.cpp: libFuzzer target for the progress file reader; progress it reads is written and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "levels/level_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto progress = game::ReadPlayerLevels(std::string(reinterpret_cast<const char*>(data), size));
    if (progress && !game::ReadPlayerLevels(game::WritePlayerLevels(*progress))) __builtin_trap();
    return 0;
}
