// score_screen_test.cpp: the real "ScoreScene" on the headless engine against the real best-score
// service on loopback: coins credited once, the shared best shown as fetched and raised only by a
// better personal best, and a screen that carries on when the service is down or talks nonsense.
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "battle/battle_controller.h"
#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/headless/headless_runner.h"
#include "engine/headless/input_script.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "game/play_session.h"
#include "game/replay_files.h"
#include "game/settings_keys.h"
#include "platform/best_score_config.h"
#include "platform/http_client.h"
#include "platform/replay_header.h"
#include "runtime/register.h"
#include "runtime/replay_recorder.h"
#include "server/raw_http.h"
#include "server/running_service.h"
#include "support/screen_harness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = game::keys;

// The ceiling of the 32-bit settings values: a credit that would pass it stops here, so a balance
// of kMaxInt - 5 plus 370 coins ends as kMaxInt.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// A test's seeding PUT and the screen's own raise can arrive moments apart, so the fixture's
// service runs with a put rate of 0 and both are expected to get through.
scored::ServiceOptions Unlimited()
{
    scored::ServiceOptions options;
    options.putRate = 0;
    return options;
}

/// A stand-in for a remote database that answers its document with whatever body it is given,
/// slowly when asked, and counts the PUTs it receives.
class OddServer {
public:
    // Binds the port before the thread starts, so BaseUrl is right from the start, and returns
    // only once the server is running. Without that wait a very short test could reach stop()
    // before the server listens, and the join in the destructor would then hang.
    OddServer(std::string body, std::chrono::milliseconds delay = 0ms) : body(std::move(body)), delay(delay)
    {
        // The handlers run on the server's own threads. `body` and `delay` do not change after
        // construction, so they are read without the lock; `this->` picks the member, since the
        // constructor's parameter has the same name.
        server.Get("/BestScore.json", [this](const httplib::Request&, httplib::Response& response) {
            // Only the answer to a GET is delayed; a PUT is answered at once.
            std::this_thread::sleep_for(this->delay);
            response.set_content(this->body, "application/json");
        });
        server.Put("/BestScore.json", [this](const httplib::Request& request, httplib::Response& response) {
            // The count rises before the body is stored, so wait for the request to finish (Settle
            // or Drain) before trusting LastPut.
            ++puts;
            std::lock_guard lock(mutex);
            lastBody = request.body;
            lastReplay = request.get_header_value("X-Ropeguard-Replay");
            response.set_content("0", "application/json");
        });
        server.set_keep_alive_max_count(1);  // no idle connection keeps the server from stopping
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop() is called, hence a thread of its own.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~OddServer()
    {
        // stop() makes the listening call return, and only then can the join finish. The join must
        // come before the members go, as the thread still uses the server and the handlers' data.
        server.stop();
        thread.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
    int Puts() const { return puts; }
    // Returns copies made under the lock, so the caller may keep them while further PUTs arrive.
    std::pair<std::string, std::string> LastPut()
    {
        std::lock_guard lock(mutex);
        return {lastBody, lastReplay};
    }

private:
    // Guards lastBody and lastReplay, which a handler writes while the test thread may read them;
    // the PUT counter is atomic and needs no lock.
    std::mutex mutex;
    std::string lastBody;
    std::string lastReplay;
    std::string body;
    std::chrono::milliseconds delay;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<int> puts{0};
};

// Fixture for all the score screen tests. A test first writes the settings and the server address
// that the screen is to find, then calls Show, and then reads texts, settings and PUT counts.
// Tests that must leave the screen early, or that reach it through a battle, build the runner
// themselves.
class ScoreScreen : public testing::Test {
protected:
    ScoreScreen() { MakeEngine(); }

    static rgtest::HarnessOptions WithService(const std::string& baseUrl)
    {
        rgtest::HarnessOptions options;
        options.bestScoreUrl = baseUrl;
        return options;
    }

    /// A fresh runtime on the same data folder: the game launched again.
    void MakeEngine()
    {
        // The runner was built on the old engine, so it goes before Relaunch replaces that engine.
        // Until the next Show the runner is null, and RunFrames and Settle must not be called.
        runner.reset();
        game.Relaunch();
        // The old pointer is stale after a relaunch; every helper reads the engine through this
        // one.
        engine = &game.Engine();
    }

    platform::HttpClient& Http() { return game.Runtime().Http(); }
    /// Where the screen looks for the shared best score (tests point it at odd servers).
    platform::BestScoreConfig& BestScore() { return game.Runtime().BestScore(); }

    engine::Settings& Settings() { return engine->GetSettings(); }

    /// Loads the score screen and runs frames until no request is in flight (at least `frames`).
    void Show(long frames = 10)
    {
        // A failed ASSERT in a helper leaves only that helper; the calling test runs on, so later
        // failures may be mere consequences of this one.
        ASSERT_TRUE(engine->Boot("ScoreScene"));
        // Read before the first stepped frame, this is the screen's own text, which the tests of a
        // dead or odd server expect to find unchanged at the end.
        initialGameBest = Text("gameBestScore");
        runner = std::make_unique<engine::HeadlessRunner>(*engine, engine::HeadlessOptions{});
        // These frames come before Settle because Settle returns at once when nothing is in
        // flight, and the screen needs frames to get its request going.
        RunFrames(frames);
        Settle();
    }

    void RunFrames(long frames) { runner->Step(frames); }

    /// Real frames until the network is quiet; headless frames outrun loopback, so they wait a little.
    void Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (Http().InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            runner->Step(1);
            std::this_thread::sleep_for(1ms);
        }
        // The loop also ends at its ten-second deadline, so a request that hangs is reported here
        // instead of blocking the whole run.
        ASSERT_EQ(Http().InFlight(), 0u) << "the best-score requests did not finish";
    }

    /// The named text is showing (its component enabled).
    bool Shows(const std::string& name) const
    {
        // A missing screen, object or Text component counts as not showing. An expectation of
        // false therefore also holds for a name that does not exist, so keep these names in step
        // with the screen.
        engine::GameObject* object = engine->CurrentScreen() ? engine->CurrentScreen()->Find(name) : nullptr;
        auto* text = object ? object->Get<engine::Text>() : nullptr;
        return text && text->enabled;
    }

    std::string Text(const std::string& name) const
    {
        engine::GameObject* object = engine->CurrentScreen() ? engine->CurrentScreen()->Find(name) : nullptr;
        auto* text = object ? object->Get<engine::Text>() : nullptr;
        // The placeholder names the missing text, so a failed comparison says which object was not
        // found.
        return text ? text->text : "<no text " + name + ">";
    }

    // Stores the value with a raw request that bypasses the game's client. It still counts as a
    // PUT at the service, which is why the shared cases expect one PUT even when the screen sends
    // none.
    void SeedSharedBest(int value)
    {
        ASSERT_EQ(rgtest::RawStatus(service.Port(), "PUT", scored::kDocumentPath, std::to_string(value)), 200);
    }

    // The order of these members matters: the service must be up before the harness, which takes
    // its address, and on the way out the runner goes first, then the game, then the service.
    rgtest::RunningService service{Unlimited()};
    rgtest::ScreenHarness game{WithService(service.BaseUrl())};
    engine::Engine* engine = nullptr;  // the harness's current one
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::string initialGameBest;
};

// A personal best against a shared one. `putSent` is true only where the personal best is strictly
// greater; a tie sends nothing.
struct SharedCase {
    int personalBest;
    int sharedBest;
    bool putSent;
};

// GoogleTest finds this overload by the argument's type and uses it to describe the case when a
// test fails.
void PrintTo(const SharedCase& c, std::ostream* out)
{
    *out << "personal " << c.personalBest << " shared " << c.sharedBest;
}

class ScoreScreenShared : public ScoreScreen, public testing::WithParamInterface<SharedCase> {};

TEST_P(ScoreScreenShared, ShowsTheFetchedValueAndRaisesItOnlyWithABetterPersonalBest)
{
    const SharedCase c = GetParam();
    SeedSharedBest(c.sharedBest);
    Settings().SetInt(keys::kBestScore, c.personalBest);
    Show();
    EXPECT_EQ(Text("bestScore"), "best score : " + std::to_string(c.personalBest));
    EXPECT_EQ(Text("gameBestScore"), "GAME BEST SCORE : " + std::to_string(c.sharedBest));
    // One PUT is the seed itself. With 120 against 100 the screen adds a second; with 100 or 90
    // against 100, and 0 against 0, the count stays at 1.
    EXPECT_EQ(service.Count("PUT", c.putSent ? 2 : 1), c.putSent ? 2 : 1);
    EXPECT_EQ(service.Value(), c.putSent ? c.personalBest : c.sharedBest);
    EXPECT_EQ(Shows("gameBestHeld"), c.putSent) << "the line that the player now holds the game's best";
    // A further 60 frames show that the raise does not rewrite the text: for 120 against 100 the
    // service now holds 120, yet the screen still says 100.
    RunFrames(60);
    EXPECT_EQ(Text("gameBestScore"), "GAME BEST SCORE : " + std::to_string(c.sharedBest));  // as fetched
}

INSTANTIATE_TEST_SUITE_P(PersonalAgainstShared, ScoreScreenShared,
                         testing::Values(SharedCase{120, 100, true}, SharedCase{100, 100, false},
                                         SharedCase{90, 100, false}, SharedCase{0, 0, false}));

// One way of arriving at the score screen. The tie and the new best carry the same two scores, 37
// and 37, so the flag alone tells them apart.
struct NewBestCase {
    const char* name;
    std::optional<int> yourScore;  // nothing: no run just ended (the screen opened again)
    int bestScore;
    bool runSetTheBest;  // what the samurai's end of the run found
    bool banner;
};

void PrintTo(const NewBestCase& c, std::ostream* out) { *out << c.name; }

class ScoreScreenNewBest : public ScoreScreen, public testing::WithParamInterface<NewBestCase> {};

TEST_P(ScoreScreenNewBest, ShowsTheBannerWithItsSoundOnlyForTheRunThatSetTheBest)
{
    const NewBestCase& c = GetParam();
    Settings().SetInt(keys::kPlaySounds, 1);
    Settings().SetInt(keys::kBestScore, c.bestScore);
    // Without a run the key is left absent rather than set to 0, because a run that scored 0 is a
    // case of its own.
    if (c.yourScore) Settings().SetInt(keys::kYourScore, *c.yourScore);
    // Stands in for the battle, which is not played here; it has to be set before Show boots the
    // screen that reads it.
    engine->Service<game::PlaySession>()->runSetNewBest = c.runSetTheBest;
    Show();
    EXPECT_EQ(Shows("newBestText"), c.banner);
    int fanfares = 0;
    // The comparison adds 1 for each match, so a fanfare played twice would fail the test as well
    // as one that is missing.
    for (const auto& sound : game.Host().audio.History()) fanfares += sound.name == "newBestSound";
    EXPECT_EQ(fanfares, c.banner ? 1 : 0);
}

// The last case has the flag set but a score of 0, and still expects neither banner nor sound: the
// flag alone is not enough.
INSTANTIATE_TEST_SUITE_P(Runs, ScoreScreenNewBest,
                         testing::Values(NewBestCase{"TheRunSetTheBest", 37, 37, true, true},
                                         NewBestCase{"TheRunTiedTheBest", 37, 37, false, false},
                                         NewBestCase{"TheRunFellShort", 20, 37, false, false},
                                         NewBestCase{"NoRunJustEnded", std::nullopt, 37, false, false},
                                         NewBestCase{"AnEmptyRun", 0, 0, true, false}),
                         [](const testing::TestParamInfo<NewBestCase>& tested) {
                             return std::string(tested.param.name);
                         });

// `coinsText` is what the run earned and `coinsAfter` the balance that results, so the two differ
// when there were coins before or when the balance hits its ceiling.
struct CoinCase {
    std::optional<int> coinsBefore;  // nothing: "PlayerCoins" absent
    int yourScore;
    std::string coinsText;
    int coinsAfter;
};

void PrintTo(const CoinCase& c, std::ostream* out)
{
    *out << "coins " << (c.coinsBefore ? std::to_string(*c.coinsBefore) : "absent") << " score " << c.yourScore;
}

class ScoreScreenCoins : public ScoreScreen, public testing::WithParamInterface<CoinCase> {};

TEST_P(ScoreScreenCoins, CreditsTenPerPointOnceAndNeverPastTheLargestInteger)
{
    const CoinCase c = GetParam();
    if (c.coinsBefore) Settings().SetInt(keys::kPlayerCoins, *c.coinsBefore);
    Settings().SetInt(keys::kYourScore, c.yourScore);
    Show();
    EXPECT_EQ(Text("score"), "Score : " + std::to_string(c.yourScore));
    EXPECT_EQ(Text("coins"), c.coinsText);
    EXPECT_EQ(Settings().GetInt(keys::kPlayerCoins), c.coinsAfter);
    EXPECT_EQ(Text("totalCoins"), std::to_string(c.coinsAfter));
    // The credit uses up the run's score. If the key stayed, opening the screen again would pay
    // for the same run twice.
    EXPECT_FALSE(Settings().HasKey(keys::kYourScore));
}

// A score of 37 earns 370, so 50 coins become 420. From kMaxInt - 5 the balance stops at kMaxInt
// while the text still says 370. A score of kMaxInt would overflow when multiplied by ten, so
// there the earnings themselves stop at kMaxInt.
INSTANTIATE_TEST_SUITE_P(Runs, ScoreScreenCoins,
                         testing::Values(CoinCase{std::nullopt, 37, "370", 370}, CoinCase{50, 37, "370", 420},
                                         CoinCase{std::nullopt, 0, "0", 0}, CoinCase{kMaxInt - 5, 37, "370", kMaxInt},
                                         CoinCase{0, kMaxInt, std::to_string(kMaxInt), kMaxInt}));

TEST_F(ScoreScreen, ASecondStartShowsTheBestAndBalanceButCreditsNothing)
{
    Settings().SetInt(keys::kBestScore, 150);
    Settings().SetInt(keys::kYourScore, 37);
    Show();
    ASSERT_EQ(Settings().GetInt(keys::kPlayerCoins), 370);
    // Relaunches on the same data folder, so the second visit sees only what was saved: the
    // balance of 370 and the best of 150, with the run's score already used up.
    const std::string noRun = [&] {
        MakeEngine();  // the game launched again, straight onto the score screen
        Show();
        return Text("score");
    }();
    // A second credit would have made this 740.
    EXPECT_EQ(Settings().GetInt(keys::kPlayerCoins), 370);
    EXPECT_EQ(Text("totalCoins"), "370");
    EXPECT_EQ(Text("bestScore"), "best score : 150");
    // Without a run the score text must lack the prefix that a real score is shown with; the text
    // itself is printed on failure.
    EXPECT_EQ(noRun.find("Score : "), std::string::npos) << noRun;
    EXPECT_EQ(Text("coins"), "0");  // the screen's own text, untouched
}

TEST_F(ScoreScreen, WithTheServiceDownCreditsTheRunAndLeavesTheSharedText)
{
    // Stopped after the game was built with its address but before the screen opens, so the
    // screen's request finds nobody listening.
    service.Stop();
    Settings().SetInt(keys::kBestScore, 150);
    Settings().SetInt(keys::kYourScore, 5);
    Show();
    // The run's 5 points become 50 coins although no answer came: the credit does not depend on
    // the network.
    EXPECT_EQ(Settings().GetInt(keys::kPlayerCoins), 50);
    EXPECT_EQ(Text("gameBestScore"), initialGameBest);
}

class ScoreScreenOddAnswer : public ScoreScreen, public testing::WithParamInterface<std::string> {};

TEST_P(ScoreScreenOddAnswer, ThatIsNotANumberShowsAndSendsNothing)
{
    OddServer odd(GetParam());
    BestScore().BaseUrl = odd.BaseUrl();
    // 150 is above the 100 that several bodies contain. If a number were picked out of "100abc" or
    // "[100]", the screen would send a raise and the count below would show it.
    Settings().SetInt(keys::kBestScore, 150);
    Show();
    EXPECT_EQ(Text("gameBestScore"), initialGameBest);
    EXPECT_EQ(odd.Puts(), 0);
}

// Only plain digits within the 32-bit range count. "+100", "-0", "1e3" and "0x64" are numbers to
// some parsers but are refused here; 2147483648 is one past the largest value, and
// 9223372036854775807 would fit only in 64 bits.
INSTANTIATE_TEST_SUITE_P(Bodies, ScoreScreenOddAnswer,
                         testing::Values("abc", "", "1.5", "[100]", "{\"value\": 100}", "100abc",
                                         "99999999999999999999999", "-5", "-0", "+100", "1e3", "0x64",
                                         "9223372036854775807", "2147483648"));

TEST_F(ScoreScreen, TheGameLargestIntegerIsASharedBestAndZeroIsRaised)
{
    {
        // The inner scope stops this server before the second one starts. The personal best of 150
        // stays in the settings for both halves.
        OddServer odd("2147483647");
        BestScore().BaseUrl = odd.BaseUrl();
        Settings().SetInt(keys::kBestScore, 150);
        Show();
        EXPECT_EQ(Text("gameBestScore"), "GAME BEST SCORE : 2147483647");
        EXPECT_EQ(odd.Puts(), 0);
    }
    OddServer zero("0");
    BestScore().BaseUrl = zero.BaseUrl();
    // The same engine boots the screen again and Show replaces the runner. Now 150 beats 0, so
    // exactly one raise is due: a stored zero is a valid answer, not a missing one.
    Show();
    EXPECT_EQ(Text("gameBestScore"), "GAME BEST SCORE : 0");
    EXPECT_EQ(zero.Puts(), 1);
}

TEST_F(ScoreScreen, AnAnswerWithSpaceAroundTheNumberCounts)
{
    OddServer odd(" 100\n");
    BestScore().BaseUrl = odd.BaseUrl() + "/";  // a trailing slash on the base address is dropped
    Settings().SetInt(keys::kBestScore, 150);
    Show();
    EXPECT_EQ(Text("gameBestScore"), "GAME BEST SCORE : 100");
    EXPECT_EQ(odd.Puts(), 1);
}

TEST_F(ScoreScreen, ARaiseCarriesThePersonalBestsReplayWhichAPlainStoreIgnores)
{
    OddServer plain("100");  // a JSON store that knows nothing of replays
    BestScore().BaseUrl = plain.BaseUrl();
    const std::string replay = R"({"format":1,"note":"the personal best's replay, as the recorder keeps it"})";
    game.Runtime();  // the data folder exists once the game has started
    std::filesystem::create_directories(game.DataFolder() / "replays");
    // The unnamed stream is closed at the end of this statement, so the whole file is on disk
    // before the screen looks for it.
    std::ofstream(game.DataFolder() / "replays" / "best-survival.json") << replay;
    Settings().SetInt(keys::kBestScore, 150);
    Show();
    ASSERT_EQ(plain.Puts(), 1);
    const auto [body, header] = plain.LastPut();
    EXPECT_EQ(body, "150");
    std::string error;
    // The header carries the replay in packed form; unpacking it must give back exactly the text
    // that was in the file.
    EXPECT_EQ(platform::UnpackReplayHeader(header, 1 << 16, error), replay) << error;
}

TEST_F(ScoreScreen, ABestRunOfTheSimulatedPlayerRaisesNothing)
{
    OddServer plain("100");
    BestScore().BaseUrl = plain.BaseUrl();
    game.Runtime();
    std::filesystem::create_directories(game.DataFolder() / "replays");
    // The player field makes the difference: 150 beats 100 and would be sent for a human's run,
    // but not for one marked as the bot's.
    std::ofstream(game.DataFolder() / "replays" / "best-survival.json") << R"({"format":1,"player":"bot","score":150})";
    Settings().SetInt(keys::kBestScore, 150);
    Show();
    EXPECT_EQ(Text("gameBestScore"), "GAME BEST SCORE : 100") << "the shared best is still shown";
    EXPECT_EQ(plain.Puts(), 0);
}

/// Holds the recorder's writer as it starts on the best replay: its temporary file is a pipe, whose
/// opening waits for a reader. `Release` reads the pipe out, and the write goes on (and fails).
class HeldBestReplayWrite {
public:
    // The folder must exist already and the temporary file must not, or mkfifo fails and nothing
    // is held. Tests therefore create the folder first and then assert Held(). The name must match
    // the one the recorder writes to.
    explicit HeldBestReplayWrite(const std::filesystem::path& replays)
        : pipe(replays / (std::string(game::kBestReplay) + ".tmp"))
    {
        held = ::mkfifo(pipe.c_str(), 0600) == 0;
    }
    // Lets the writer go even when a test stops early at an ASSERT; otherwise it would stay
    // blocked while the fixture shuts the game down.
    ~HeldBestReplayWrite() { Release(); }
    HeldBestReplayWrite(const HeldBestReplayWrite&) = delete;
    HeldBestReplayWrite& operator=(const HeldBestReplayWrite&) = delete;
    bool Held() const { return held; }
    void Release()
    {
        // Makes a second call harmless. Without it the destructor, after an explicit Release,
        // would open a pipe that has no writer left and wait forever.
        if (!held) return;
        held = false;
        const int fd = ::open(pipe.c_str(), O_RDONLY);  // the writer waits on the other end
        char buffer[4096];
        // Reads until the writer closes its end, so that a replay larger than the pipe's buffer
        // cannot block the writer halfway.
        while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }

private:
    std::filesystem::path pipe;
    bool held = false;
};

TEST_F(ScoreScreen, TheRaiseRightAfterANewBestCarriesThatRunsReplayWhileItsFileIsWritten)
{
    OddServer plain("5");
    BestScore().BaseUrl = plain.BaseUrl();
    const auto replays = game.DataFolder() / "replays";
    const std::string earlier = R"({"format":1,"note":"the earlier best's replay","score":10})";
    game.Runtime();
    std::filesystem::create_directories(replays);
    // A decoy: if the raise took its replay from this file while the new one is still held back,
    // the header would carry the run of 10 points instead of the run of 40.
    std::ofstream(replays / game::kBestReplay) << earlier;
    Settings().SetInt(keys::kBestScore, 10);
    HeldBestReplayWrite write(replays);
    ASSERT_TRUE(write.Held());

    ASSERT_TRUE(game.Boot("SampleScene"));
    // Sets the score directly instead of earning it; 40 beats both the personal best of 10 and the
    // shared 5, so the end of this run must cause a raise.
    game::ControllerPlaying(game.Screen(), game::BattleMode::Survival)->Score = 40;
    // Plays until the screen changes, for at most 3600 frames; a run that never ends is caught by
    // the assertion after the loop.
    for (int frame = 0; frame < 60 * 60 && game.Screen().Name() == "SampleScene"; ++frame) game.Step();
    ASSERT_EQ(game.Screen().Name(), "ScoreScene") << "the run did not end";
    // Taken now because MakeEngine below replaces the runtime, and with it the recorder that knows
    // the path.
    const std::string runReplay = game.Runtime().Recorder()->LastWritten().value_or("");
    // The battle was stepped through the harness, so no runner exists yet, and Settle needs one.
    runner = std::make_unique<engine::HeadlessRunner>(*engine, engine::HeadlessOptions{});
    Settle();
    ASSERT_EQ(plain.Puts(), 1);
    const auto [body, header] = plain.LastPut();
    // Must come before MakeEngine: ending the runtime waits for its files to be written, and the
    // writer is still stuck on the pipe. The PUT checked above arrived while it was stuck.
    write.Release();
    MakeEngine();  // every file is on disk once the runtime has ended

    EXPECT_EQ(body, "40");
    std::ifstream file(runReplay);
    std::stringstream written;
    written << file.rdbuf();
    // Without this check, a missing file and an empty header could agree with each other and pass.
    ASSERT_NE(written.str(), "") << "the run left no replay";
    std::string error;
    EXPECT_EQ(platform::UnpackReplayHeader(header, 1 << 16, error), written.str())
        << "the raise must carry the run that set the best, not the best before it " << error;
}

TEST_F(ScoreScreen, ABattleEndsAtOnceWhileTheLastReplayIsStillOnItsWayToDisk)
{
    BestScore().BaseUrl = "http://127.0.0.1:9";  // nothing listens: the raise fails, nothing waits for it
    const auto replays = game.DataFolder() / "replays";
    game.Runtime();
    std::filesystem::create_directories(replays);
    HeldBestReplayWrite write(replays);
    ASSERT_TRUE(write.Held());
    auto playToTheScore = [this](int score) {
        ASSERT_TRUE(game.Boot("SampleScene"));
        game::ControllerPlaying(game.Screen(), game::BattleMode::Survival)->Score = score;
        for (int frame = 0; frame < 60 * 60 && game.Screen().Name() == "SampleScene"; ++frame) game.Step();
        ASSERT_EQ(game.Screen().Name(), "ScoreScene") << "the run did not end";
    };
    playToTheScore(40);  // a new best: its writer now waits on the held file

    // Before, the next battle's end waited for that writer on the frame's path; here, had it waited,
    // only the watchdog's release after some seconds would let it go on.
    std::atomic<bool> secondEnded = false, releasedByWatchdog = false;
    // Waits up to 300 times 10 ms, about three seconds, for the second battle to end, and then
    // releases the pipe either way. A blocked game thus fails the test instead of hanging it.
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !secondEnded; ++i) std::this_thread::sleep_for(10ms);
        releasedByWatchdog = !secondEnded.load();
        write.Release();
    });
    // 5 is below the best of 40 just set, so this run is no new best; only its own replay is to be
    // written.
    playToTheScore(5);
    secondEnded = true;
    // The join comes before the flag is read and before `write` is destroyed, since the watchdog
    // uses both.
    watchdog.join();
    EXPECT_FALSE(releasedByWatchdog) << "the second battle's end waited for the first replay's file";
    const std::string secondReplay = game.Runtime().Recorder()->LastWritten().value_or("");
    MakeEngine();  // every file is on disk once the runtime has ended
    EXPECT_TRUE(std::filesystem::exists(secondReplay)) << "the second battle's replay was not written";
}

