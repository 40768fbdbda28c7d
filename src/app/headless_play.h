// headless_play.h: `ropeguard --headless`: the game at a fixed step with no window or sound.
#pragma once

#include <filesystem>

#include "app/command_line.h"

namespace app {

int RunHeadless(const Options& options, const std::filesystem::path& assets, const std::filesystem::path& dataDir);

}  // namespace app
