// level_select_test.cpp: the level select on its real screen: locks, numbers and stars from the
// progress file, the page state machine by buttons and swipes, the swipe threshold in screen pixels,
// and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/clip.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/json_limits.h"
#include "menus/game_harness.h"

#include <nlohmann/json.hpp>

namespace {

using rgtest::GameHarness;

// Drives the real level select screen, signed out, and reads back what it shows. A test writes the
// progress file or settings first, then calls Boot, then acts through buttons, taps or pushed
// input events and checks images, clips, positions and settings. The page number and the chosen
// level are read from the settings, which the screen shares with the tests. The parameterised
// suites below derive from this fixture, so their tables of moves, travels and exits run on the
// same helpers.
class LevelSelect : public testing::Test {
protected:
    // Replaces the whole file. The unnamed stream closes at the end of the statement, so the text
    // is on disk before the Boot that follows.
    void WriteProgress(const std::string& text)
    {
        std::ofstream(game.Screens().DataFolder() / "playerLevels.json", std::ios::binary) << text;
    }
    void Boot() { ASSERT_TRUE(game.Screens().Boot("LevelSelectScene")); }
    int Page() { return game.Settings().GetInt("CurrentPage"); }
    bool ImageOn(const std::string& name) { return game.Screens().Get<engine::Image>(name)->enabled; }
    // Takes the banner button as the answer and checks that the lock image says the opposite and
    // the big number the same. A mismatch fails the test but still returns, so a loop over levels
    // reports each one.
    bool Open(int level)
    {
        const std::string n = "level" + std::to_string(level);
        const bool banner = game.Screens().Get<engine::Button>(n + "Banner")->enabled;
        EXPECT_EQ(banner, !ImageOn(n + "Lock")) << n;
        EXPECT_EQ(banner, game.Screens().Get<engine::Text>(n + "Number")->enabled) << n;
        return banner;
    }
    /// The images on of level `level`'s three frames and three golden stars, as "EEE" and "GG.".
    std::string Stars(int level)
    {
        std::string shown;
        for (const char* kind : {"EmptyStar", "GoldenStar"}) {
            // For level 5 the first name is "level5leftEmptyStar". An image that is on adds the
            // first letter of its kind, one that is off adds a dot, and each group ends with a
            // space, so two stars won read "EEE GG. " with the trailing space.
            for (const char* side : {"left", "middle", "right"})
                shown += ImageOn("level" + std::to_string(level) + side + kind) ? kind[0] : '.';
            shown += ' ';
        }
        return shown;
    }
    // The two images must be on or off together; either one alone would leave half a control on
    // the screen.
    bool PreviousControlsShown()
    {
        EXPECT_EQ(ImageOn("previousButton"), ImageOn("btnPrev"));
        return ImageOn("previousButton");
    }
    bool NextControlsShown()
    {
        EXPECT_EQ(ImageOn("nextButton"), ImageOn("btnNext"));
        return ImageOn("nextButton");
    }
    /// A touch that begins at `from` and ends at `to`, in screen pixels, one frame apart.
    void Swipe(engine::Vec2 from, engine::Vec2 to)
    {
        engine::Input& input = game.Screens().Engine().GetInput();
        // Each event is pushed before the step that handles it. Stepping between them puts press,
        // travel and release in separate frames, as a finger would.
        input.Push({engine::InputEvent::Kind::TouchDown, 0, from, {}});
        game.Screens().Step(1);
        input.Push({engine::InputEvent::Kind::TouchMove, 0, to, {}});
        game.Screens().Step(1);
        input.Push({engine::InputEvent::Kind::TouchUp, 0, to, {}});
        game.Screens().Step(2);
    }
    // Starts from the centre of a 1920 by 1080 screen, so SwipeBy(-300) runs from x 960 to 660. A
    // positive dy is upwards.
    void SwipeBy(float dx, float dy = 0) { Swipe({960, 540}, {960 + dx, 540 + dy}); }
    /// The name of the clip each page container plays, "" when none.
    std::vector<std::string> Clips()
    {
        std::vector<std::string> clips;
        for (const char* page : {"FirstPageContainer", "SecondPageContainer", "ThirdPageContainer"}) {
            auto* player = game.Screens().Get<engine::ClipPlayer>(page);
            std::string playing;
            for (const char* direction : {"Left", "Right"}) {
                // Cuts the page name at "Container": "FirstPageContainer" gives
                // "FirstPageNavigateToLeft1Animation". Should both directions play at once,
                // "Right" is reported, being checked last.
                const std::string clip = std::string(page).substr(0, std::string(page).find("Container")) +
                                         "NavigateTo" + direction + "1Animation";
                if (player->IsPlaying(clip)) playing = direction;
            }
            clips.push_back(playing);
        }
        return clips;
    }

