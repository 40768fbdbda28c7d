// house_cards.cpp: the house ads' cards; each button goes where the card promised, the way the menus
// would take the player there.
#include "runtime/house_cards.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/samurai_catalog.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "menus/shop_script.h"

namespace game {

namespace {

// Picks one promotion from the player's settings and packs its texts together with an action that
// receives the engine when it is called. ChooseHouseCard reads the current mode and the two
// how-to-play keys, then takes a mode card or builds a shop offer from the cheapest warrior within
// reach. A mode counts as tried as soon as its how-to-play key exists, whatever its value. The
// actions capture at most the `tried` flag, so they hold on to neither the settings nor the
// catalog.
platform::HouseCard LevelsCard(bool tried)
{
    return {"Ropeguard: Levels", "42 levels, friendly ninjas to spare and three stars to earn in each.",
            tried ? "Play levels" : "Try levels", [tried](engine::Engine& engine) {
                if (!tried) engine.GetSettings().SetInt(keys::kShowHowToPlayLevels, 0);
                engine.LoadScreen(tried ? screens::kLevelSelect : screens::kHowToPlayLevels);
            }};
}

platform::HouseCard SurvivalCard(bool tried)
{
    return {"Ropeguard: Survival", "Endless waves, a place on the leaderboard and ten coins a point.",
            tried ? "Play survival" : "Try survival", [tried](engine::Engine& engine) {
                if (!tried) engine.GetSettings().SetInt(keys::kShowHowToPlay, 0);
                engine.LoadScreen(tried ? screens::kSurvival : screens::kHowToPlay);
            }};
}

// The result points into `catalog`, which must outlive it; null means nothing is both unowned and
// affordable. With 500 coins and unowned warriors at 300 and 450, the one at 300 is returned.
const Samurai* CheapestAffordable(const engine::Settings& settings, const SamuraiCatalog& catalog)
{
    std::vector<std::string> skipped;
    const auto owned = ShopScript::ParsePurchasedSkins(settings.GetString(keys::kPurchasedSkins), catalog, skipped);
    const std::int32_t coins = settings.GetInt(keys::kPlayerCoins);
    for (const Samurai& samurai : catalog) {  // the catalog runs from the cheapest up
        // The free samurai counts as bought even when the purchase list does not name him;
        // otherwise his card could be offered.
        const bool bought =
            samurai.Id == kFreeSamuraiId || std::find(owned.begin(), owned.end(), samurai.Id) != owned.end();
        if (!bought && samurai.Price <= coins) return &samurai;
    }
    return nullptr;
}

}  // namespace

platform::HouseCard ChooseHouseCard(const engine::Settings& settings)
{
    const bool inLevels = settings.GetString(keys::kGameMode) == modes::kLevels;
    const bool triedLevels = settings.HasKey(keys::kShowHowToPlayLevels);
    const bool triedSurvival = settings.HasKey(keys::kShowHowToPlay);
    if (!inLevels && !triedLevels) return LevelsCard(false);
    if (inLevels && !triedSurvival) return SurvivalCard(false);
    // Held in a local because `warrior` points into it until the card's texts are built.
    const SamuraiCatalog catalog = MakeSamuraiCatalog();
    if (const Samurai* warrior = CheapestAffordable(settings, catalog))
        return {warrior->SamuraiTitle + " awaits",
                "Your " + std::to_string(settings.GetInt(keys::kPlayerCoins)) + " coins buy him for " +
                    std::to_string(warrior->Price) + ": a new look and his own swing.",
                "To the shop", [](engine::Engine& engine) { engine.LoadScreen(screens::kShop); }};
    return inLevels ? SurvivalCard(true) : LevelsCard(true);
}

}  // namespace game
