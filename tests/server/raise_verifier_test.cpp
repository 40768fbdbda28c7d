// raise_verifier_test.cpp: with --verify, a raise stands only on the replay of a run that reaches it:
// the real replay passes at its score, a forged score, another version, a broken or missing header
// are refused with 422, and a flood past the cap with 503.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <httplib.h>
#include "battle/simulated_player.h"
#include "engine/screen.h"
#include "platform/replay_header.h"

#include "raise_verifier.h"
#include "runtime/replay.h"
#include "server/running_service.h"
#include "support/screen_harness.h"

namespace {

/// A survival run by the simulated player, and its replay as the score screen sends it.
struct RecordedRun {
    std::int32_t score = 0;
    std::string replayText;
    std::string header;
};

const RecordedRun& SimulatedRun()
{
    static const RecordedRun run = [] {
        RecordedRun recorded;
        rgtest::ScreenHarness h;
        if (!h.Boot("SampleScene")) throw std::runtime_error("SampleScene does not load");
        game::SimulatedPlayer bot(0.4);
        for (int frame = 0; frame < 60 * 60 * 5 && h.Screen().Name() == "SampleScene"; ++frame) {
            bot.BeforeFrame(h.Engine());
            h.Step();
        }
        recorded.score = h.Settings().GetInt("BestScore");
        const auto file = h.DataFolder() / "replays" / "best-survival.json";
        h.Relaunch();  // the replay is on disk once the runtime has ended
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        recorded.replayText = text.str();
        recorded.header = platform::PackReplayHeader(recorded.replayText).value_or("");
        return recorded;
    }();
    return run;
}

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
    EXPECT_NE(forged.reason.find("reaches " + std::to_string(run.score)), std::string::npos) << forged.reason;
}

struct BadHeader {
    const char* name;
    std::string header;
    const char* reason;
};

void PrintTo(const BadHeader& c, std::ostream* out) { *out << c.name; }

class RaiseVerifierRefuses : public testing::TestWithParam<BadHeader> {};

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
}

TEST(RaiseVerifier, RefusesPastItsCapAtOnceWith503)
{
    scored::RaiseVerifier verifier(Options(0));
    EXPECT_EQ(verifier.CheckAndWait(SimulatedRun().header, SimulatedRun().score).status, 503);
}

}  // namespace
