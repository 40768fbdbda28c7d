// level_end_test.cpp: the level end screen after a win and a loss: the result, the stars, the button
// places, the rating prompt's levels, Rate and Hide, and the ways on.
#include <gtest/gtest.h>

#include <string>

#include "engine/components.h"
#include "engine/engine.h"
#include "levels/level_definition.h"
#include "menus/game_harness.h"
#include "platform/platform_config.h"

namespace {

using rgtest::GameHarness;

// One finished level as the end screen finds it. Level and stars are texts because that is how the
// settings hold them.
struct EndCase {
    const char* name;
    const char* level;
    const char* stars;  // "" after a loss
    bool ratedAlready;
    bool promptOpens;
};
// gtest finds this by argument lookup, so it must stay in the namespace of EndCase. Without it a
// failure would print the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class LevelEnd : public testing::Test {
protected:
    // The settings must be written before the boot, since the screen takes its result from them. A
    // test may call this twice: the second boot keeps the other settings, such as a remembered
    // rating.
    bool Boot(const std::string& level, const std::string& stars)
    {
        game.Settings().SetString("CurrentLevelNumber", level);
        game.Settings().SetString("CurrentLevelStars", stars);
        return game.Screens().Boot("LevelEndScene");
    }
    bool ImageOn(const std::string& name) { return game.Screens().Get<engine::Image>(name)->enabled; }
    bool PromptOpen()
    {
        // An open prompt rests at y 0 and a closed one is moved away to 2000, so its place tells
        // its state.
        const bool inView = game.Position("rateUsPopup").y == 0;
        EXPECT_EQ(inView, ImageOn("popupBackground")) << "the prompt and its background go together";
        return inView;
    }
    std::string Status() { return game.Screens().Get<engine::Text>("levelStatus")->text; }

    // gtest makes a new fixture for each test, so each one starts with a harness of its own.
    GameHarness game{rgtest::SignedOut()};
};

class LevelEndResult : public LevelEnd, public testing::WithParamInterface<EndCase> {};

TEST_P(LevelEndResult, ShowsTheResultPlacesTheButtonsAndAsksForARatingOnlyWhereDue)
{
    const EndCase& c = GetParam();
    // Set before the boot, because the decision to ask is made as the screen opens.
    if (c.ratedAlready) game.Settings().SetString("PlayerRatedAlready", "true");
    ASSERT_TRUE(Boot(c.level, c.stars));
    EXPECT_EQ(PromptOpen(), c.promptOpens);
    const std::string stars = c.stars;
    // The loss has to be handled and left here, since std::stoi further down throws on an empty
    // text.
    if (stars.empty()) {
        EXPECT_EQ(Status(), "level failed");
        for (const char* frame : {"leftEmptyStar", "middleEmptyStar", "rightEmptyStar"}) EXPECT_TRUE(ImageOn(frame));
        for (const char* star : {"leftStar", "middleStar", "rightStar"}) EXPECT_FALSE(ImageOn(star));
        EXPECT_EQ(game.Position("menuButton"), (engine::Vec2{-200, 150}));
        EXPECT_EQ(game.Position("replayButton"), (engine::Vec2{200, 150}));
        // An x of 5000 is how the screen hides a button. The two that remain stand evenly at -200
        // and 200.
        EXPECT_EQ(game.Position("nextLevelButton"), (engine::Vec2{5000, 150}));
        return;
    }
    const int earned = std::stoi(stars);
    EXPECT_EQ(Status(), "level completed");
    EXPECT_TRUE(ImageOn("leftStar"));
    // Stars fill from the left: with 2 earned the left and middle ones show and the right one does
    // not.
    EXPECT_EQ(ImageOn("middleStar"), earned >= 2);
    EXPECT_EQ(ImageOn("rightStar"), earned >= 3);
    // After a win the empty frames are off even where a star was not earned.
    for (const char* frame : {"leftEmptyStar", "middleEmptyStar", "rightEmptyStar"}) EXPECT_FALSE(ImageOn(frame));
    EXPECT_EQ(game.Position("menuButton"), (engine::Vec2{-350, 150}));
    EXPECT_EQ(game.Position("replayButton"), (engine::Vec2{0, 150}));
    // Asked of the resources instead of being fixed per case, so the expectation follows the
    // definitions that exist when levels are added.
    const bool hasNext = game::HasLevelDefinition(game.Screens().Engine().GetResources(), std::stoi(c.level) + 1);
    EXPECT_EQ(game.Position("nextLevelButton"), (engine::Vec2{hasNext ? 350.0f : 5000.0f, 150}));
}

