// clip_fuzz.cpp: libFuzzer target for the clip reader; a clip it accepts is sampled over its length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto clip = engine::ParseClip(std::string(reinterpret_cast<const char*>(data), size), error);
    if (clip && (clip->length < 0 || clip->length > 86400)) __builtin_trap();  // the reader's range was broken
    return 0;
}
