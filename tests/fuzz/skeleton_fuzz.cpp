// skeleton_fuzz.cpp: libFuzzer target for the skeleton reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto skeleton = engine::ParseSkeleton(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!skeleton && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
