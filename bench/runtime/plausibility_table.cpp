// plausibility_table.cpp: the figures the verifier judges a run's presses by, measured over survival
// runs of the game's simulated player at every setting (taps and keys) and of the simulated person,
// each run recorded as a player's is, packed as the score screen packs it and played back by the
// verifier. Prints one line a player (each figure's range over the runs long enough for its rule to
// judge it) and the share of runs the verifier would take; the thresholds in docs/plausibility.md
// were chosen from these lines.
// Usage: plausibility_table [RUNS_EACH [HUMAN_RUNS [ONLY [SECONDS]]]]
//   RUNS_EACH runs of each player (default 6), HUMAN_RUNS of the person at 300 ms (default 200), only
//   the players whose name holds ONLY (default all), each run to its end or SECONDS of play (1200).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/simulated_player.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/screen.h"
#include "game/replay_files.h"
#include "platform/replay_header.h"
#include "runtime/game_runtime.h"
#include "runtime/plausibility.h"
#include "runtime/replay_player.h"
#include "runtime/replay_verifier.h"

namespace {

namespace fs = std::filesystem;

fs::path Assets()
{
    if (const char* env = std::getenv("ROPEGUARD_ASSETS")) return env;
    return ROPEGUARD_ASSETS_DIR;
}

struct Player {
    std::string name;
    bool person;
    int ms;
    game::PlayerHands hands;
    game::SimulatedPlayer Make(std::uint64_t seed) const
    {
        return person ? game::SimulatedPlayer::Person(ms / 1000.0, seed, hands)
                      : game::SimulatedPlayer(ms / 1000.0, false, hands);
    }
};

/// One survival run to its end (or `seconds` of play), recorded as the game records it.
std::optional<game::Replay> Record(const Player& player, std::uint64_t seed, const fs::path& folder, int seconds)
{
    fs::remove_all(folder);
    {
        game::RunOptions options = game::OfflineRunOptions(Assets(), folder);
        options.offline = false;  // recorded, as a player's run is
        options.seed = seed;
        engine::HeadlessHost host;
        game::GameRuntime runtime(options, host);
        engine::Engine& engine = runtime.Engine();
        if (!engine.Boot("SampleScene")) throw std::runtime_error("SampleScene does not load");
        game::SimulatedPlayer hand = player.Make(seed);
        for (int frame = 0; frame < 60 * seconds && engine.CurrentScreen()->Name() == "SampleScene"; ++frame) {
            hand.BeforeFrame(engine);
            engine.Frame(1.0 / 60);
        }
    }
    std::optional<fs::path> newest;
    for (const auto& entry : fs::directory_iterator(folder / game::kReplaysFolder))
        if (entry.path().filename() != game::kBestReplay && (!newest || entry.path() > *newest)) newest = entry.path();
    if (!newest) return std::nullopt;
    std::string error;
    return game::LoadReplay(*newest, error);
}

struct Tally {
    int runs = 0, accepted = 0, tooLong = 0, shortOfScore = 0;
    std::vector<std::string> rules;
    double scoreSum = 0, minMedian = 1e9, maxMedian = 0, maxSameFrame = 0, minSameFrame = 1, minSpread = 1e9,
           maxSamePoint = 0, minSamePoint = 1, maxSameGap = 0, minSameGap = 1;
    std::size_t maxRate = 0, minReactions = 1u << 30;
};

void Measure(const Player& player, int runs, game::ReplayVerifier& verifier, const fs::path& folder, int seconds)
{
    Tally t;
    for (int run = 0; run < runs; ++run) {
        const auto replay = Record(player, 1000 + static_cast<std::uint64_t>(run), folder, seconds);
        if (!replay) continue;
        ++t.runs;
        t.scoreSum += replay->score;
        const auto packed = platform::PackReplayHeader(game::WriteReplay(*replay));
        const auto verdict = verifier.Play(*replay, std::chrono::seconds(30));
        const game::PressFigures& f = verdict.figures;
        t.minMedian = std::min(t.minMedian, f.medianReaction);
        t.maxMedian = std::max(t.maxMedian, f.medianReaction);
        // Each figure over the runs whose rule judges it.
        if (f.reactions >= game::kLeastReactionsJudged) {
            t.maxSameFrame = std::max(t.maxSameFrame, f.sameFrameShare);
            t.minSameFrame = std::min(t.minSameFrame, f.sameFrameShare);
            t.minSpread = std::min(t.minSpread, f.reactionSpread);
        }
        if (f.offsets >= game::kLeastTapsJudged) {
            t.maxSamePoint = std::max(t.maxSamePoint, f.samePointShare);
            t.minSamePoint = std::min(t.minSamePoint, f.samePointShare);
        }
        if (f.gaps >= game::kLeastGapsJudged) {
            t.maxSameGap = std::max(t.maxSameGap, f.sameGapShare);
            t.minSameGap = std::min(t.minSameGap, f.sameGapShare);
        }
        t.maxRate = std::max(t.maxRate, f.mostPressesInASecond);
        t.minReactions = std::min(t.minReactions, f.reactions);
        if (!verdict.score || *verdict.score < replay->score) ++t.shortOfScore;
        if (!packed) ++t.tooLong;
        if (verdict.implausible) {
            if (std::find(t.rules.begin(), t.rules.end(), *verdict.implausible) == t.rules.end())
                t.rules.push_back(*verdict.implausible);
        } else if (verdict.score && *verdict.score >= replay->score) {
            ++t.accepted;
        }
    }
    std::string rules;
    for (const auto& r : t.rules) rules += (rules.empty() ? "" : "; ") + r;
    if (t.minSameFrame > t.maxSameFrame) t.minSameFrame = t.maxSameFrame = t.minSpread = 0;  // none judged
    if (t.minSameGap > t.maxSameGap) t.minSameGap = t.maxSameGap = 0;
    if (t.minSamePoint > t.maxSamePoint) t.minSamePoint = t.maxSamePoint = 0;
    std::printf(
        "%-16s runs %3d  score %6.1f  reactions >= %3zu  median %.3f-%.3f s  same frame %.2f-%.2f  "
        "spread >= %.3f s  same gap %.2f-%.2f  same point %.2f-%.2f  presses/s <= %2zu  judged plausible %3d (%.1f%%)  "
        "replay past 6 KiB %d  short of its score %d  %s\n",
        player.name.c_str(), t.runs, t.runs ? t.scoreSum / t.runs : 0, t.minReactions, t.minMedian, t.maxMedian,
        t.minSameFrame, t.maxSameFrame, t.minSpread, t.minSameGap, t.maxSameGap, t.minSamePoint, t.maxSamePoint,
        t.maxRate, t.accepted, t.runs ? 100.0 * t.accepted / t.runs : 0, t.tooLong, t.shortOfScore, rules.c_str());
    std::fflush(stdout);
}

}  // namespace

