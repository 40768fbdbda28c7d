// main.cpp: `ropeguard`: plays in a window, runs headless, or edits the settings store. Built twice:
// `ropeguard` itself links none of the window's libraries, so a headless run or the settings tool
// starts without loading them, and hands a window (or a screenshot) to `ropeguard-window`, the same
// program with them (ROPEGUARD_WINDOW), which it runs in its place.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/app_shell.h"
#include "app/command_line.h"
#include "app/headless_play.h"
#include "app/program_folders.h"
#include "app/settings_tool.h"
#ifdef ROPEGUARD_WINDOW
#include <SDL.h>

#include "app/window_play.h"
#include "engine/sdl/free_memory.h"
#endif

namespace {

std::filesystem::path DataFolder(const app::Options& options)
{
    if (options.dataDir) return *options.dataDir;
#ifdef ROPEGUARD_WINDOW
    if (char* pref = SDL_GetPrefPath("ropeguard", "ropeguard")) {
        std::filesystem::path path(pref);
        SDL_free(pref);
        return path;
    }
#else
    if (auto folder = app::DesktopDataFolder()) return *folder;
#endif
    return std::filesystem::current_path() / "ropeguard-data";
}

std::filesystem::path AssetsFolder(const app::Options& options)
{
    if (options.assetsDir) return *options.assetsDir;
    if (const char* env = std::getenv("ROPEGUARD_ASSETS")) return env;
        // Beside the executable first (an installed game), then the source tree it was built from.
#ifdef ROPEGUARD_WINDOW
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path beside = std::filesystem::path(base) / "assets";
        SDL_free(base);
        if (std::filesystem::is_directory(beside)) return beside;
    }
#else
    if (const auto folder = app::ExecutableFolder(); folder && std::filesystem::is_directory(*folder / "assets"))
        return *folder / "assets";
#endif
    return ROPEGUARD_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef ROPEGUARD_WINDOW
    // One malloc arena for every thread: the pictures' decoding workers then reuse what the others
    // freed instead of each keeping its own (8 MiB less at the peak of a battle than one arena a
    // thread, 2 MiB less than two arenas; the start is no slower, measured).
    engine::sdl::LimitMallocArenas(1);
    // Large blocks go back to the system at their free, so what the decoding freed does not stay
    // (3-4 MiB less in a battle, measured).
    engine::sdl::MapLargeBlocks(128 * 1024);
#endif
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << app::kUsage;
            return 0;
        }
    std::string error;
    const auto options = app::ParseCommandLine(argc, argv, error);
    if (!options) {
        std::cerr << "ropeguard: " << error << '\n' << app::kUsage;
        return 2;
    }
#ifndef ROPEGUARD_WINDOW
    if (options->settingsCommand.empty() && (!options->headless || options->screenshot))
        return app::RunSiblingInstead("ropeguard-window", argv);
#endif
    const auto dataDir = DataFolder(*options);
    app::OpenDataStorage(dataDir);  // before anything reads the folder
    if (!options->settingsCommand.empty()) return app::Finish(app::RunSettingsTool(dataDir, options->settingsCommand));
#ifdef ROPEGUARD_WINDOW
    if (!options->headless) return app::Finish(app::RunWindow(*options, AssetsFolder(*options), dataDir));
#endif
    return app::Finish(app::RunHeadless(*options, AssetsFolder(*options), dataDir));
}
