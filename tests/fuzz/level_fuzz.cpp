// level_fuzz.cpp: libFuzzer target for the level file reader; a level it reads is written and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "levels/level_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto level = game::ReadLevelDetails(std::string(reinterpret_cast<const char*>(data), size));
    if (level && !game::ReadLevelDetails(game::WriteLevelDetails(*level))) __builtin_trap();
    return 0;
}