int Run(int argc, char** argv)
{
    const int each = argc > 1 ? std::atoi(argv[1]) : 6;
    const int humans = argc > 2 ? std::atoi(argv[2]) : 200;
    const std::string only = argc > 3 ? argv[3] : "";
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 20 * 60;
    char pattern[] = "/tmp/ropeguard-plausibility-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path folder = fs::path(pattern) / "data";
    engine::HeadlessHost host;
    game::ReplayVerifier verifier(Assets(), host);
    std::vector<std::pair<Player, int>> players;
    for (const auto hands : {game::PlayerHands::Taps, game::PlayerHands::Keys}) {
        const std::string with = hands == game::PlayerHands::Taps ? " taps" : " keys";
        for (int ms = 100; ms <= 600; ms += 50)
            players.push_back({{"bot " + std::to_string(ms) + with, false, ms, hands}, each});
        for (int ms : {200, 250, 300, 400, 500, 600})
            players.push_back({{"human " + std::to_string(ms) + with, true, ms, hands}, ms == 300 ? humans : each});
    }
    for (const auto& [player, runs] : players)
        if (only.empty() || player.name.find(only) != std::string::npos)
            Measure(player, runs, verifier, folder, seconds);
    fs::remove_all(pattern);
    return 0;
}

// A measurement that cannot go on (a file it needs, a run that fails to start) says why and fails.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "plausibility_table: " << e.what() << '\n';
        return 1;
    }
}