    GameHarness game{rgtest::SignedOut()};
};

TEST_F(LevelSelect, WithNoProgressOnlyLevelOneIsOpenWithoutStars)
{
    Boot();
    EXPECT_TRUE(Open(1));
    EXPECT_EQ(Stars(1), "... ... ");
    for (int level = 2; level <= 42; ++level) {
        EXPECT_FALSE(Open(level)) << level;
        EXPECT_EQ(Stars(level), "... ... ") << level;
    }
    // The screen lays out exactly 42 levels, which is why the loops here stop there.
    EXPECT_EQ(game.Screens().Find("level43Banner"), nullptr);
}

TEST_F(LevelSelect, WonLevelsShowTheirStarsAndTheLevelAfterTheLastEntryOpens)
{
    WriteProgress(R"({"Levels":[{"levelNumber":1,"levelStars":3},{"levelNumber":2,"levelStars":1}]})");
    Boot();
    EXPECT_TRUE(Open(1));
    EXPECT_EQ(Stars(1), "EEE GGG ");
    EXPECT_TRUE(Open(2));
    EXPECT_EQ(Stars(2), "EEE G.. ");
    EXPECT_TRUE(Open(3));
    EXPECT_EQ(Stars(3), "... ... ");
    for (int level = 4; level <= 42; ++level) EXPECT_FALSE(Open(level)) << level;
}

// The last entry is level 2, so level 3 opens even though it has no entry of its own, while level
// 6 stays locked despite the stars on level 5.
TEST_F(LevelSelect, TheLevelOpenedFollowsTheLastEntryNotTheHighestNumber)
{
    WriteProgress(R"({"Levels":[{"levelNumber":5,"levelStars":2},{"levelNumber":2,"levelStars":2}]})");
    Boot();
    EXPECT_EQ(Stars(5), "EEE GG. ");
    EXPECT_TRUE(Open(3));
    EXPECT_FALSE(Open(6));
}

// The last entry, 77, has no tile, and neither has the level after it. Level 2 stays locked
// because it has no entry and does not follow the last one.
TEST_F(LevelSelect, LevelsTheScreenDoesNotLayOutAreLeftAlone)
{
    WriteProgress(R"({"Levels":[{"levelNumber":1,"levelStars":2},{"levelNumber":42,"levelStars":3},)"
                  R"({"levelNumber":77,"levelStars":1}]})");
    Boot();
    EXPECT_EQ(Stars(42), "EEE GGG ");
    EXPECT_FALSE(Open(2));
    // Reading the entry without a tile must not have left the behaviour on Canvas switched off.
    EXPECT_TRUE(game.Screens().Screen().Find("Canvas")->Get<engine::Behaviour>()->enabled);
}

TEST_F(LevelSelect, ACorruptProgressFileOpensLevelOneAndIsKeptAside)
{
    // The text breaks off inside a key, so it cannot be parsed, and the screen has to look as it
    // does with no progress at all.
    WriteProgress(R"({"Levels":[{"levelNumber":1,"levelSt)");
    Boot();
    EXPECT_TRUE(Open(1));
    EXPECT_EQ(Stars(1), "... ... ");
    EXPECT_FALSE(Open(2));
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(game.Screens().DataFolder()))
        kept += entry.path().filename().string().starts_with("playerLevels.json.bad-") ? 1 : 0;
    EXPECT_EQ(kept, 1) << "the bad file is renamed aside, not deleted";
}

