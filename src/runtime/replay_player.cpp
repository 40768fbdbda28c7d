// replay_player.cpp: feeds a replay's stamped input back through the engine's own input queue.
#include "runtime/replay_player.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/engine.h"

namespace game {

std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::string& error)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot be read";
        return std::nullopt;
    }
    if (size > kMaxReplayBytes) {
        error = "larger than " + std::to_string(kMaxReplayBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    return ReadReplay(text.str(), error);
}

std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::ostream& errors)
{
    std::string error;
    auto replay = LoadReplay(file, error);
    if (!replay) errors << "cannot play " << file.string() << ": " << error << '\n';
    return replay;
}

bool ReplayPlayer::Start(engine::Engine& engine)
{
    // Only the settings that change play are put back; the player's own (coins, bests) stay.
    engine::Settings& settings = engine.GetSettings();
    settings.Transaction([&] {
        for (const char* key : kPlaySettings) settings.DeleteKey(key);
        for (const auto& entry : replay.settings) {
            if (entry.isInt)
                settings.SetInt(entry.key, static_cast<std::int32_t>(entry.intValue));
            else
                settings.SetString(entry.key, entry.stringValue);
        }
    });
    engine.GetInput().SetScreenSize(1920, 1080);  // the reference shape until the replay says otherwise
    engine.SetClocks(replay.realTime, replay.gameTime);
    engine.SetTimeScale(replay.timeScale);
    startFrame = engine.GetTime().frameCount;
    return engine.Boot(replay.screen, replay.seed);
}

void ReplayPlayer::BeforeFrame(engine::Engine& engine)
{
    const long frame = engine.GetTime().frameCount + 1 - startFrame;
    for (; next < replay.input.size() && replay.input[next].frame <= frame; ++next) {
        const ReplayInput& in = replay.input[next];
        if (in.frame < frame) continue;  // a frame the run never reached (it ended early): dropped
        if (in.focus) {
            engine.ReportFocus(*in.focus);
            continue;
        }
        if (in.view) {  // one pixel a unit gives that view
            engine.GetInput().SetScreenSize(static_cast<int>(std::lround(in.view->x)),
                                            static_cast<int>(std::lround(in.view->y)));
            continue;
        }
        engine.GetInput().Push({in.kind, in.fingerId, engine.CanvasToPixels(in.canvas), in.key});
    }
}

}  // namespace game
