// raise_verifier_test.cpp: with --verify, a raise stands only on the replay of a run that reaches it,
// played as a person plays: a person's replay passes at its score; a forged score, the game's own
// simulated player at any setting, another version, a broken or missing header are refused with 422,
// and a flood past the cap with 503.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <httplib.h>
#include "battle/simulated_player.h"
#include "engine/screen.h"
#include "platform/replay_header.h"

#include "engine/headless/headless_host.h"
#include "raise_verifier.h"
#include "runtime/plausibility.h"
#include "runtime/replay.h"
#include "runtime/replay_verifier.h"
#include "server/running_service.h"
#include "support/screen_harness.h"

namespace {

/// A survival run, and its replay as the score screen sends it.
struct RecordedRun {
    std::int32_t score = 0;
    std::string replayText;
    std::string header;
};

/// A survival run by `player` to its end (or `seconds` of play), recorded as the game records it.
RecordedRun Record(game::SimulatedPlayer player, std::uint64_t seed = 1, int seconds = 300)
{
    RecordedRun recorded;
    rgtest::HarnessOptions options;
    options.seed = seed;
    rgtest::ScreenHarness h(options);
    if (!h.Boot("SampleScene")) throw std::runtime_error("SampleScene does not load");
    for (int frame = 0; frame < 60 * seconds && h.Screen().Name() == "SampleScene"; ++frame) {
        player.BeforeFrame(h.Engine());
        h.Step();
    }
    const auto folder = h.DataFolder() / "replays";
    h.Relaunch();  // the replay is on disk once the runtime has ended
    std::filesystem::path newest;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "best-survival.json" && entry.path() > newest) newest = entry.path();
    std::ifstream in(newest);
    std::ostringstream text;
    text << in.rdbuf();
    recorded.replayText = text.str();
    std::string error;
    if (const auto replay = game::ReadReplay(recorded.replayText, error)) recorded.score = replay->score;
    recorded.header = platform::PackReplayHeader(recorded.replayText).value_or("");
    return recorded;
}

/// A person's run (reactions around 0.4 s), kept for the tests that need one real run.
const RecordedRun& SimulatedRun()
{
    static const RecordedRun run = Record(game::SimulatedPlayer::Person(0.4, 1));
    return run;
}

// One worker is enough, since these tests wait for each verdict before asking for the next.
// Passing 0 for the cap puts even a single check over it.
scored::RaiseVerifierOptions Options(int maxInFlight = 16)
{
    scored::RaiseVerifierOptions options;
    options.assets = ROPEGUARD_ASSETS_DIR;
    options.workers = 1;
    options.maxInFlight = maxInFlight;
    return options;
}

TEST(RaiseVerifier, AcceptsARealRunUpToItsScoreAndNoHigher)
{
    const RecordedRun& run = SimulatedRun();
    ASSERT_GT(run.score, 0);
    ASSERT_FALSE(run.header.empty());
    scored::RaiseVerifier verifier(Options());
    EXPECT_EQ(verifier.CheckAndWait(run.header, run.score).status, 0);
    EXPECT_EQ(verifier.CheckAndWait(run.header, run.score - 1).status, 0);
    const auto forged = verifier.CheckAndWait(run.header, run.score + 1);
    EXPECT_EQ(forged.status, 422);
    EXPECT_EQ(forged.reason, "the replay does not reach the value") << "never what the replay reaches";
}

struct BotCase {
    int ms;
    game::PlayerHands hands;
    /// The rule it breaks first.
    const char* rule;
};

void PrintTo(const BotCase& c, std::ostream* out)
{
    *out << c.ms << (c.hands == game::PlayerHands::Keys ? " ms on keys" : " ms on taps");
}

class RaiseVerifierBot : public testing::TestWithParam<BotCase> {};

// The game's own simulated player, at every setting, reaches its score and is still refused, the rule
// named and nothing said of the score. (bench/runtime/plausibility_table measures longer runs.)
TEST_P(RaiseVerifierBot, IsRefusedWithTheRuleItBreaks)
{
    const RecordedRun run = Record(game::SimulatedPlayer(GetParam().ms / 1000.0, false, GetParam().hands), 3, 100);
    ASSERT_GT(run.score, 10);
    ASSERT_FALSE(run.header.empty()) << "100 s of play fit the header";
    scored::RaiseVerifier verifier(Options());
    const auto verdict = verifier.CheckAndWait(run.header, run.score);
    EXPECT_EQ(verdict.status, 422);
    EXPECT_EQ(verdict.reason, std::string(scored::kNotAPersonsRun) + GetParam().rule);
    EXPECT_EQ(verdict.reason.find(std::to_string(run.score)), std::string::npos) << verdict.reason;
}

