// level_bot_test.cpp: the simulated player in levels: it spares friendly ninjas (a careless one does
// not), finishes double-hit ninjas with a second tap, and closes an open rating prompt.
#include "levels/level_fixture.h"

#include <algorithm>
#include <fstream>

#include "battle/simulated_player.h"
#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/settings_keys.h"

namespace leveltest {
namespace {

/// Plays with `bot` until the level screen is left or `seconds` pass.
void PlayLevel(rgtest::ScreenHarness& h, game::SimulatedPlayer& bot, double seconds)
{
    for (long frame = 0; frame < static_cast<long>(seconds * 60); ++frame) {
        if (h.Screen().Name() != "LevelScene") return;
        bot.BeforeFrame(h.Engine());
        h.Step();
    }
}

std::size_t Exactly(const rgtest::ScreenHarness& h, const std::string& line)
{
    const auto& lines = h.LogLines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST_F(LevelTest, TheBotNeverTapsAFriendlyNinja)
{
    Boot("8");
    game::SimulatedPlayer bot(0.35);
    PlayLevel(h, bot, 60);
    EXPECT_GE(Exactly(h, "Move : Friendly"), 1u) << "friendly ninjas came";
    EXPECT_EQ(Exactly(h, "Friendly"), 0u) << "none was tapped";
    EXPECT_EQ(h.Settings().GetString(game::keys::kCurrentLevelStars), "3");
}

TEST_F(LevelTest, TheCarelessBotTapsFriendlyNinjasAndPaysForThem)
{
    Boot("2");
    game::SimulatedPlayer bot(0.35, /*careless=*/true);
    PlayLevel(h, bot, 60);
    EXPECT_GE(Exactly(h, "Friendly"), 3u) << "every friendly ninja tapped";
    EXPECT_EQ(ScreenName(), "LevelEndScene") << "three hearts gone";
    EXPECT_EQ(h.Settings().GetString(game::keys::kCurrentLevelStars), "");
}

TEST_F(LevelTest, TheBotTapsADoubleHitNinjaTwiceAndWins)
{
    Boot("4");
    game::SimulatedPlayer bot(0.3);
    PlayLevel(h, bot, 90);
    EXPECT_GE(Exactly(h, "Hit 1"), 10u) << "each of the ten kills took a tap before the killing one";
    EXPECT_GE(Exactly(h, "DoubleHit"), 20u) << "two taps for each of the ten kills";
    const std::string stars = h.Settings().GetString(game::keys::kCurrentLevelStars);
    EXPECT_FALSE(stars.empty()) << "won";
    EXPECT_EQ(ProgressText(), R"({"Levels":[{"levelNumber":4,"levelStars":)" + stars + "}]}");
}

TEST_F(LevelTest, TheBotCutsADoubleHitNinjaTheSecondTimeAsAQuickFollowUp)
{
    // 0.45 s to the first cut and a full reaction again would come after the strike (0.8 s after the
    // leap); the follow-up makes the second cut 0.15 s after the first.
    Boot("4");
    game::SimulatedPlayer bot(0.45);
    PlayLevel(h, bot, 90);
    EXPECT_GE(Exactly(h, "Hit 1"), 10u);
    EXPECT_EQ(h.Settings().GetString(game::keys::kCurrentLevelStars), "3") << "every double-hit ninja cut down in time";
}

/// A prompt on a stand-in screen: its dismiss button is bound to "Hide", which moves it away.
class PromptProbe : public engine::Behaviour {
public:
    void Hide()
    {
        Object().SetAnchoredY(2000);
        ++hidden;
    }
    int hidden = 0;
};

TEST_F(LevelTest, TheBotClosesAnOpenRatingPrompt)
{
    h.Registry().Add<PromptProbe>("PromptProbe").Op("Hide", &PromptProbe::Hide);
    const auto screen = assets.Path() / "screens" / "PromptStandIn.json";
    std::ofstream(screen) << R"({"objects": [{"name": "rateUsPopup", "position": [0, 0], "size": [800, 500],
      "components": [{"type": "Image"}, {"type": "PromptProbe"}],
      "children": [{"name": "closeButton", "position": [0, -150], "size": [300, 110],
        "components": [{"type": "Image"}, {"type": "Button", "target": "rateUsPopup", "operation": "Hide"}]}]}]})";
    ASSERT_TRUE(h.Boot("PromptStandIn"));
    game::SimulatedPlayer bot(0.35);
    for (int frame = 0; frame < 120; ++frame) {
        bot.BeforeFrame(h.Engine());
        h.Step();
    }
    EXPECT_EQ(h.Get<PromptProbe>("rateUsPopup")->hidden, 1) << "closed once; out of view it is left alone";
    EXPECT_EQ(h.Find("rateUsPopup")->rect.anchoredPosition.y, 2000);
}

}  // namespace
}  // namespace leveltest
