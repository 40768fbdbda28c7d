// input_script_fuzz.cpp: libFuzzer target for the input script reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto events = engine::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), error);
    if (events)
        for (const auto& event : *events)
            if (!(event.time >= 0)) __builtin_trap();  // no event before the start, nor at NaN
    return 0;
}
