// replay_test.cpp: every battle leaves a replay; played back it is the same battle (the same log and
// score), whether it was played headless or in a window; only a run that beats the best replaces the
// best replay; a file that is not a replay of this build is refused with its reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_controller.h"
#include "battle/simulated_player.h"
#include "engine/headless/headless_host.h"
#include "engine/screen.h"
#include "runtime/replay.h"
#include "runtime/replay_player.h"
#include "runtime/replay_recorder.h"
#include "runtime/replay_verifier.h"
#include "support/screen_harness.h"
#include "support/temp_folder.h"

namespace {

/// The log lines that tell a battle's course: the ninjas sent, the taps that killed, the countdown.
std::vector<std::string> Course(const std::vector<std::string>& lines)
{
    std::vector<std::string> course;
    // Lines are kept in log order, so two courses are equal only when the same events came in the
    // same order.
    for (const auto& line : lines)
        if (line.starts_with("Move : ") || line == "Normal" || line.starts_with("Hit ") || line.starts_with("COUR "))
            course.push_back(line);
    return course;
}

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at newlines and drops them; a newline at the very end adds no empty line. This gives a
// log file the same form as LogLines, so Course can read both.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives -1 when no survival battle is on the screen, so that a battle already over shows as a
// wrong score and not as a null dereference.
std::int32_t TotalScore(rgtest::ScreenHarness& h)
{
    const auto* controller = game::ControllerPlaying(h.Screen(), game::BattleMode::Survival);
    return controller ? controller->TotalScore() : -1;
}

/// Plays `replay` on a fresh harness for its recorded frames; the harness is left as the battle ended.
void PlayBack(rgtest::ScreenHarness& h, const game::Replay& replay)
{
    game::ReplayPlayer player(replay);
    // Start comes before the first step and BeforeFrame before each Step, so that a frame's input
    // is in place when the frame runs. An ASSERT here leaves only this helper: the failure is
    // recorded and the calling test goes on.
    ASSERT_TRUE(player.Start(h.Engine()));
    for (long frame = 0; frame < replay.frames && h.Screen().Name() == replay.screen; ++frame) {
        player.BeforeFrame(h.Engine());
        h.Step();
    }
}

game::Replay Load(const std::filesystem::path& file)
{
    std::string error;
    auto replay = game::LoadReplay(file, error);
    if (!replay) throw std::runtime_error(file.string() + ": " + error);
    return *replay;
}

TEST(Replay, OfASimulatedPlayersRunGivesTheSameCourseAndScore)
{
    rgtest::HarnessOptions options;
    options.seed = 5;
    rgtest::ScreenHarness run(options);
    run.Settings().SetInt("PlaySounds", 1);  // the leap sounds draw too: the setting must travel
    ASSERT_TRUE(run.Boot("SampleScene"));
    game::SimulatedPlayer bot(0.3);
    // The cap of 60 * 60 * 5 = 18000 frames keeps a run that does not end from hanging the test;
    // the ASSERT below then fails.
    for (int frame = 0; frame < 60 * 60 * 5 && run.Screen().Name() == "SampleScene"; ++frame) {
        bot.BeforeFrame(run.Engine());
        run.Step();
    }
    ASSERT_EQ(run.Screen().Name(), "ScoreScene") << "the run did not end";
    const auto course = Course(run.LogLines());
    const std::int32_t best = run.Settings().GetInt("BestScore");
    const auto folder = run.DataFolder() / game::kReplaysFolder;
    run.Relaunch();  // the file is on disk once the runtime has ended

    const game::Replay replay = Load(folder / game::kBestReplay);
    EXPECT_EQ(replay.screen, "SampleScene");
    EXPECT_EQ(replay.score, best);

    rgtest::ScreenHarness back;  // another seed, another data folder: the replay brings its own
    PlayBack(back, replay);
    EXPECT_EQ(Course(back.LogLines()), course);
    EXPECT_EQ(back.Settings().GetInt("BestScore"), best);

    // What a verifying service does with it: the real score, and less once taps are taken away.
    engine::HeadlessHost host;
    game::ReplayVerifier verifier(ROPEGUARD_ASSETS_DIR, host);
    const auto verdict = verifier.Play(replay, std::chrono::seconds(10));
    ASSERT_TRUE(verdict.score) << verdict.reason;
    EXPECT_EQ(*verdict.score, best);
    game::Replay fewerTaps = replay;
    // Keeps the first half of the inputs, by whole division (101 become 50), and leaves the
    // claimed score and the frame count alone. A lower verdict thus shows that the inputs are
    // played and the score in the file is not simply handed back.
    fewerTaps.input.resize(fewerTaps.input.size() / 2);
    const auto fewer = verifier.Play(fewerTaps, std::chrono::seconds(10));
    ASSERT_TRUE(fewer.score) << fewer.reason;
    EXPECT_LT(*fewer.score, best);
}

// A refusal is a verdict with a reason and no score. The first replay is turned down for its
// screen; the second has a right screen and the greatest length, so the zero time limit is what
// stops it.
TEST(Replay, VerificationRefusesWhatItCannotPlay)
{
    engine::HeadlessHost host;
    game::ReplayVerifier verifier(ROPEGUARD_ASSETS_DIR, host);
    game::Replay lesson;
    lesson.screen = "HowToPlayScene";
    EXPECT_EQ(verifier.Play(lesson, std::chrono::seconds(1)).reason, "not a survival run");
    game::Replay endless;
    endless.screen = "SampleScene";
    endless.frames = game::kMaxReplayFrames;
    const auto late = verifier.Play(endless, std::chrono::milliseconds(0));
    EXPECT_FALSE(late.score);
    EXPECT_NE(late.reason.find("took longer"), std::string::npos) << late.reason;
}

TEST(Replay, OfAWindowRunPlaysBackHeadlessToTheSameScore)
{
    rgtest::TempFolder data("ropeguard-window-replay-");
    // Its output is kept beside the data folder, and shown when the run fails (a sanitizer's report).
    const std::string output = data.Path().string() + ".out";
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" ROPEGUARD_BINARY "' --data-dir '" +
                                data.Path().string() + "' --screen SampleScene --bot 250 --speed 20 --seconds 1 >'" +
                                output + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream printed(output);
    std::stringstream text;
    text << printed.rdbuf();
    std::filesystem::remove(output);
    ASSERT_EQ(status, 0) << text.str().substr(text.str().size() > 20000 ? text.str().size() - 20000 : 0);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path() / game::kReplaysFolder))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u) << "the window's battle left no replay (or more than one)";
    const game::Replay replay = Load(files[0]);
    // Game time passes twenty times as fast as the window's frames come: the first ninja leaps in
    // after four seconds of it, and the player taps and kills.
    ASSERT_GT(replay.frames, 5 * 60) << "the window ran too few steps to tell anything";
    EXPECT_FALSE(replay.input.empty()) << "no taps";
    EXPECT_GT(replay.score, 0) << "no kills";
    EXPECT_EQ(replay.player, game::kSimulatedPlayer) << "a --bot run's replay says who played it";

    rgtest::ScreenHarness back;
    PlayBack(back, replay);
    EXPECT_EQ(TotalScore(back), replay.score);
    EXPECT_EQ(Course(back.LogLines()), Course(Lines(Read(data.Path() / "log.txt"))));
}

