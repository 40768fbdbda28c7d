// shop_test.cpp: the warrior shop on the headless engine through its real controls: the four states
// of an entry, buying and selecting, paging, refused purchases, bad stored values and a purchase
// that is cut short.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "menus/game_harness.h"
#include "menus/shop_script.h"
#include "support/temp_folder.h"

namespace {

using rgtest::GameHarness;

// Which of the four price and control objects are in view. Comparing them as one value means that
// a control shown by mistake fails a test just as a missing one does.
struct Shown {
    bool price;
    bool buy;
    bool select;
    bool unselect;
    friend bool operator==(const Shown&, const Shown&) = default;
};
void PrintTo(const Shown& s, std::ostream* out)
{
    *out << "price " << s.price << ", buy " << s.buy << ", select " << s.select << ", unselect " << s.unselect;
}

// A game with a prepared store, plus short ways to read and press the shop screen. The constructor
// writes the settings and Open boots the screen, so a test can still change the store in between.
// The readers of texts and pictures do not check for null and need an open screen.
class Shop {
public:
    // Without `coins` the balance key is left absent, which is not the same as a stored 0; an
    // empty `purchased` likewise leaves its key unwritten, so tests can check that nothing created
    // it.
    explicit Shop(std::optional<std::int32_t> coins = std::nullopt, const std::string& purchased = "",
                  const std::string& skin = "NormalSamurai")
        : game(rgtest::SignedOut())
    {
        if (coins) game.Settings().SetInt("PlayerCoins", *coins);
        if (!purchased.empty()) game.Settings().SetString("PurchasedSkins", purchased);
        game.Settings().SetString("CurrentSkin", skin);
        // Sound is on by default so that the purchase sound can be counted; a test of silence
        // overrides this before opening the screen.
        game.Settings().SetInt("PlaySounds", 1);
    }
    bool Open() { return game.Screens().Boot("ShopScene"); }

    bool Active(const std::string& name)
    {
        const auto* object = game.Screens().Find(name);
        return object && object->ActiveInHierarchy();
    }
    Shown State()
    {
        // The order must follow the fields of Shown, as nothing but position ties the names to
        // them.
        return {Active("warriorPrice"), Active("buyButton"), Active("selectButton"), Active("unselectImage")};
    }
    std::string Title() { return game.Screens().Get<engine::Text>("warriorName")->text; }
    std::string Price() { return game.Screens().Get<engine::Text>("warriorPrice")->text; }
    std::string Balance() { return game.Screens().Get<engine::Text>("totalCoins")->text; }
    std::string Picture() { return game.Screens().Get<engine::Image>("samuraiImage")->sprite.name; }
    // A failed press ends this helper but not the calling test. With `times` at 0 it does nothing,
    // which the state cases use to look at the entry the shop opens on.
    void Press(const std::string& operation, int times = 1)
    {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(game.Press(operation)) << operation;
    }
    /// The words on the control in view: the buy or select button, or the inert bar.
    std::string Label()
    {
        // Returns the first label in view, or an empty text when none is, so it relies on the
        // three controls excluding one another.
        for (const char* label : {"buyButtonLabel", "selectButtonLabel", "unselectLabel"})
            if (Active(label)) return game.Screens().Get<engine::Text>(label)->text;
        return "";
    }
    /// A press that no shown control offers: a stale screen, a script or a double tap.
    void Call(const std::string& operation)
    {
        // Goes straight to the canvas instead of through a button, so it reaches the script's own
        // checks even when the screen offers no such control.
        ASSERT_TRUE(engine::InvokeOperation(*game.Screens().Find("Canvas"), operation));
    }
    int PurchaseSounds()
    {
        int count = 0;
        // Counts over the whole history of the host, so a test that buys twice would see both
        // sounds.
        for (const auto& played : game.Screens().Host().audio.History())
            if (played.name == "purchaseSound") ++count;
        return count;
    }

