// score_body_fuzz.cpp: libFuzzer target for the score screen's reading of the shared best's body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "menus/score_screen_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (const auto value = game::ParseDecimal(body))
        if (game::ParseDecimal(std::to_string(*value)) != value) __builtin_trap();  // read back the same
    return 0;
}
