// shop_script.cpp: the shop trusts nothing it reads: a purchase re-checks ownership and the balance,
// writes coins and warrior in one transaction, and a bad stored list or skin opens a usable shop.
#include "menus/shop_script.h"

#include <algorithm>
#include <charconv>

#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/screen_music.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"

namespace game {

namespace {

// Runs a shop page that shows one catalog entry at a time and lets the player buy or select it.
// Create reads the balance, the purchases and the current skin from the settings, then passes the
// entry to show to SetSamuraiDetails, which decides what is visible. Paging moves currentSkinId,
// the entry on display, while currentSelectedSamurai stays on the one that fights. Buying and
// selecting write the settings first, change the owned list or the selection only once the
// transaction is stored, and redraw through SetSamuraiDetails.
constexpr const char* kImageFolder = "SamuraiImages/";
constexpr const char* kPurchaseSound = "purchaseSound";
constexpr const char* kSelected = "Selected";

// An empty text counts as blank too, since all_of holds for an empty range.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

void Show(engine::GameObject& object, bool shown) { object.SetActive(shown); }

}  // namespace

// With 2 in the catalog, "2,1,2," keeps only the first 2: the 1 is free, the second 2 is a repeat,
// and the trailing comma leaves an empty piece that is no number.
std::vector<std::int32_t> ShopScript::ParsePurchasedSkins(const std::string& text, const SamuraiCatalog& catalog,
                                                          std::vector<std::string>& skipped)
{
    std::vector<std::int32_t> ids;
    // Without this, an empty text would give one empty piece and a needless line in the log for a
    // player who has bought nothing.
    if (IsBlank(text)) return ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        // When no comma is left, find gives npos and min turns it into the end of the text; start
        // then passes the size and ends the loop.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, comma - start);
        start = comma + 1;
        std::int32_t id = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // The whole piece must be consumed, so "3x" is refused, and so is " 3", because from_chars
        // skips no white space.
        const bool number = !piece.empty() && ec == std::errc() && end == piece.data() + piece.size();
        if (!number || !FindSamuraiById(catalog, id)) {
            skipped.push_back("PurchasedSkins: skipped \"" + piece + "\", not a warrior's id");
        } else if (id == kFreeSamuraiId) {
            skipped.emplace_back("PurchasedSkins: skipped 1, the free warrior is never bought");
        } else if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            skipped.push_back("PurchasedSkins: skipped " + piece + ", bought once already");
        } else {
            ids.push_back(id);
        }
    }
    return ids;
}