// A quick bot is held back by its own spacing between taps and keeps to that beat; a slower one
// answers every leap after the same time.
constexpr game::PlayerHands kTaps = game::PlayerHands::Taps, kKeys = game::PlayerHands::Keys;
INSTANTIATE_TEST_SUITE_P(
    Settings, RaiseVerifierBot,
    testing::Values(BotCase{100, kTaps, game::kRuleRegularRhythm}, BotCase{200, kTaps, game::kRuleRegularRhythm},
                    BotCase{300, kTaps, game::kRuleRegularReactions}, BotCase{400, kTaps, game::kRuleRegularReactions},
                    BotCase{500, kTaps, game::kRuleRegularReactions}, BotCase{600, kTaps, game::kRuleRegularReactions},
                    BotCase{100, kKeys, game::kRuleRegularRhythm}, BotCase{200, kKeys, game::kRuleRegularRhythm},
                    BotCase{300, kKeys, game::kRuleRegularReactions}, BotCase{400, kKeys, game::kRuleRegularReactions},
                    BotCase{500, kKeys, game::kRuleRegularReactions},
                    BotCase{600, kKeys, game::kRuleRegularReactions}));

// The raise that fell before: a long run of the bot at 200 ms, its input cut to what packs into the
// header, reaches far past the shared best and is refused all the same.
TEST(RaiseVerifier, RefusesTheBotsLongRunCutToFitTheHeader)
{
    const RecordedRun run = Record(game::SimulatedPlayer(0.2), 5, 12 * 60);
    std::string error;
    auto replay = game::ReadReplay(run.replayText, error);
    ASSERT_TRUE(replay) << error;
    ASSERT_TRUE(run.header.empty()) << "twelve minutes of the bot outgrow the header";
    std::optional<std::string> header;
    while (!(header = platform::PackReplayHeader(game::WriteReplay(*replay)))) {
        replay->input.resize(replay->input.size() * 15 / 16);
        replay->frames = replay->input.back().frame;
    }
    engine::HeadlessHost host;
    const auto played = game::ReplayVerifier(ROPEGUARD_ASSETS_DIR, host).Play(*replay, std::chrono::seconds(10));
    ASSERT_TRUE(played.score);
    ASSERT_GT(*played.score, 200) << "what packs into the header still reaches far";
    scored::RaiseVerifier verifier(Options());
    const auto verdict = verifier.CheckAndWait(*header, *played.score);
    EXPECT_EQ(verdict.status, 422);
    EXPECT_NE(verdict.reason.find(scored::kNotAPersonsRun), std::string::npos) << verdict.reason;
}

TEST(RaiseVerifier, RefusesAReplayThatSaysTheSimulatedPlayerPlayedIt)
{
    std::string error;
    auto replay = game::ReadReplay(SimulatedRun().replayText, error);
    ASSERT_TRUE(replay) << error;
    replay->player = game::kSimulatedPlayer;
    scored::RaiseVerifier verifier(Options());
    const auto verdict = verifier.CheckAndWait(*platform::PackReplayHeader(game::WriteReplay(*replay)), 1);
    EXPECT_EQ(verdict.status, 422);
    EXPECT_EQ(verdict.reason, std::string(scored::kNotAPersonsRun) + "recorded by the game's simulated player");
}

// Simulated people, quick and slow, on taps and on keys: every one of their runs is taken at its score.
// (bench/runtime/plausibility_table measures 200 runs of each hand.)
TEST(RaiseVerifier, TakesTheRunsOfPeople)
{
    scored::RaiseVerifier verifier(Options());
    int runs = 0;
    for (const auto hands : {game::PlayerHands::Taps, game::PlayerHands::Keys})
        for (const int ms : {200, 250, 300, 350, 400, 500})
            for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                const RecordedRun run = Record(game::SimulatedPlayer::Person(ms / 1000.0, seed * 7 + ms, hands), seed);
                if (run.score == 0) continue;  // nothing to raise
                ++runs;
                const auto verdict = verifier.CheckAndWait(run.header, run.score);
                EXPECT_EQ(verdict.status, 0)
                    << ms << " ms, seed " << seed << ", " << run.score << " points: " << verdict.reason;
            }
    EXPECT_GE(runs, 30);
}