// The operation a button is bound to, and the screen that pressing it must lead to.
struct ControlCase {
    std::string operation;
    std::string screen;
};

void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.operation; }

class ScoreScreenControls : public ScoreScreen, public testing::WithParamInterface<ControlCase> {};

TEST_P(ScoreScreenControls, LeaveAtOnceAndTheRaiseStillLandsAfterTheScreen)
{
    OddServer slow("50", 800ms);  // answers after the screen has gone
    BestScore().BaseUrl = slow.BaseUrl();
    Settings().SetInt(keys::kBestScore, 150);
    // Show is not used here because its Settle would wait out the slow answer, and the point is to
    // leave while the request is still open.
    ASSERT_TRUE(engine->Boot("ScoreScene"));
    runner = std::make_unique<engine::HeadlessRunner>(*engine, engine::HeadlessOptions{});
    RunFrames(1);
    // After one frame the question has been sent, and the delay of 800 ms keeps it unanswered
    // while the button is pressed.
    ASSERT_EQ(Http().InFlight(), 1u);
    const auto centre = engine::ButtonCentre(*engine, GetParam().operation);
    ASSERT_TRUE(centre) << "no control bound to " << GetParam().operation;
    engine::TouchCanvasPoint(*engine, *centre, true, true);
    RunFrames(2);
    EXPECT_EQ(engine->CurrentScreen()->Name(), GetParam().screen);
    EXPECT_EQ(Http().InFlight(), 1u) << "the shared best's question goes on without its screen";
    Settle();  // its answer lands on the next screen's frames and updates no text there
    Http().Drain(2s);
    // At least once: the client may send it again on a fresh connection when the server closed the
    // kept one under it, which a raise (the value only rises) takes as well.
    EXPECT_GE(slow.Puts(), 1) << "the personal best still raised the shared one";
    // The raise sends the personal best of 150, which beats the 50 the server answered after the
    // screen was gone.
    EXPECT_EQ(slow.LastPut().first, "150");
}