// The prompt is due on 9, 20, 31 and 42, each 11 after the last. Levels 8, 10 and 43 lie right
// beside those, and -9 checks that the sign is not dropped. A loss or an earlier rating on level 9
// keeps the prompt closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelEndResult,
    testing::Values(EndCase{"LostLevel9", "9", "", false, false}, EndCase{"WonLevel9", "9", "2", false, true},
                    EndCase{"WonLevel20", "20", "1", false, true}, EndCase{"WonLevel31", "31", "3", false, true},
                    EndCase{"WonLevel42", "42", "3", false, true}, EndCase{"WonLevel10", "10", "3", false, false},
                    EndCase{"WonLevel8", "8", "2", false, false}, EndCase{"WonLevel9Rated", "9", "3", true, false},
                    EndCase{"WonMinus9", "-9", "1", false, false}, EndCase{"WonLevel43", "43", "1", false, false}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, HideClosesThePromptWithoutRememberingItSoALaterLevelAsksAgain)
{
    ASSERT_TRUE(Boot("20", "2"));
    ASSERT_TRUE(PromptOpen());
    ASSERT_TRUE(game.Press("Hide"));
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(game.Position("rateUsPopup").y, 2000);
    EXPECT_FALSE(game.Settings().HasKey("PlayerRatedAlready"));
    EXPECT_TRUE(game.Screens().Host().openedUrls.empty());

    // Level 31 is another level where the prompt is due. It opens because hiding left no key
    // behind.
    ASSERT_TRUE(Boot("31", "1"));
    EXPECT_TRUE(PromptOpen());
}

TEST_F(LevelEnd, RateRemembersTheRatingOpensTheStorePageAndNeverAsksAgain)
{
    ASSERT_TRUE(Boot("9", "3"));
    ASSERT_TRUE(game.Press("Rate"));
    EXPECT_EQ(game.Settings().GetString("PlayerRatedAlready"), "true");
    ASSERT_EQ(game.Screens().Host().openedUrls.size(), 1u);
    // The product name comes from the platform configuration, so the test still holds if the name
    // changes there.
    EXPECT_EQ(game.Screens().Host().openedUrls[0],
              std::string("market://details?id=") + platform::config::kProductName);
    EXPECT_FALSE(PromptOpen());

    // Level 20 would open the prompt for a player who has not rated, so a closed one here is the
    // work of the remembered rating.
    ASSERT_TRUE(Boot("20", "3"));
    EXPECT_FALSE(PromptOpen());
}

TEST_F(LevelEnd, TheClosedPromptTakesNoTaps)
{
    // Level 10 is not one of the prompt's levels, so the prompt starts out of view.
    ASSERT_TRUE(Boot("10", "2"));
    ASSERT_FALSE(PromptOpen());
    game.Press("Rate");  // its button lies out of view: the tap lands on nothing
    // Two frames give a tap that did land the time to show its effect before the checks.
    game.Screens().Step(2);
    EXPECT_FALSE(game.Settings().HasKey("PlayerRatedAlready"));
    EXPECT_EQ(game.ScreenName(), "LevelEndScene");
}

struct WayCase {
    const char* operation;
    const char* screen;
    // Only NextLevel changes the stored number, from 1 to 2. The other ways on must leave it at 1.
    const char* levelAfter;
};
void PrintTo(const WayCase& c, std::ostream* out) { *out << c.operation; }
class LevelEndWays : public LevelEnd, public testing::WithParamInterface<WayCase> {};