// Every row expects 422, so `reason` holds a piece of the message that tells one cause from
// another.
struct BadHeader {
    const char* name;
    std::string header;
    const char* reason;
};

void PrintTo(const BadHeader& c, std::ostream* out) { *out << c.name; }

class RaiseVerifierRefuses : public testing::TestWithParam<BadHeader> {};

// Edits the version inside a genuine replay and packs it again, so that base64 and zlib still pass
// and the version alone differs. If the replay does not spell the version exactly as searched for,
// find gives npos and replace throws instead of testing an unchanged replay.
std::string OtherVersion()
{
    std::string text = SimulatedRun().replayText;
    const std::string version = std::string("\"version\":\"") + ROPEGUARD_VERSION + "\"";
    text.replace(text.find(version), version.size(), "\"version\":\"0.0.0-other\"");
    return *platform::PackReplayHeader(text);
}

TEST_P(RaiseVerifierRefuses, With422AndAReason)
{
    scored::RaiseVerifier verifier(Options());
    // Asks for a score of only 1, so that the header has to be the cause of the refusal.
    const auto verdict = verifier.CheckAndWait(GetParam().header, 1);
    EXPECT_EQ(verdict.status, 422);
    EXPECT_NE(verdict.reason.find(GetParam().reason), std::string::npos) << verdict.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, RaiseVerifierRefuses,
    testing::Values(BadHeader{"Missing", "", "needs the replay"}, BadHeader{"NotBase64", "%%%%", "not base64"},
                    BadHeader{"Truncated", SimulatedRun().header.substr(0, SimulatedRun().header.size() / 8 * 4),
                              "zlib"},
                    BadHeader{"OtherVersion", OtherVersion(), "another version"},
                    BadHeader{"NotAReplay", *platform::PackReplayHeader("[1,2,3]"), "not a replay"}),
    [](const testing::TestParamInfo<BadHeader>& tested) { return std::string(tested.param.name); });

TEST(VerifyingService, RaisesOnlyOnAReplayThatReachesTheValue)
{
    const RecordedRun& run = SimulatedRun();
    scored::RaiseVerifier verifier(Options());
    scored::ServiceOptions options;
    options.putRate = 0;
    options.verify = &verifier;
    rgtest::RunningService service(options);
    httplib::Client client("127.0.0.1", service.Port());
    const auto put = [&](int value, const std::string& replay) {
        httplib::Headers headers;
        if (!replay.empty()) headers.emplace(scored::kReplayHeader, replay);
        const auto answer = client.Put(scored::kDocumentPath, headers, std::to_string(value), "application/json");
        return answer ? answer->status : -1;
    };
    EXPECT_EQ(put(1000000, ""), 422) << "a bare raise";
    EXPECT_EQ(put(run.score + 1, run.header), 422) << "the run's replay with a higher score";
    EXPECT_EQ(service.Value(), 0);
    EXPECT_EQ(put(run.score, run.header), 200);
    EXPECT_EQ(service.Value(), run.score);
    EXPECT_EQ(put(1, ""), 200) << "a PUT that raises nothing needs no replay";
    EXPECT_EQ(service.Value(), run.score);

    // The bot's run, past the value: the answer names the rule, and says nothing of what it reaches.
    const RecordedRun bot = Record(game::SimulatedPlayer(0.4), 2, 240);
    ASSERT_GT(bot.score, run.score);
    httplib::Headers headers{{scored::kReplayHeader, bot.header}};
    const auto answer = client.Put(scored::kDocumentPath, headers, std::to_string(bot.score), "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 422);
    EXPECT_EQ(answer->body, std::string(scored::kNotAPersonsRun) + game::kRuleRegularReactions + "\n");
    EXPECT_EQ(service.Value(), run.score);
}

TEST(RaiseVerifier, RefusesPastItsCapAtOnceWith503)
{
    scored::RaiseVerifier verifier(Options(0));
    EXPECT_EQ(verifier.CheckAndWait(SimulatedRun().header, SimulatedRun().score).status, 503);
}

}  // namespace
