// main_menu_test.cpp: the main menu on the headless engine: first-run settings, warrior repair, the
// sound switch, sign-in, the leaderboard button, the screens it opens and Escape.
#include <gtest/gtest.h>

#include "engine/components.h"
#include "engine/screen.h"
#include "menus/game_harness.h"
#include "menus/menu_script.h"

namespace {

using rgtest::GameHarness;

// Drives the main menu as a player would and checks the settings it writes, the music, the sound
// buttons and the screens it opens. Where the menu must react to stored values, they are written
// before it boots. The two sound buttons are told apart by where they stand: the one in use has
// the first x below, the other the second. Tests that need a sign-in to succeed run at least half
// a second of frames, and the others start signed out.
constexpr float kInView = 130;
constexpr float kOutOfView = -200;

bool MusicPlaying(GameHarness& game)
{
    auto* music = game.Screens().Get<engine::AudioSource>("Canvas");
    // Also false when the canvas has no audio source.
    return music && music->IsPlaying();
}

TEST(MainMenu, FirstLaunchWritesExactlyTheFourFirstRunKeys)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    // Two seconds, well past the half-second sign-in, so a refused sign-in has had time to add a
    // key if it were going to.
    game.Screens().StepFor(2);

    // Keys() is sorted, so the expected names stand in alphabetical order, and any fifth key fails
    // the comparison.
    EXPECT_EQ(game.Keys(),
              (std::vector<std::string>{"CurrentAttack", "CurrentLoggedInUser", "CurrentSkin", "PlaySounds"}));
    EXPECT_EQ(game.Settings().GetString("CurrentSkin"), "NormalSamurai");
    EXPECT_EQ(game.Settings().GetString("CurrentAttack"), "NormalAttack");
    EXPECT_EQ(game.Settings().GetString("CurrentLoggedInUser"), "Anonymous");
    EXPECT_EQ(game.Settings().GetInt("PlaySounds"), 1);
    // No coins yet: the text keeps what the screen shows.
    EXPECT_EQ(game.Screens().Get<engine::Text>("coins")->text, "0");
    EXPECT_TRUE(MusicPlaying(game));
    EXPECT_EQ(game.Position("unMuteButton").x, kInView);
    EXPECT_EQ(game.Position("muteButton").x, kOutOfView);
    EXPECT_EQ(game.Position("muteButton").y, -130);
}

struct WarriorCase {
    const char* storedSkin;
    const char* storedAttack;
    const char* skin;
    const char* attack;
};
// The quotes make an empty skin and a trailing space visible in the output.
void PrintTo(const WarriorCase& c, std::ostream* out) { *out << '"' << c.storedSkin << "\"/" << c.storedAttack; }
class WarriorRepair : public testing::TestWithParam<WarriorCase> {};

TEST_P(WarriorRepair, KeepsACatalogWarriorAndReplacesAnythingElse)
{
    GameHarness game(rgtest::SignedOut());
    game.Settings().SetString("CurrentSkin", GetParam().storedSkin);
    game.Settings().SetString("CurrentAttack", GetParam().storedAttack);
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    // Checked straight after the boot: the repair needs no frame stepped by the test.
    EXPECT_EQ(game.Settings().GetString("CurrentSkin"), GetParam().skin);
    EXPECT_EQ(game.Settings().GetString("CurrentAttack"), GetParam().attack);
    // The stored skin is logged as it was read.
    EXPECT_FALSE(game.Screens().LogLinesWith(GetParam().storedSkin).empty());
}
// The match is exact: a different case, a trailing space or an empty name all count as unknown. An
// unknown skin takes the attack with it, so "normalsamurai" with ArmoredAttack becomes
// NormalSamurai with NormalAttack, while known pairs stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Skins, WarriorRepair,
    testing::Values(WarriorCase{"RedArmoredSamurai", "ArmoredAttack", "RedArmoredSamurai", "ArmoredAttack"},
                    WarriorCase{"BlackArmoredSamurai", "ArmoredAttack", "BlackArmoredSamurai", "ArmoredAttack"},
                    WarriorCase{"TheWhiteSamurai", "NormalAttack", "TheWhiteSamurai", "NormalAttack"},
                    WarriorCase{"normalsamurai", "ArmoredAttack", "NormalSamurai", "NormalAttack"},
                    WarriorCase{"BlueArmoredSamurai ", "ArmoredAttack", "NormalSamurai", "NormalAttack"},
                    WarriorCase{"", "ArmoredAttack", "NormalSamurai", "NormalAttack"}));