    GameHarness game;
};

constexpr Shown kOwnedSelected{false, false, false, true};
constexpr Shown kOwnedNotSelected{false, false, true, false};
constexpr Shown kAffordable{true, true, false, false};
// The inert bar appears here as well as for the selected warrior. In this state it says how many
// coins are missing, so the label is what tells the two uses apart.
constexpr Shown kNotAffordable{true, false, false, true};

// What is stored, how to page from the entry the shop opens on, and what must then be in view.
struct StateCase {
    const char* name;
    std::optional<std::int32_t> coins;
    const char* purchased;
    const char* skin;
    const char* page;  // "Next" or "Previous", pressed `presses` times
    int presses;
    const char* title;
    Shown shown;
    const char* label;
};
void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }
class ShopStates : public testing::TestWithParam<StateCase> {};

TEST_P(ShopStates, ShowThePriceAndTheControlsTheEntryCallsFor)
{
    const StateCase& c = GetParam();
    Shop shop(c.coins, c.purchased, c.skin);
    ASSERT_TRUE(shop.Open());
    shop.Press(c.page, c.presses);
    EXPECT_EQ(shop.Title(), c.title);
    EXPECT_EQ(shop.State(), c.shown);
    EXPECT_EQ(shop.Label(), c.label);
}
// The shop opens on the current skin, so two steps back from The White Samurai, the third entry,
// reach the first. At a price of 6500, a balance of 6499 leaves "1 more coin" in the singular,
// while an absent balance counts as none and leaves all 15000 missing.
INSTANTIATE_TEST_SUITE_P(Entries, ShopStates,
                         testing::Values(StateCase{"OwnedSelected", std::nullopt, "", "NormalSamurai", "Next", 0,
                                                   "Kiribane", kOwnedSelected, "Selected"},
                                         StateCase{"OwnedNotSelected", 0, "3", "TheWhiteSamurai", "Previous", 2,
                                                   "Kiribane", kOwnedNotSelected, "Select"},
                                         StateCase{"BoughtNotSelected", 0, "4", "NormalSamurai", "Next", 3, "Hoshimaru",
                                                   kOwnedNotSelected, "Select"},
                                         StateCase{"NotOwnedAffordable", 6500, "", "NormalSamurai", "Next", 2,
                                                   "The White Samurai", kAffordable, "Buy for 6500"},
                                         StateCase{"NotOwnedOneCoinShort", 6499, "", "NormalSamurai", "Next", 2,
                                                   "The White Samurai", kNotAffordable, "1 more coin"},
                                         StateCase{"NotOwnedNoCoins", std::nullopt, "", "NormalSamurai", "Next", 4,
                                                   "Ryuukaze", kNotAffordable, "15000 more coins"}),
                         [](const testing::TestParamInfo<StateCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(Shop, OneTapOnTheBuyButtonBuysAndBackGoesHome)
{
    Shop shop(5000);
    ASSERT_TRUE(shop.Open());
    shop.Press("Next");
    ASSERT_EQ(shop.Label(), "Buy for 4000");
    EXPECT_EQ(shop.game.Screens().Get<engine::Button>("buyButton")->operation, "BuySamurai");
    shop.Press("BuySamurai");
    // 5000 less the price of 4000; a second charge for the same tap would not leave 1000.
    EXPECT_EQ(shop.game.Settings().GetInt("PlayerCoins"), 1000);
    EXPECT_EQ(shop.game.Settings().GetString("PurchasedSkins"), "2");
    EXPECT_EQ(shop.Label(), "Select");

    // The Escape key plays the part of the back button; it is queued as input and takes effect on
    // the next step.
    shop.game.Screens().Engine().GetInput().Push({engine::InputEvent::Kind::KeyDown, 0, {}, "Escape"});
    shop.game.Screens().Step(1);
    EXPECT_EQ(shop.game.ScreenName(), "MainMenu");
}

TEST(Shop, FreshInstallOpensOnTheFreeWarriorAndShowsTheSecondsPrice)
{
    // Uses the bare harness because Shop writes a skin and the sound setting, and a fresh install
    // has neither until the main menu has run.
    GameHarness game(rgtest::SignedOut());
    ASSERT_TRUE(game.Screens().Boot("MainMenu"));
    ASSERT_TRUE(game.Press("Shop"));
    ASSERT_EQ(game.ScreenName(), "ShopScene");
    const auto* balance = game.Screens().Get<engine::Text>("totalCoins");
    EXPECT_EQ(balance->text, "0");  // no coins yet: the screen's own text stays
    EXPECT_EQ(game.Screens().Get<engine::Text>("warriorName")->text, "Kiribane");
    EXPECT_EQ(game.Screens().Get<engine::Image>("samuraiImage")->sprite.name, "SamuraiImages/NormalSamurai");
    // Press returns false when no control in view offers the operation: the free warrior can be
    // neither bought nor, being selected already, selected again.
    EXPECT_FALSE(game.Press("BuySamurai"));
    EXPECT_FALSE(game.Press("SelectSamurai"));
    ASSERT_TRUE(game.Press("Next"));
    EXPECT_EQ(game.Screens().Get<engine::Text>("warriorName")->text, "Sorabane");
    EXPECT_EQ(game.Screens().Get<engine::Text>("warriorPrice")->text, "4000");
    EXPECT_FALSE(game.Press("BuySamurai"));
    // Looking around and failing to buy must not create a balance.
    EXPECT_FALSE(game.Settings().HasKey("PlayerCoins"));
}

TEST(Shop, ExactlyFourThousandCoinsBuyTheSecondWarriorWhoIsThenSelected)
{
    // The boundary case: a balance equal to the price is enough and leaves exactly 0.
    Shop shop(4000);
    ASSERT_TRUE(shop.Open());
    EXPECT_EQ(shop.Balance(), "4000");
    shop.Press("Next");
    EXPECT_EQ(shop.Picture(), "SamuraiImages/RedArmoredSamurai");
    EXPECT_EQ(shop.State(), kAffordable);
    shop.Press("BuySamurai");
    EXPECT_EQ(shop.game.Settings().GetInt("PlayerCoins"), 0);
    EXPECT_EQ(shop.game.Settings().GetString("PurchasedSkins"), "2");
    EXPECT_EQ(shop.Balance(), "0");
    EXPECT_EQ(shop.State(), kOwnedNotSelected);  // buying does not select
    EXPECT_EQ(shop.game.Settings().GetString("CurrentSkin"), "NormalSamurai");
    EXPECT_EQ(shop.PurchaseSounds(), 1);
    shop.Press("SelectSamurai");
    EXPECT_EQ(shop.game.Settings().GetString("CurrentSkin"), "RedArmoredSamurai");
    // Selecting writes two settings, the skin and the attack that goes with it, and they must
    // change together.
    EXPECT_EQ(shop.game.Settings().GetString("CurrentAttack"), "ArmoredAttack");
    EXPECT_EQ(shop.State(), kOwnedSelected);
}

TEST(Shop, APurchaseIsSilentWithTheSoundOff)
{
    Shop shop(4000);
    shop.game.Settings().SetInt("PlaySounds", 0);
    ASSERT_TRUE(shop.Open());
    shop.Press("Next");
    shop.Press("BuySamurai");
    EXPECT_EQ(shop.game.Settings().GetString("PurchasedSkins"), "2");
    EXPECT_EQ(shop.PurchaseSounds(), 0);
}

TEST(Shop, WarriorsBoughtAreKeptInTheOrderOfPurchase)
{
    // Just enough for the fourth warrior and the second: 14000 less 10000 leaves 4000, which pays
    // for the other.
    Shop shop(14000);
    ASSERT_TRUE(shop.Open());
    shop.Press("Next", 3);
    shop.Press("BuySamurai");
    EXPECT_EQ(shop.game.Settings().GetInt("PlayerCoins"), 4000);
    shop.Press("Previous", 2);
    shop.Press("BuySamurai");
    // The list keeps the order of purchase rather than sorting by number, so the fourth warrior
    // comes first.
    EXPECT_EQ(shop.game.Settings().GetString("PurchasedSkins"), "4,2");
    EXPECT_EQ(shop.game.Settings().GetInt("PlayerCoins"), 0);
    // A later visit shows both as owned.
    ASSERT_TRUE(shop.Open());
    // The new visit opens on the first warrior, which is still the selected one, so one step leads
    // to the second and two more to the fourth.
    shop.Press("Next");
    EXPECT_EQ(shop.State(), kOwnedNotSelected);
    shop.Press("Next", 2);
    EXPECT_EQ(shop.State(), kOwnedNotSelected);
}

TEST(Shop, PagingStopsAtBothEnds)
{
    Shop shop;
    ASSERT_TRUE(shop.Open());
    shop.Press("Previous");
    EXPECT_EQ(shop.Title(), "Kiribane");
    // Six steps from the first of five entries: the surplus presses are accepted but do not move
    // past the last.
    shop.Press("Next", 6);
    EXPECT_EQ(shop.Title(), "Ryuukaze");
    EXPECT_EQ(shop.Price(), "15000");
    // One step back shows the fourth entry at once, so the surplus presses were not counted up
    // behind the scenes.
    shop.Press("Previous");
    EXPECT_EQ(shop.Title(), "Hoshimaru");
}

TEST(Shop, OpensOnTheSelectedWarriorAsSelected)
{
    Shop shop(0, "3", "TheWhiteSamurai");
    ASSERT_TRUE(shop.Open());
    EXPECT_EQ(shop.Title(), "The White Samurai");
    EXPECT_EQ(shop.Picture(), "SamuraiImages/TheWhiteSamurai");
    EXPECT_EQ(shop.State(), kOwnedSelected);
    // Back at the free warrior, which can be selected although the stored list names only the
    // third.
    shop.Press("Previous", 2);
    shop.Press("SelectSamurai");
    EXPECT_EQ(shop.game.Settings().GetString("CurrentSkin"), "NormalSamurai");
    EXPECT_EQ(shop.game.Settings().GetString("CurrentAttack"), "NormalAttack");
    EXPECT_EQ(shop.State(), kOwnedSelected);
}

// A press the shop must refuse, with a piece of the log line that gives the reason.
struct RefusalCase {
    const char* name;
    std::int32_t coins;
    const char* purchased;
    int nexts;
    const char* operation;
    const char* logged;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
class RefusedPress : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedPress, ChangesNoCoinAndNoWarrior)
{
    const RefusalCase& c = GetParam();
    Shop shop(c.coins, c.purchased);
    ASSERT_TRUE(shop.Open());
    shop.Press("Next", c.nexts);
    // Marked after the paging, so that only lines caused by the refused calls are counted.
    const auto mark = shop.game.Screens().LogMark();
    shop.Call(c.operation);
    shop.Call(c.operation);  // and a second tap
    EXPECT_EQ(shop.game.Settings().GetInt("PlayerCoins"), c.coins);
    EXPECT_EQ(shop.game.Settings().GetString("PurchasedSkins"), c.purchased);
    EXPECT_EQ(shop.game.Settings().GetString("CurrentSkin"), "NormalSamurai");
    const auto lines = shop.game.Screens().LogSince(mark);
    // One line for each call: the second tap is refused and logged like the first, rather than
    // being swallowed or getting through.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    EXPECT_EQ(shop.PurchaseSounds(), 0);
}
// 3999 is one coin below the price of 4000. The other cases have coins to spare, so their refusal
// can only come from who owns the warrior.
INSTANTIATE_TEST_SUITE_P(
    Presses, RefusedPress,
    testing::Values(RefusalCase{"BuyOneCoinShort", 3999, "", 1, "BuySamurai", "3999 coins do not buy warrior 2"},
                    RefusalCase{"BuyTheFreeWarrior", 20000, "", 0, "BuySamurai", "warrior 1 is owned already"},
                    RefusalCase{"BuyAnOwnedWarrior", 20000, "2", 1, "BuySamurai", "warrior 2 is owned already"},
                    RefusalCase{"SelectAWarriorNotOwned", 20000, "", 1, "SelectSamurai", "warrior 2 is not owned"}),
    [](const testing::TestParamInfo<RefusalCase>& tested) { return std::string(tested.param.name); });

TEST(Shop, AStaleBalanceOnScreenBuysNothingTheStoreCannotPay)
{
    Shop shop(4000);
    ASSERT_TRUE(shop.Open());
    shop.Press("Next");
    ASSERT_EQ(shop.State(), kAffordable);
    // The buy button stays in view, so the press itself goes through; the purchase has to check
    // the stored balance and not the one drawn earlier.
    shop.game.Settings().SetInt("PlayerCoins", 100);  // spent elsewhere since the screen was drawn
    shop.Press("BuySamurai");
    EXPECT_EQ(shop.game.Settings().GetInt("PlayerCoins"), 100);
    EXPECT_FALSE(shop.game.Settings().HasKey("PurchasedSkins"));
    // The refusal also redraws the entry, which now shows the state for 100 coins.
    EXPECT_EQ(shop.State(), kNotAffordable);
}

TEST(Shop, BadPiecesOfTheStoredListAreSkippedWithALogLine)
{
    // Four pieces, of which only 2 is good: x is no number, the third is empty and 9 is no warrior
    // of the shop. That makes three skipped lines in the log.
    Shop shop(6500, "2,x,,9");
    ASSERT_TRUE(shop.Open());
    EXPECT_EQ(shop.game.Screens().LogLinesWith("2,x,,9").size(), 1u);  // the stored text, logged as read
    EXPECT_EQ(shop.game.Screens().LogLinesWith("PurchasedSkins: skipped").size(), 3u);
    shop.Press("Next");
    EXPECT_EQ(shop.State(), kOwnedNotSelected);
    shop.Press("Next");
    shop.Press("BuySamurai");
    // A purchase writes the list back from the warriors that were understood, so the bad pieces
    // disappear from the store at this point.
    EXPECT_EQ(shop.game.Settings().GetString("PurchasedSkins"), "2,3");
    EXPECT_EQ(shop.game.Settings().GetInt("PlayerCoins"), 0);
}

// A stored text, the warriors it must give, in order, and how many of its pieces are dropped.
struct ParseCase {
    const char* name;
    const char* text;
    std::vector<std::int32_t> ids;
    std::size_t skipped;
};
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
class PurchasedSkinsText : public testing::TestWithParam<ParseCase> {};

TEST_P(PurchasedSkinsText, GivesTheWarriorsBoughtInOrder)
{
    std::vector<std::string> skipped;
    // The parser returns the good numbers and adds the dropped pieces to `skipped`, so both
    // results of the one call are checked.
    EXPECT_EQ(game::ShopScript::ParsePurchasedSkins(GetParam().text, game::MakeSamuraiCatalog(), skipped),
              GetParam().ids);
    EXPECT_EQ(skipped.size(), GetParam().skipped);
}
// A text that is empty or all white space has no pieces at all, but the empty piece after the
// comma in "2," counts as skipped. The free warrior and repeats are dropped too, signs are
// refused, and 99999999999 does not fit in 32 bits without spoiling the 5 after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, PurchasedSkinsText,
    testing::Values(ParseCase{"Empty", "", {}, 0}, ParseCase{"WhiteSpace", " \t\n", {}, 0},
                    ParseCase{"InPurchaseOrder", "4,2,5", {4, 2, 5}, 0}, ParseCase{"HandEdited", "2,x,,9", {2}, 3},
                    ParseCase{"TheFreeWarrior", "1,3", {3}, 1}, ParseCase{"Repeated", "3,3", {3}, 1},
                    ParseCase{"Signed", "+2,-3", {}, 2}, ParseCase{"Huge", "99999999999,5", {5}, 1},
                    ParseCase{"TrailingComma", "2,", {2}, 1}),
    [](const testing::TestParamInfo<ParseCase>& tested) { return std::string(tested.param.name); });

TEST(Shop, ASkinThatNamesNoWarriorOpensOnTheFreeOne)
{
    Shop shop(0, "", "Nobody");
    ASSERT_TRUE(shop.Open());
    EXPECT_EQ(shop.Title(), "Kiribane");
    // The free warrior is shown as selected although the stored skin still has the unknown name.
    EXPECT_EQ(shop.State(), kOwnedSelected);
    EXPECT_EQ(shop.game.Screens().LogLinesWith("is no warrior of the shop").size(), 1u);
    // The shop leaves the repair itself to the main menu.
    EXPECT_EQ(shop.game.Settings().GetString("CurrentSkin"), "Nobody");
}

TEST(Shop, APurchaseWhileAnotherProcessHoldsTheStoreIsMadeAtOnceAndLandsWholeWhenTheLockGoes)
{
    Shop shop(4000);
    ASSERT_TRUE(shop.Open());
    shop.Press("Next");
    // Another process holds the store's write lock: the purchase never waits for it on the frame.
    sqlite3* other = nullptr;
    // A second connection to the same file plays the other process; SQLite makes the two compete
    // for the write lock just the same.
    ASSERT_EQ(sqlite3_open((shop.game.Screens().DataFolder() / "settings.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
    // write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    shop.Press("BuySamurai");
    // The settings already answer with the new values while the file still holds the old ones, so
    // reading them back here proves nothing about the disk.
    EXPECT_EQ(shop.game.Settings().GetInt("PlayerCoins"), 0);
    EXPECT_EQ(shop.game.Settings().GetString("PurchasedSkins"), "2");
    EXPECT_EQ(shop.Balance(), "0");
    EXPECT_EQ(shop.State(), kOwnedNotSelected);
    // Reads the file through the other connection, which sees only what has been committed. A
    // missing row comes back as an empty text.
    const auto onDisk = [other](const char* key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(other, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        // The text is copied before the statement is finalized, since SQLite's pointer is no
        // longer valid after that.
        std::string value =
            sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
        sqlite3_finalize(stmt);
        return value;
    };
    EXPECT_EQ(onDisk("PlayerCoins"), "4000");  // nothing of it yet: neither the coins nor the warrior
    EXPECT_EQ(onDisk("PurchasedSkins"), "");
    // Ends the transaction and so gives up the lock, which lets the waiting purchase be written.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // Waits until the pending writes are on disk, for thirty seconds at most; without it the
    // checks below would race the writer.
    ASSERT_TRUE(shop.game.Settings().Flush(std::chrono::seconds(30)));
    EXPECT_EQ(onDisk("PlayerCoins"), "0");  // both, together
    EXPECT_EQ(onDisk("PurchasedSkins"), "2");
    sqlite3_close(other);
}

TEST(Shop, APurchaseKilledBetweenItsTwoWritesLeavesBothAsTheyWere)
{
    rgtest::TempFolder folder;
    const auto file = folder / "settings.db";
    {
        // The block closes the store before the fork: the 4000 coins are on disk, and no open
        // SQLite connection is carried into the child, which SQLite does not allow.
        engine::Log log({}, false);
        engine::Settings settings(file, log);
        settings.SetInt("PlayerCoins", 4000);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The purchase's two writes, with the process killed after the first.
        engine::Log log({}, false);
        engine::Settings settings(file, log);
        // Both writes share one transaction, so the first must not become visible on its own if
        // the second never happens.
        settings.Transaction([&] {
            settings.SetInt("PlayerCoins", 0);
            // SIGKILL cannot be caught, so no destructor, rollback or flush runs; the file is left
            // just as it was at this moment.
            raise(SIGKILL);
            settings.SetString("PurchasedSkins", "2");
        });
        // Reached only if the signal did not end the child. _exit keeps it from running the rest
        // of the test program, and the parent then sees a normal exit and fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died of the kill; had it failed earlier for some other reason, the
    // unchanged values below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    engine::Log log({}, false);
    engine::Settings settings(file, log);
    // Opening the store again finds the 4000 from before: the write of 0 was never committed, so
    // the player has lost neither coins nor a warrior.
    EXPECT_EQ(settings.GetInt("PlayerCoins"), 4000);
    EXPECT_FALSE(settings.HasKey("PurchasedSkins"));
}

}  // namespace