TEST_P(LevelEndWays, EachButtonLeadsOn)
{
    // Level 1 with two stars is a win with a next level, so all the buttons pressed here are in
    // view.
    ASSERT_TRUE(Boot("1", "2"));
    ASSERT_TRUE(game.Press(GetParam().operation));
    EXPECT_EQ(game.ScreenName(), GetParam().screen);
    EXPECT_EQ(game.Settings().GetString("CurrentLevelNumber"), GetParam().levelAfter);
}
INSTANTIATE_TEST_SUITE_P(Buttons, LevelEndWays,
                         testing::Values(WayCase{"NextLevel", "LevelScene", "2"}, WayCase{"Replay", "LevelScene", "1"},
                                         WayCase{"LevelsMenu", "LevelSelectScene", "1"},
                                         WayCase{"Home", "MainMenu", "1"}),
                         [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.operation); });

TEST_F(LevelEnd, AfterTheLastDefinedLevelTheNextLevelButtonIsOutOfView)
{
    // The game's own definitions run from level 1 without a gap; the last one has no next.
    engine::Resources& resources = game.Screens().Engine().GetResources();
    // Ends as the highest level that can be reached from 1 without a gap, so the test needs no
    // fixed count of levels.
    int last = 0;
    while (game::HasLevelDefinition(resources, last + 1)) ++last;
    // Keeps last - 1 at 1 or more, so the first boot below is of a level that exists.
    ASSERT_GE(last, 2) << "the game ships levels 1 and 2 at least";

    // The level before the last is the control: its button is in view, so the missing one on the
    // last level comes from the lack of a definition.
    ASSERT_TRUE(Boot(std::to_string(last - 1), "3"));
    EXPECT_EQ(game.Position("nextLevelButton"), (engine::Vec2{350, 150}));
    ASSERT_TRUE(Boot(std::to_string(last), "3"));
    EXPECT_EQ(Status(), "level completed");
    EXPECT_EQ(game.Position("nextLevelButton"), (engine::Vec2{5000, 150}));
    // The menu button keeps its place from the three-button layout. The remaining two do not move
    // together as they do after a loss.
    EXPECT_EQ(game.Position("menuButton"), (engine::Vec2{-350, 150}));
    game.Press("NextLevel");  // out of view: the tap lands on nothing
    game.Screens().Step(2);
    EXPECT_EQ(game.ScreenName(), "LevelEndScene");
    EXPECT_EQ(game.Settings().GetString("CurrentLevelNumber"), std::to_string(last));
}

TEST_F(LevelEnd, NextLevelAfterANumberItCannotReadGoesToTheLevelSelect)
{
    ASSERT_TRUE(Boot("seven", "2"));
    EXPECT_EQ(game.Position("nextLevelButton").x, 5000) << "no level follows a number the game cannot read";
    // The operation called all the same (a screen that keeps the button in view, or a clip event).
    ASSERT_TRUE(engine::InvokeOperation(*game.Screens().Find("Canvas"), "NextLevel"));
    game.Screens().Step(1);
    EXPECT_EQ(game.ScreenName(), "LevelSelectScene");
    // The unreadable text stays as it was, so no made-up next number is stored.
    EXPECT_EQ(game.Settings().GetString("CurrentLevelNumber"), "seven");
    EXPECT_EQ(game.Screens().LogLinesWith("Next level: \"seven\" is not a level number").size(), 1u);
}

TEST_F(LevelEnd, PlaysTheMusicOnlyWithSoundOn)
{
    game.Settings().SetInt("PlaySounds", 0);
    ASSERT_TRUE(Boot("3", "1"));
    EXPECT_FALSE(game.Screens().Get<engine::AudioSource>("Canvas")->IsPlaying());
    // The setting takes effect when the screen loads, so the same level is booted again after the
    // change.
    game.Settings().SetInt("PlaySounds", 1);
    ASSERT_TRUE(Boot("3", "1"));
    EXPECT_TRUE(game.Screens().Get<engine::AudioSource>("Canvas")->IsPlaying());
}

}  // namespace