struct StoredSound {
    std::int32_t playSounds;
    bool musicOn;
};
void PrintTo(const StoredSound& s, std::ostream* out) { *out << "PlaySounds=" << s.playSounds; }
class StoredSoundSetting : public testing::TestWithParam<StoredSound> {};

TEST_P(StoredSoundSetting, SetsMusicAndButtonsAndIsNeverRewritten)
{
    GameHarness game(rgtest::SignedOut());
    game.Settings().SetInt("PlaySounds", GetParam().playSounds);
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().Step(2);
    // A value that only counts as off, such as 7, stays stored as 7 and is not tidied to 0.
    EXPECT_EQ(game.Settings().GetInt("PlaySounds"), GetParam().playSounds);
    EXPECT_EQ(MusicPlaying(game), GetParam().musicOn);
    EXPECT_EQ(game.Position("muteButton").x, GetParam().musicOn ? kOutOfView : kInView);
    EXPECT_EQ(game.Position("unMuteButton").x, GetParam().musicOn ? kInView : kOutOfView);
}
// Only 1 turns the sound on; 0, 7 and -1 all leave it off.
INSTANTIATE_TEST_SUITE_P(Values, StoredSoundSetting,
                         testing::Values(StoredSound{1, true}, StoredSound{0, false}, StoredSound{7, false},
                                         StoredSound{-1, false}));

TEST(MainMenu, SoundButtonsSwitchTheSoundAndTradePlaces)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));

    // Sound on: the button in view turns it off.
    ASSERT_TRUE(game.Screens().TapObject("unMuteButton"));
    // unMuteButton is in view while the sound is on and muteButton while it is off, so each shows
    // the present state and a tap reverses it.
    EXPECT_EQ(game.Settings().GetInt("PlaySounds"), 0);
    EXPECT_FALSE(MusicPlaying(game));
    EXPECT_EQ(game.Position("muteButton").x, kInView);
    EXPECT_EQ(game.Position("unMuteButton").x, kOutOfView);

    // Off survives a reload of the menu.
    ASSERT_TRUE(game.Press("Play"));
    ASSERT_TRUE(game.Press("Back"));
    ASSERT_EQ(game.ScreenName(), "MainMenu");
    // The menu was opened anew here, so the silence comes from the stored 0, not from the music
    // stopped before.
    EXPECT_FALSE(MusicPlaying(game));
    EXPECT_EQ(game.Position("muteButton").x, kInView);

    // The other button turns it back on at once.
    ASSERT_TRUE(game.Screens().TapObject("muteButton"));
    EXPECT_EQ(game.Settings().GetInt("PlaySounds"), 1);
    EXPECT_TRUE(MusicPlaying(game));
    EXPECT_EQ(game.Position("unMuteButton").x, kInView);
    EXPECT_EQ(game.Position("muteButton").x, kOutOfView);
}

TEST(MainMenu, ShowsTheStoredCoinsOnBothMenus)
{
    GameHarness game(rgtest::SignedOut());
    game.Settings().SetInt("PlayerCoins", 1250);
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    EXPECT_EQ(game.Screens().Get<engine::Text>("coins")->text, "1250");
    ASSERT_TRUE(game.Press("Play"));
    ASSERT_EQ(game.ScreenName(), "GameModeSelectionScene");
    EXPECT_EQ(game.Screens().Get<engine::Text>("coins")->text, "1250");
}