/// Boots the survival screen, gives the run `score` and leaves it idle to its real end (the ninjas cut
/// the rope, the samurai falls, the score screen loads); the path of the replay it left.
std::filesystem::path EndARunAt(rgtest::ScreenHarness& h, std::int32_t score)
{
    // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning a path
    // cannot do.
    EXPECT_TRUE(h.Boot("SampleScene"));
    // Set after Boot, once the controller exists. Nothing is tapped afterwards, so the run ends
    // with this score.
    game::ControllerPlaying(h.Screen(), game::BattleMode::Survival)->Score = score;
    for (int frame = 0; frame < 60 * 60 && h.Screen().Name() == "SampleScene"; ++frame) h.Step();
    EXPECT_EQ(h.Screen().Name(), "ScoreScene") << "the run did not end";
    return h.Runtime().Recorder()->LastWritten().value_or("");
}

struct BestReplayCase {
    const char* name;
    std::int32_t first;
    std::int32_t second;
    bool secondIsBest;
};
// GoogleTest finds PrintTo through the parameter's namespace; without it, messages would show the
// struct as raw bytes.
void PrintTo(const BestReplayCase& c, std::ostream* out) { *out << c.name; }
class BestReplay : public testing::TestWithParam<BestReplayCase> {};

TEST_P(BestReplay, IsReplacedOnlyByARunThatBeatsIt)
{
    const BestReplayCase& c = GetParam();
    rgtest::ScreenHarness h;
    // Both runs share one harness, so the second meets the best replay that the first left in the
    // data folder.
    const auto first = EndARunAt(h, c.first);
    const auto second = EndARunAt(h, c.second);
    const auto folder = h.DataFolder() / game::kReplaysFolder;
    h.Relaunch();  // every file is on disk once the runtime has ended
    ASSERT_NE(Read(first), Read(second)) << "the two runs must be told apart";
    // Contents are compared, not just scores: in the tie both runs score 20, and only the bytes
    // tell whose file was kept. Were the two files alike, this would pass either way, hence the
    // ASSERT before it.
    EXPECT_EQ(Read(folder / game::kBestReplay), Read(c.secondIsBest ? second : first));
    EXPECT_EQ(Load(folder / game::kBestReplay).score, c.secondIsBest ? c.second : c.first);
}

