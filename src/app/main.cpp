// main.cpp: `ropeguard`: plays in a window, runs headless, or edits the settings store.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/command_line.h"
#include "app/app_shell.h"
#include "app/headless_play.h"
#include "app/settings_tool.h"
#include "app/window_play.h"
#include "engine/sdl/free_memory.h"

namespace {

std::filesystem::path DataFolder(const app::Options& options)
{
    if (options.dataDir) return *options.dataDir;
    char* pref = SDL_GetPrefPath("ropeguard", "ropeguard");
    if (!pref) return std::filesystem::current_path() / "ropeguard-data";
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
}

std::filesystem::path AssetsFolder(const app::Options& options)
{
    if (options.assetsDir) return *options.assetsDir;
    if (const char* env = std::getenv("ROPEGUARD_ASSETS")) return env;
    // Beside the executable first (an installed game), then the source tree it was built from.
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path beside = std::filesystem::path(base) / "assets";
        SDL_free(base);
        if (std::filesystem::is_directory(beside)) return beside;
    }
    return ROPEGUARD_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv)
{
    // One malloc arena for every thread: the pictures' decoding workers then reuse what the others
    // freed instead of each keeping its own (8 MiB less at the peak of a battle than one arena a
    // thread, 2 MiB less than two arenas; the start is no slower, measured).
    engine::sdl::LimitMallocArenas(1);
    std::string error;
    const auto options = app::ParseCommandLine(argc, argv, error);
    if (!options) {
        std::cerr << "ropeguard: " << error << '\n' << app::kUsage;
        return 2;
    }
    const auto dataDir = DataFolder(*options);
    app::OpenDataStorage(dataDir);  // before anything reads the folder
    if (!options->settingsCommand.empty()) return app::Finish(app::RunSettingsTool(dataDir, options->settingsCommand));
    if (options->headless) return app::Finish(app::RunHeadless(*options, AssetsFolder(*options), dataDir));
    return app::Finish(app::RunWindow(*options, AssetsFolder(*options), dataDir));
}
