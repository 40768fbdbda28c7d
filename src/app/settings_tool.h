// settings_tool.h: `ropeguard settings ...`: reads and edits the settings store from a shell.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

/// Runs one settings command ("settings", verb, arguments...); the process exit code.
int RunSettingsTool(const std::filesystem::path& dataDir, const std::vector<std::string>& command);

}  // namespace app