// The scores sit at the border: 20 then 20 keeps the first file, 20 then 21 replaces it, so only a
// strictly higher score counts.
INSTANTIATE_TEST_SUITE_P(SecondRuns, BestReplay,
                         testing::Values(BestReplayCase{"ATieKeepsTheEarlierRun", 20, 20, false},
                                         BestReplayCase{"ARaiseReplacesIt", 20, 21, true},
                                         BestReplayCase{"ALowerScoreKeepsIt", 20, 19, false}),
                         [](const testing::TestParamInfo<BestReplayCase>& tested) {
                             return std::string(tested.param.name);
                         });

struct RefusedCase {
    const char* name;
    std::string text;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedReplay : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedReplay, SaysWhy)
{
    std::string error;
    EXPECT_FALSE(game::ReadReplay(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Writes a small replay with the real writer, then swaps the first `replace` for `with`, so that a
// case spoils one thing in a text otherwise accepted.
std::string Valid(const std::string& replace = {}, const std::string& with = {})
{
    game::Replay replay;
    replay.screen = "SampleScene";
    replay.frames = 100;
    replay.input.push_back({10, engine::InputEvent::Kind::TouchDown, 0, {1, 2}, {}, {}});
    std::string text = game::WriteReplay(replay);
    // `replace` must match the written text to the letter. If it is not there, find gives npos and
    // std::string::replace throws std::out_of_range.
    if (!replace.empty()) text.replace(text.find(replace), replace.size(), with);
    return text;
}

// Each text must fail for its own reason. InputPastItsEnd moves the only input from frame 10 to
// 101 in a replay of 100 frames. Oversized is one byte over the limit and all spaces, which is no
// JSON either, so its reason shows that size is checked before parsing.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedReplay,
    testing::Values(RefusedCase{"OtherVersion", Valid("\"version\":\"" ROPEGUARD_VERSION "\"", "\"version\":\"0.0.1\""),
                                "another version"},
                    RefusedCase{"Truncated", Valid().substr(0, 40), "not a replay"},
                    RefusedCase{"NotJson", "ropeguard", "not a replay"},
                    RefusedCase{"OtherFormat", Valid("\"format\":1", "\"format\":2"), "format"},
                    RefusedCase{"PastTheLongestRun", Valid("\"frames\":100", "\"frames\":999999999"), "out of range"},
                    RefusedCase{"InputPastItsEnd", Valid("[10,", "[101,"), "past the last frame"},
                    RefusedCase{"UnknownInput", Valid("\"down\"", "\"warp\""), "unknown kind"},
                    RefusedCase{"SettingThatDoesNotChangePlay",
                                Valid("\"settings\":[]", "\"settings\":[[\"PlayerCoins\",9]]"), "does not change play"},
                    RefusedCase{"DeeplyNested", Valid("\"settings\":[]", "\"settings\":[[[[[[1]]]]]]"), "nested"},
                    RefusedCase{"Oversized", std::string(game::kMaxReplayBytes + 1, ' '), "larger than"}),
    [](const testing::TestParamInfo<RefusedCase>& tested) { return std::string(tested.param.name); });

TEST(Replay, OfThisBuildReadsBackAsWritten)
{
    std::string error;
    const auto replay = game::ReadReplay(Valid(), error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(replay->input.size(), 1u);
    EXPECT_EQ(replay->input[0].frame, 10);
    EXPECT_EQ(replay->input[0].canvas, (engine::Vec2{1, 2}));
}

/// The replay as a JSON document of its values dumps it: what the written text must match byte for byte.
std::string AsDocument(const game::Replay& replay)
{
    using nlohmann::json;
    json settings = json::array();
    for (const auto& entry : replay.settings) {
        if (entry.isInt)
            settings.push_back({entry.key, entry.intValue});
        else
            settings.push_back({entry.key, entry.stringValue});
    }
    const char* kinds[] = {"down", "move", "up", "mdown", "mmove", "mup", "key"};
    json input = json::array();
    for (const game::ReplayInput& in : replay.input) {
        if (in.view)
            input.push_back({in.frame, "view", in.view->x, in.view->y});
        else if (in.focus)
            input.push_back({in.frame, "focus", *in.focus});
        else if (in.kind == engine::InputEvent::Kind::KeyDown)
            input.push_back({in.frame, "key", in.key});
        else
            input.push_back({in.frame, kinds[static_cast<int>(in.kind)], in.fingerId, in.canvas.x, in.canvas.y});
    }
    json text = {{"format", game::kReplayFormat}, {"version", replay.version},
                 {"screen", replay.screen},       {"seed", replay.seed},
                 {"realTime", replay.realTime},   {"gameTime", replay.gameTime},
                 {"step", replay.step},           {"timeScale", replay.timeScale},
                 {"settings", settings},          {"input", input},
                 {"score", replay.score},         {"frames", replay.frames}};
    if (!replay.player.empty()) text["player"] = replay.player;
    return text.dump();
}

TEST(Replay, IsWrittenAsItsJsonDocumentDumps)
{
    using Kind = engine::InputEvent::Kind;
    game::Replay replay;
    replay.screen = "Sample \"Scene\"\t\u00e9";
    replay.seed = 18446744073709551615ull;
    replay.realTime = 1e-7;
    replay.gameTime = 123456789012345678.0;
    replay.step = 1.0 / 60;
    replay.timeScale = 0.1f;
    replay.score = 2147483647;
    replay.frames = 4395;
    replay.settings = {{"PlaySounds", true, -12, {}}, {"GameMode", false, 0, "Survival\\\n"}};
    replay.input.push_back({1, {}, 0, {}, {}, {}, engine::Vec2{1920, 1080}});
    replay.input.push_back({2, {}, 0, {}, {}, false});
    replay.input.push_back({3, Kind::KeyDown, 0, {}, "Space", {}});
    for (int i = 0; i < 7; ++i)
        if (static_cast<Kind>(i) != Kind::KeyDown)
            replay.input.push_back({10 + i,
                                    static_cast<Kind>(i),
                                    i,
                                    engine::Vec2{621.78223f * static_cast<float>(i) - 0.0f, -1e-5f},
                                    {},
                                    {}});
    replay.input.push_back({20, Kind::TouchDown, 0, engine::Vec2{-0.0f, 3e20f}, {}, {}});
    replay.input.push_back({21, Kind::TouchUp, 16, engine::Vec2{0.1f, 1.0f / 3}, {}, {}});
    EXPECT_EQ(game::WriteReplay(replay), AsDocument(replay));
    replay.input.clear();
    replay.settings.clear();
    EXPECT_EQ(game::WriteReplay(replay), AsDocument(replay));
    replay.input.push_back({-9, Kind::MouseUp, -2147483647, engine::Vec2{-7.5f, 2.25f}, {}, {}});  // a touch first
    EXPECT_EQ(game::WriteReplay(replay), AsDocument(replay));
    replay.input.clear();
    replay.player = game::kSimulatedPlayer;
    EXPECT_EQ(game::WriteReplay(replay), AsDocument(replay));
}

// The simulated player's replays say so, a person's and the files from before the field do not, and
// the score screen's test of a file agrees with its reading.
TEST(Replay, SaysWhenTheSimulatedPlayerPlayedIt)
{
    std::string error;
    const auto person = game::ReadReplay(Valid(), error);
    ASSERT_TRUE(person) << error;
    EXPECT_EQ(person->player, "");
    EXPECT_FALSE(game::RecordedBySimulatedPlayer(Valid()));
    const std::string botText = Valid("\"realTime\"", "\"player\":\"bot\",\"realTime\"");
    const auto bot = game::ReadReplay(botText, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_EQ(bot->player, game::kSimulatedPlayer);
    EXPECT_EQ(game::WriteReplay(*bot), botText);
    EXPECT_TRUE(game::RecordedBySimulatedPlayer(botText));
    EXPECT_FALSE(game::ReadReplay(Valid("\"realTime\"", "\"player\":7,\"realTime\""), error));
}

}  // namespace
