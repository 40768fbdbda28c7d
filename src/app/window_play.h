// window_play.h: `ropeguard`: the game in a window, with sound, mouse, touch and keys, at real time.
#pragma once

#include <filesystem>

#include "app/command_line.h"

namespace app {

/// Plays until the window closes or the game quits (or, with `--seconds`, for that many real seconds).
/// 0 when the game ran, 1 when the window or the first screen could not be opened.
int RunWindow(const Options& options, const std::filesystem::path& assets, const std::filesystem::path& dataDir);

}  // namespace app