TEST_F(LevelSelect, EveryVisitStartsOnPageOne)
{
    // A page left over from an earlier visit; booting must overwrite it. The second Boot below
    // checks the same after a real move to page 2.
    game.Settings().SetInt("CurrentPage", 2);
    Boot();
    EXPECT_EQ(Page(), 1);
    EXPECT_FALSE(PreviousControlsShown());
    EXPECT_TRUE(NextControlsShown());
    ASSERT_TRUE(game.Press("NextPage"));
    EXPECT_EQ(Page(), 2);
    Boot();
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(game.Position("FirstPageContainer").x, 0);
}

// The page state machine: each row starts on page 1, makes the moves and ends on a page, with the
// clips (Left or Right) the last move played, or none.
struct PageCase {
    const char* name;
    std::vector<const char*> moves;  // "next", "previous" (the buttons), "swipe-left", "swipe-right"
    int page;
    const char* clips;  // the direction played by all three containers after the last move, "" for none
    bool previousShown;
};
// GoogleTest finds this overload by argument type and prints the row's name in failure messages,
// not the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }
class PageMachine : public LevelSelect, public testing::WithParamInterface<PageCase> {
protected:
    // Any word other than the two buttons and "swipe-left" is played as a right swipe, so a new
    // kind of move needs its own branch.
    void Move(const std::string& move)
    {
        if (move == "next") {
            ASSERT_TRUE(game.Press("NextPage"));
        } else if (move == "previous") {
            ASSERT_TRUE(game.Press("PreviousPage"));
        } else {
            SwipeBy(move == "swipe-left" ? -300 : 300);
        }
    }
};

TEST_P(PageMachine, MovesBetweenTheTwoPages)
{
    Boot();
    const PageCase& c = GetParam();
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
        // Between moves the clips run out, so only the last move's clips are playing at the end.
        if (i > 0) game.Screens().StepFor(1);
        Move(c.moves[i]);
    }
    EXPECT_EQ(Page(), c.page);
    // The wanted value is the same direction three times, one for each container; for a move that
    // changes nothing it is three empty strings. This has to be read straight after the last move,
    // while its clips still run.
    EXPECT_EQ(Clips(), (std::vector<std::string>(3, c.clips)));
    EXPECT_EQ(PreviousControlsShown(), c.previousShown);
    // With two pages exactly one pair of controls shows: next on page 1, previous on page 2.
    EXPECT_EQ(NextControlsShown(), !c.previousShown);
}

// Rows that push past an end keep the page and play nothing. "LeftSwipeOnPage2" goes to page 2
// with the button, waits out the clips, then swipes left and must find page 2 with no clip
// playing.
INSTANTIATE_TEST_SUITE_P(Moves, PageMachine,
                         testing::Values(PageCase{"NextButtonOnPage1", {"next"}, 2, "Left", true},
                                         PageCase{"LeftSwipeOnPage1", {"swipe-left"}, 2, "Left", true},
                                         PageCase{"RightSwipeOnPage1", {"swipe-right"}, 1, "", false},
                                         PageCase{"LeftSwipeOnPage2", {"next", "swipe-left"}, 2, "", true},
                                         PageCase{"NextButtonOnPage2", {"next", "next"}, 2, "", true},
                                         PageCase{"PreviousButtonOnPage2", {"next", "previous"}, 1, "Right", false},
                                         PageCase{
                                             "RightSwipeOnPage2", {"swipe-left", "swipe-right"}, 1, "Right", false},
                                         PageCase{"PreviousButtonOnPage1", {"previous"}, 1, "", false}),
                         [](const testing::TestParamInfo<PageCase>& tested) { return std::string(tested.param.name); });