TEST(MainMenu, SignsInAfterItOpensAndNotAgainOnReturn)
{
    GameHarness game;
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    // The menu opens with Anonymous and does not wait for the sign-in, which replaces the name
    // after 30 frames.
    EXPECT_EQ(game.Settings().GetString("CurrentLoggedInUser"), "Anonymous");
    game.Screens().StepFor(0.5);
    EXPECT_EQ(game.Settings().GetString("CurrentLoggedInUser"), "Tester");

    // Marks the log so that the first sign-in's line does not count below.
    const auto mark = game.Screens().LogMark();
    ASSERT_TRUE(game.Press("Play"));
    ASSERT_TRUE(game.Press("Back"));
    ASSERT_EQ(game.ScreenName(), "MainMenu");
    // Signed in already: the name is written as the menu opens, with no second sign-in.
    EXPECT_EQ(game.Settings().GetString("CurrentLoggedInUser"), "Tester");
    for (const auto& line : game.Screens().LogSince(mark)) EXPECT_EQ(line.find("sign-in started"), std::string::npos);
}

TEST(MainMenu, ARefusedSignInKeepsAnonymous)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    // Six times the sign-in's half second, so the refusal has come and has not overwritten the
    // name.
    game.Screens().StepFor(3);
    EXPECT_FALSE(game.Games().IsAuthenticated());
    EXPECT_EQ(game.Settings().GetString("CurrentLoggedInUser"), "Anonymous");
}

TEST(MainMenu, LeaderboardWithoutSignInOnlyLogs)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().StepFor(1);
    // Marked after a second, when the refused sign-in has already ended; the comparison below
    // wants exactly one line.
    const auto mark = game.Screens().LogMark();
    ASSERT_TRUE(game.Press("ShowLeaderboards"));
    game.Screens().StepFor(1);
    EXPECT_EQ(game.Screens().LogSince(mark), (std::vector<std::string>{"Cannot show leaderboard: not authenticated"}));
    EXPECT_EQ(game.ScreenName(), "MainMenu");
}

TEST(MainMenu, LeaderboardListsTheBestFirstAndGoesBack)
{
    GameHarness game;
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().StepFor(0.5);
    ASSERT_TRUE(game.Games().IsAuthenticated());
    // Reported directly to the service, signed in as Tester; the frame after it lets the report
    // finish.
    game.Games().ReportScore(12, "ropeguard_survival_best", {});
    game.Screens().Step(1);

    ASSERT_TRUE(game.Press("ShowLeaderboards"));
    ASSERT_EQ(game.ScreenName(), "LeaderboardScene");
    game.Screens().Step(1);  // the rows come on the frame after the screen asks
    EXPECT_EQ(game.Screens().Get<engine::Text>("rank1")->text, "1.");
    EXPECT_EQ(game.Screens().Get<engine::Text>("name1")->text, "Tester");
    EXPECT_EQ(game.Screens().Get<engine::Text>("score1")->text, "12");
    // Rows without an entry are blank, and so is the text for an empty board.
    EXPECT_EQ(game.Screens().Get<engine::Text>("name2")->text, "");
    EXPECT_EQ(game.Screens().Get<engine::Text>("emptyText")->text, "");
    ASSERT_TRUE(game.Press("Back"));
    EXPECT_EQ(game.ScreenName(), "MainMenu");
}

TEST(MainMenu, ShopOpensTheShopAndItsHomeComesBack)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    ASSERT_TRUE(game.Press("Shop"));
    EXPECT_EQ(game.ScreenName(), "ShopScene");
    ASSERT_TRUE(game.Press("Home"));
    EXPECT_EQ(game.ScreenName(), "MainMenu");
}