INSTANTIATE_TEST_SUITE_P(Controls, ScoreScreenControls,
                         testing::Values(ControlCase{"Replay", "SampleScene"}, ControlCase{"Home", "MainMenu"}));

class ScoreScreenMusic : public ScoreScreen, public testing::WithParamInterface<int> {};

TEST_P(ScoreScreenMusic, PlaysOnCanvasOnlyWhenSoundIsOn)
{
    Settings().SetInt(keys::kPlaySounds, GetParam());
    Show();
    engine::GameObject* canvas = engine->CurrentScreen()->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* music = canvas->Get<engine::AudioSource>();
    ASSERT_NE(music, nullptr);
    // The loop flag belongs to the component and holds with sound on or off; only whether it plays
    // depends on the setting.
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->IsPlaying(), GetParam() == 1);
    const auto& played = game.Host().audio.History();
    if (GetParam() == 1) {
        // Exactly one sound in the history also means that no fanfare was played, as no run has
        // just ended.
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].name, "scoreMusic");
        EXPECT_TRUE(played[0].loop);
    } else {
        EXPECT_TRUE(played.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, ScoreScreenMusic, testing::Values(1, 0), [](const testing::TestParamInfo<int>& tested) {
    return std::string(tested.param ? "PlaySoundsOn" : "PlaySoundsOff");
});

}  // namespace