// The ids 2 and 3 become "2,3"; no ids give an empty text, which ParsePurchasedSkins reads back as
// no purchases.
std::string ShopScript::JoinPurchasedSkins(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (std::int32_t id : ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    return text;
}

void ShopScript::Create()
{
    engine::Settings& settings = GetSettings();
    engine::GameObject& canvas = Require("Canvas");
    audioSource = &RequireOn<engine::AudioSource>(canvas);
    SwitchMusic(&canvas, settings);

    totalCoins = &Require<engine::Text>("totalCoins");
    // Without a stored balance playerCoins stays 0 and the label keeps the screen's own text.
    if (settings.HasKey(keys::kPlayerCoins)) {
        playerCoins = settings.GetInt(keys::kPlayerCoins);
        ShowBalance();
    }

    samuraiImage = &Require<engine::Image>("samuraiImage");
    samuraiTitle = &Require<engine::Text>("warriorName");
    warriorPrice = &Require("warriorPrice");
    // Asked for here because SetSamuraiDetails later dereferences this text without a check.
    RequireOn<engine::Text>(*warriorPrice);
    selectButton = &Require("selectButton");
    unselectImage = &Require("unselectImage");
    buyButton = &Require("buyButton");
    buyLabel = &Require<engine::Text>("buyButtonLabel");
    unselectLabel = &Require<engine::Text>("unselectLabel");
    // All three start hidden; SetSamuraiDetails at the end of Create turns on the one that
    // applies.
    Show(*selectButton, false);
    Show(*unselectImage, false);
    Show(*buyButton, false);
    purchaseSound = GetResources().LoadSound(kPurchaseSound);

    const std::string purchased = settings.GetString(keys::kPurchasedSkins);
    GetLog().Line(purchased);
    std::vector<std::string> skipped;
    // Must be filled before SetSamuraiDetails runs, since IsOwned searches this list.
    purchasedSkinsIds = ParsePurchasedSkins(purchased, samurais, skipped);
    for (const std::string& line : skipped) GetLog().Line(line);

    const std::string skin = settings.GetString(keys::kCurrentSkin);
    currentSelectedSamurai = FindSamuraiBySkin(samurais, skin);
    if (!currentSelectedSamurai) {
        // Opened without the main menu's repair: show the free warrior, as the repair would choose.
        GetLog().Line("CurrentSkin \"" + skin + "\" is no warrior of the shop: showing warrior 1");
        currentSelectedSamurai = &FreeSamurai(samurais);
    }
    currentSkinId = currentSelectedSamurai->Id;
    SetSamuraiDetails(*currentSelectedSamurai);
}

// The free warrior is owned without being in the list, which is why the parser can drop his id.
bool ShopScript::IsOwned(const Samurai& samurai) const
{
    return samurai.Id == kFreeSamuraiId ||
           std::find(purchasedSkinsIds.begin(), purchasedSkinsIds.end(), samurai.Id) != purchasedSkinsIds.end();
}

void ShopScript::ShowBalance() { totalCoins->text = std::to_string(playerCoins); }

void ShopScript::SetSamuraiDetails(const Samurai& samurai)
{
    samuraiImage->sprite = GetResources().LoadImage(kImageFolder + samurai.SkinName);
    samuraiTitle->text = samurai.SamuraiTitle;
    warriorPrice->Get<engine::Text>()->text = std::to_string(samurai.Price);

    // Compared by id with the fighter, not with the entry on display, so paging away and back
    // still finds the right one selected.
    const bool selected = currentSelectedSamurai && samurai.Id == currentSelectedSamurai->Id;
    const bool owned = IsOwned(samurai);
    const bool affordable = playerCoins >= samurai.Price;
    Show(*warriorPrice, !owned);
    // Of buyButton, selectButton and unselectImage exactly one is active in each case. At a price
    // of 50, an unowned warrior shows buyButton with 50 coins, but unselectImage with 30.
    Show(*buyButton, !owned && affordable);
    Show(*selectButton, owned && !selected);
    Show(*unselectImage, owned ? selected : !affordable);
    buyLabel->text = "Buy for " + std::to_string(samurai.Price);
    // Matters only while the warrior is unowned and too dear: 50 less 30 reads "20 more coins", 50
    // less 49 reads "1 more coin". Once he is affordable the result is zero or negative, but
    // unselectImage is hidden then.
    const std::int32_t shortBy = samurai.Price - playerCoins;
    unselectLabel->text = owned ? kSelected : std::to_string(shortBy) + (shortBy == 1 ? " more coin" : " more coins");
}

void ShopScript::Next()
{
    // Stops at the last id. The step below adds one and dereferences the lookup unchecked, so the
    // catalog must be sorted by id with no gaps.
    if (currentSkinId >= samurais.back().Id) return;
    ++currentSkinId;
    SetSamuraiDetails(*FindSamuraiById(samurais, currentSkinId));
}

void ShopScript::Previous()
{
    if (currentSkinId <= samurais.front().Id) return;
    --currentSkinId;
    SetSamuraiDetails(*FindSamuraiById(samurais, currentSkinId));
}

void ShopScript::SelectSamurai()
{
    const Samurai& samurai = *FindSamuraiById(samurais, currentSkinId);
    if (!IsOwned(samurai)) {
        GetLog().Line("Shop: warrior " + std::to_string(samurai.Id) + " is not owned and cannot be selected");
        return;
    }
    engine::Settings& settings = GetSettings();
    // Skin and attack belong to one warrior, so they are stored together and cannot end up from
    // two different ones.
    const bool stored = settings.Transaction([&] {
        settings.SetString(keys::kCurrentSkin, samurai.SkinName);
        settings.SetString(keys::kCurrentAttack, samurai.AttackName);
    });
    if (!stored) return;
    // Set before the redraw, which compares against it to swap selectButton for unselectImage. The
    // pointer refers into the samurais member, so that catalog must not be changed while it is
    // held.
    currentSelectedSamurai = &samurai;
    SetSamuraiDetails(samurai);
}

// Buying does not select: afterwards the redraw offers selectButton for the new warrior.
void ShopScript::BuySamurai()
{
    const Samurai& samurai = *FindSamuraiById(samurais, currentSkinId);
    engine::Log& log = GetLog();
    if (IsOwned(samurai)) {
        log.Line("Shop: warrior " + std::to_string(samurai.Id) + " is owned already");
        return;
    }
    engine::Settings& settings = GetSettings();
    // The store's balance, not the one shown: it is what the coins really are.
    const std::int32_t balance = settings.GetInt(keys::kPlayerCoins);
    if (balance < samurai.Price) {
        log.Line("Shop: " + std::to_string(balance) + " coins do not buy warrior " + std::to_string(samurai.Id) +
                 " at " + std::to_string(samurai.Price));
        // Takes the stored figure so that the redraw counts the missing coins from it and
        // withdraws buyButton.
        playerCoins = balance;
        SetSamuraiDetails(samurai);
        return;
    }
    // Works on a copy, so a failed transaction leaves the owned list as it was.
    std::vector<std::int32_t> bought = purchasedSkinsIds;
    bought.push_back(samurai.Id);
    // Coins and warrior land together or not at all, even if the game is killed in between.
    const bool stored = settings.Transaction([&] {
        settings.SetInt(keys::kPlayerCoins, balance - samurai.Price);
        settings.SetString(keys::kPurchasedSkins, JoinPurchasedSkins(bought));
    });
    // Read back whether or not the transaction was stored, so the label matches the settings in
    // both cases.
    playerCoins = settings.GetInt(keys::kPlayerCoins);
    ShowBalance();
    if (!stored) return;
    // Has to come before the redraw, or IsOwned would still answer no and the price would stay up.
    purchasedSkinsIds = std::move(bought);
    if (SoundOn(settings) && purchaseSound) audioSource->PlayOneShot(purchaseSound);
    SetSamuraiDetails(samurai);
}

void ShopScript::Home() { LoadScreen(screens::kMainMenu); }

}  // namespace game