TEST(MainMenu, ReturnAsItOpensPressesPlayAndTheNextScreenOpensFocused)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().Step(1);
    // No key or tap moves the focus first, so Return can only act on what the menu itself focused.
    game.Screens().Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, "Return"});
    game.Screens().Step(2);
    ASSERT_EQ(game.ScreenName(), "GameModeSelectionScene") << "Play had the focus from the start";
    const engine::GameObject* focused = game.Screens().Engine().CurrentScreen()->KeyFocus();
    ASSERT_NE(focused, nullptr) << "a player on keys sees where the focus starts";
    EXPECT_EQ(focused->name, "survivalButton");
}

// Two separate games, since a quit request left by Escape would let the second check pass by
// itself.
TEST(MainMenu, EscapeQuitsAndExitQuits)
{
    GameHarness escape(rgtest::SignedOut());
    ASSERT_TRUE(escape.Screens().Boot("MainMenu"));
    escape.Screens().Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, "Escape"});
    escape.Screens().Step(1);
    EXPECT_TRUE(escape.Screens().Engine().QuitRequested());

    GameHarness exit(rgtest::SignedOut());
    ASSERT_TRUE(exit.Screens().Boot("MainMenu"));
    ASSERT_TRUE(exit.Press("ExitGame"));
    EXPECT_TRUE(exit.Screens().Engine().QuitRequested());
}

TEST(MainMenu, ClearTempSettingsResetsOnlyThePresentHandOverKeys)
{
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    auto* menu = game.Screens().Get<game::MenuScript>("Canvas");
    ASSERT_NE(menu, nullptr);
    // None of the hand-over keys is stored yet, so clearing must not create them; the key list has
    // to stay the same.
    const auto before = game.Keys();
    menu->ClearTempSettings();
    EXPECT_EQ(game.Keys(), before);

    game.Settings().SetString("CurrentLevelNumber", "7");
    game.Settings().SetString("CurrentLevelStars", "3");
    game.Settings().SetString("GameMode", "Levels");
    menu->ClearTempSettings();
    // The level number goes back to "0", the other two to empty text.
    EXPECT_EQ(game.Settings().GetString("CurrentLevelNumber"), "0");
    // HasKey shows the key is kept with an empty value, not removed.
    EXPECT_TRUE(game.Settings().HasKey("CurrentLevelStars"));
    EXPECT_EQ(game.Settings().GetString("CurrentLevelStars"), "");
    EXPECT_EQ(game.Settings().GetString("GameMode"), "");
}

}  // namespace

namespace {

TEST(MainMenuSignIn, EndsAndIsStoredWhenTheMenuWasLeftBeforeIt)
{
    rgtest::GameHarness game;  // signs in as "Tester" after half a second
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    ASSERT_TRUE(game.Press("Play"));  // long before the sign-in ends
    ASSERT_EQ(game.ScreenName(), "GameModeSelectionScene");
    // A second covers the half-second sign-in, which now ends with the mode selection loaded. The
    // name is still stored, so storing it does not depend on the menu being there.
    game.Screens().StepFor(1);
    EXPECT_EQ(game.Settings().GetString("CurrentLoggedInUser"), "Tester");
}

TEST(MainMenuSignIn, ReportsTheBestMadeWhileSignedOutSoTheLeaderboardShowsIt)
{
    rgtest::GameHarness game;
    game.Settings().SetInt("BestScore", 85);  // a run ended signed out: nothing reached the board
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    game.Screens().StepFor(0.5);
    ASSERT_TRUE(game.Games().IsAuthenticated());
    // The report may still be waiting on the file, so it is flushed, and the frame after it
    // delivers the answer that writes the log line.
    game.Games().FlushLeaderboard(std::chrono::seconds(10));
    game.Screens().Step(1);
    EXPECT_EQ(game.Screens().LogLinesWith("Stored best reported at sign-in: True").size(), 1u);

    ASSERT_TRUE(game.Press("ShowLeaderboards"));
    ASSERT_EQ(game.ScreenName(), "LeaderboardScene");
    game.Screens().Step(1);
    EXPECT_EQ(game.Screens().Get<engine::Text>("name1")->text, "Tester");
    EXPECT_EQ(game.Screens().Get<engine::Text>("score1")->text, "85");
}

}  // namespace