// No wait between the swipes, unlike the table above, so the second arrives just after the first
// has turned the page. It must neither be counted as a third page nor upset where the containers
// come to rest.
TEST_F(LevelSelect, TwoQuickLeftSwipesEndOnPageTwo)
{
    Boot();
    SwipeBy(-300);
    SwipeBy(-300);
    EXPECT_EQ(Page(), 2);
    game.Screens().StepFor(1);
    EXPECT_EQ(game.Position("SecondPageContainer").x, 0);
    EXPECT_EQ(game.Position("ThirdPageContainer").x, 2560) << "a page apart, beyond the widest view";
}

// Travels in screen pixels: a swipe must go more than 80 sideways and more sideways than up or down.
struct SwipeCase {
    const char* name;
    float dx, dy;
    int page;
};
void PrintTo(const SwipeCase& c, std::ostream* out) { *out << c.name; }
class SwipeThreshold : public LevelSelect, public testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeThreshold, JudgesTheTravelOnRelease)
{
    Boot();
    SwipeBy(GetParam().dx, GetParam().dy);
    EXPECT_EQ(Page(), GetParam().page);
}
// The rows sit on both sides of each limit. 80 is not more than 80, so the page stays, while 81
// turns it. 81 across with 80 up still counts, but 81 with 81 is a tie and does not. "Right81" is
// long enough yet stays, as page 1 has nothing before it.
INSTANTIATE_TEST_SUITE_P(Travels, SwipeThreshold,
                         testing::Values(SwipeCase{"Left80", -80, 0, 1}, SwipeCase{"Left81", -81, 0, 2},
                                         SwipeCase{"Left81Up80", -81, 80, 2}, SwipeCase{"Left81Down81", -81, -81, 1},
                                         SwipeCase{"EqualLongTravels", -500, 500, 1},
                                         SwipeCase{"StraightDown", 0, -400, 1}, SwipeCase{"Right81", 81, 0, 1}),
                         [](const testing::TestParamInfo<SwipeCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(LevelSelect, TheThresholdCountsScreenPixelsNotReferenceUnits)
{
    // On a screen twice the reference size, 81 pixels are about 40 reference units: still a swipe.
    game.Screens().Engine().GetInput().SetScreenSize(3840, 2160);
    Boot();
    // Written out because SwipeBy starts from the centre of the smaller screen. Measured in
    // reference units the travel would be 40.5, short of the limit, and the page would stay at 1.
    Swipe({1920, 1080}, {1920 - 81, 1080});
    EXPECT_EQ(Page(), 2);
}

TEST_F(LevelSelect, ADesktopMouseDragSwipesToo)
{
    Boot();
    engine::Input& input = game.Screens().Engine().GetInput();
    input.Push({engine::InputEvent::Kind::MouseDown, 0, {960, 540}, {}});
    game.Screens().Step(1);
    // The drag covers 260 pixels to the left, and its move and release are handled in the same
    // frame.
    input.Push({engine::InputEvent::Kind::MouseMove, 0, {700, 540}, {}});
    input.Push({engine::InputEvent::Kind::MouseUp, 0, {700, 540}, {}});
    game.Screens().Step(2);
    EXPECT_EQ(Page(), 2);
}

TEST_F(LevelSelect, ATouchThatRestsOrMovesDoesNothingUntilItEnds)
{
    Boot();
    engine::Input& input = game.Screens().Engine().GetInput();
    input.Push({engine::InputEvent::Kind::TouchDown, 0, {960, 540}, {}});
    game.Screens().Step(1);
    // 560 pixels is far beyond the threshold, yet the page must hold for ten frames until the
    // release.
    input.Push({engine::InputEvent::Kind::TouchMove, 0, {400, 540}, {}});
    game.Screens().Step(10);
    EXPECT_EQ(Page(), 1);
    input.Push({engine::InputEvent::Kind::TouchUp, 0, {400, 540}, {}});
    game.Screens().Step(2);
    EXPECT_EQ(Page(), 2);
}

TEST_F(LevelSelect, AnOpenLevelStartsWhenTappedALockedOneDoesNot)
{
    Boot();
    // The locked level goes first, because a tap that works leaves this screen.
    ASSERT_TRUE(game.Screens().TapObject("level2Banner"));
    EXPECT_EQ(game.ScreenName(), "LevelSelectScene");
    EXPECT_FALSE(game.Settings().HasKey("CurrentLevelNumber"));
    ASSERT_TRUE(game.Screens().TapObject("level1Banner"));
    EXPECT_EQ(game.Settings().GetString("CurrentLevelNumber"), "1");
    EXPECT_EQ(game.ScreenName(), "LevelScene");
}

TEST_F(LevelSelect, ALockedLevelShowsItsNumberUnderTheLockAndShakesWithAKnockWhenTapped)
{
    game.Settings().SetInt("PlaySounds", 1);
    Boot();
    const auto lockNumberShown = [this](int level) {
        return game.Screens().Get<engine::Text>("level" + std::to_string(level) + "LockNumber")->enabled;
    };
    EXPECT_FALSE(lockNumberShown(1)) << "open: the big number instead";
    ASSERT_TRUE(lockNumberShown(7));
    EXPECT_EQ(game.Screens().Get<engine::Text>("level7LockNumber")->text, "7");
    // A smaller y is lower on the screen, so the number stands under the lock.
    EXPECT_LT(game.Screens().Find("level7LockNumber")->rect.anchoredPosition.y,
              game.Screens().Find("level7Lock")->rect.anchoredPosition.y);

    // This refers to an object of the loaded screen, so use it only before the tap on level 1,
    // which leaves that screen.
    const engine::GameObject& tile = *game.Screens().Find("level7Banner");
    const float rest = tile.rect.anchoredPosition.x;
    // Counts over the whole audio history, so the total never resets: still 1 after the second tap
    // means that tap added none.
    const auto knocks = [this] {
        int count = 0;
        for (const auto& played : game.Screens().Host().audio.History())
            if (played.name == "lockedSound") ++count;
        return count;
    };
    ASSERT_TRUE(game.Screens().TapObject("level7Banner"));
    EXPECT_EQ(knocks(), 1);
    // Keeps the largest distance to either side over 12 frames, since in any single frame the
    // shaking tile may be close to its resting place.
    float furthest = 0;
    for (int frame = 0; frame < 12; ++frame) {
        game.Screens().Step(1);
        furthest = std::max(furthest, std::abs(tile.rect.anchoredPosition.x - rest));
    }
    EXPECT_GT(furthest, 4) << "a visible shake";
    game.Screens().StepFor(0.5);
    // An exact comparison: the tile must be put back on its starting value, so that repeated taps
    // cannot make it drift.
    EXPECT_EQ(tile.rect.anchoredPosition.x, rest) << "back where it stood";
    EXPECT_EQ(game.ScreenName(), "LevelSelectScene");
    EXPECT_FALSE(game.Settings().HasKey("CurrentLevelNumber"));

    ASSERT_TRUE(game.Screens().TapObject("level1Banner"));
    EXPECT_EQ(knocks(), 1) << "an open level does not knock";
}

TEST_F(LevelSelect, EachPageShowsTheTitlesOfItsChaptersFromTheChaptersFile)
{
    std::ifstream file(std::filesystem::path(ROPEGUARD_ASSETS_DIR) / "Levels" / "chapters.json");
    const auto chapters = engine::ParseOrDiscarded(std::string(std::istreambuf_iterator<char>(file), {}));
    // Stops here if the file is missing or broken, before the loop reads fields from it.
    ASSERT_TRUE(chapters.is_object() && chapters["chapters"].is_array());
    Boot();
    int number = 0;
    for (const auto& chapter : chapters["chapters"]) {
        const std::string name = "chapter" + std::to_string(++number) + "Title";
        ASSERT_NE(game.Screens().Find(name), nullptr) << name;
        const std::string title = chapter["title"].get<std::string>();
        // Looks for the title within the text, so the label may carry other words around it.
        EXPECT_NE(game.Screens().Get<engine::Text>(name)->text.find(title), std::string::npos) << name;
        // The title stands on the page that holds its chapter's first level.
        const engine::GameObject* first =
            game.Screens().Find("level" + std::to_string(chapter["first"].get<int>()) + "Banner");
        ASSERT_NE(first, nullptr);
        const engine::GameObject& titled = *game.Screens().Find(name);
        EXPECT_EQ(first->Parent(), titled.Parent()) << name;
        // It stands over its own chapter's row and no other's: every level of the chapter is below
        // it, and none of the chapter before it on the same page.
        for (int level = chapter["first"].get<int>(); level <= chapter["last"].get<int>(); ++level) {
            const engine::GameObject& banner = *game.Screens().Find("level" + std::to_string(level) + "Banner");
            EXPECT_LT(banner.rect.anchoredPosition.y, titled.rect.anchoredPosition.y) << name << ", level " << level;
        }
        // A chapter starting at level 1 asks for "level0Banner", and a null result skips the
        // check. So does a neighbour on another page, whose height says nothing about this row.
        const engine::GameObject* before =
            game.Screens().Find("level" + std::to_string(chapter["first"].get<int>() - 1) + "Banner");
        if (before && before->Parent() == titled.Parent()) {
            EXPECT_GT(before->rect.anchoredPosition.y, titled.rect.anchoredPosition.y) << name;
        }
    }
    // Also catches an empty list, with which the loop would check nothing and pass.
    EXPECT_EQ(number, 4);
}

TEST_F(LevelSelect, ALevelOnPageTwoStartsOnceThePageIsInView)
{
    std::string progress = R"({"Levels":[)";
    // Gives levels 1 to 22 two stars each, with a comma before all but the first, so that level 23
    // is the one that opens.
    for (int level = 1; level <= 22; ++level)
        progress +=
            (level > 1 ? "," : "") + std::string(R"({"levelNumber":)") + std::to_string(level) + R"(,"levelStars":2})";
    WriteProgress(progress + "]}");
    Boot();
    EXPECT_TRUE(Open(23));
    ASSERT_TRUE(game.Press("NextPage"));
    // Lets the page clips finish, so that the banner is in place when it is tapped.
    game.Screens().StepFor(1);
    ASSERT_TRUE(game.Screens().TapObject("level23Banner"));
    EXPECT_EQ(game.Settings().GetString("CurrentLevelNumber"), "23");
}

struct ExitCase {
    const char* operation;
    const char* screen;
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.operation; }
class LevelSelectExits : public LevelSelect, public testing::WithParamInterface<ExitCase> {};

TEST_P(LevelSelectExits, LeadOut)
{
    Boot();
    ASSERT_TRUE(game.Press(GetParam().operation));
    EXPECT_EQ(game.ScreenName(), GetParam().screen);
}
// The operation pressed also names the test, so it may hold only letters, digits and underscores
// and must differ from row to row.
INSTANTIATE_TEST_SUITE_P(Buttons, LevelSelectExits,
                         testing::Values(ExitCase{"Back", "GameModeSelectionScene"}, ExitCase{"Home", "MainMenu"}),
                         [](const testing::TestParamInfo<ExitCase>& tested) {
                             return std::string(tested.param.operation);
                         });

}  // namespace
