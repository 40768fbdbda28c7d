// screen_fuzz.cpp: libFuzzer target for the screen reader: the input is booted as a screen of the
// game (every behaviour registered, the game's clips, skeletons and other screens beside it) and
// run for two frames, through the game runtime on the headless engine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/headless/headless_host.h"
#include "runtime/game_runtime.h"

namespace {

namespace fs = std::filesystem;

struct Game {
    fs::path root;
    engine::HeadlessHost host;
    std::unique_ptr<game::GameRuntime> runtime;
};

// The game's assets, seen through links, with a screens folder the input is written into.
Game& TheGame()
{
    static Game* made = [] {
        auto* g = new Game;
        char pattern[] = "/tmp/ropeguard-fuzz-screen-XXXXXX";
        g->root = mkdtemp(pattern);
        const fs::path assets = ROPEGUARD_ASSETS_DIR;
        for (const auto& entry : fs::directory_iterator(assets))
            if (entry.path().filename() != "screens")
                fs::create_symlink(entry.path(), g->root / entry.path().filename());
        fs::create_directories(g->root / "screens");
        for (const auto& entry : fs::directory_iterator(assets / "screens"))
            fs::create_symlink(entry.path(), g->root / "screens" / entry.path().filename());
        fs::create_directories(g->root / "data");
        game::RunOptions options;
        options.assets = g->root;
        options.dataDir = g->root / "data";
        options.echoLog = false;
        options.userName = "Fuzzer";
        options.bestScoreUrl = "http://127.0.0.1:9";  // nothing listens: no traffic leaves the machine
        g->runtime = std::make_unique<game::GameRuntime>(options, g->host);
        std::atexit([] { fs::remove_all(TheGame().root); });
        return g;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Game& g = TheGame();
    {
        std::ofstream out(g.root / "screens" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Engine& engine = g.runtime->Engine();
    if (engine.Boot("Fuzz")) {
        engine.Frame(1.0 / 60, {});
        engine.Frame(1.0 / 60, {});
    }
    return 0;
}
