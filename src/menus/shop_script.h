// shop_script.h: the warrior shop: pages through the catalog, buys warriors with coins and selects
// the one who fights in every later battle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/resources.h"
#include "game/samurai_catalog.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ShopScript : public engine::Behaviour {
public:
    /// Music, balance, controls, the warriors bought; then shows the selected warrior.
    void Create() override;

    /// The next warrior; stays on the last.
    void Next();
    /// The previous warrior; stays on the first.
    void Previous();
    /// Makes the warrior on display the one who fights, when he is owned.
    void SelectSamurai();
    /// Buys the warrior on display: coins and warrior change together, or not at all; refused for a
    /// warrior owned already and for a balance short of the price.
    void BuySamurai();
    void Home();

    /// The ids that a "PurchasedSkins" text records, in order; a piece that is no warrior to buy (not
    /// a number, not in the catalog, warrior 1 or a repeat) is skipped with a line in `skipped`.
    static std::vector<std::int32_t> ParsePurchasedSkins(const std::string& text, const SamuraiCatalog& catalog,
                                                         std::vector<std::string>& skipped);
    /// The ids joined by single commas, as "PurchasedSkins" keeps them.
    static std::string JoinPurchasedSkins(const std::vector<std::int32_t>& ids);

private:
    /// Shows one warrior: picture, title, price, and the price and controls his state calls for.
    void SetSamuraiDetails(const Samurai& samurai);
    bool IsOwned(const Samurai& samurai) const;
    void ShowBalance();

    const Samurai* currentSelectedSamurai = nullptr;
    std::int32_t currentSkinId = kFreeSamuraiId;
    std::int32_t playerCoins = 0;
    std::vector<std::int32_t> purchasedSkinsIds;
    engine::Image* samuraiImage = nullptr;
    engine::Text* samuraiTitle = nullptr;
    engine::GameObject* warriorPrice = nullptr;
    engine::GameObject* selectButton = nullptr;
    engine::GameObject* unselectImage = nullptr;
    engine::GameObject* buyButton = nullptr;
    engine::Text* buyLabel = nullptr;
    /// Says "Selected" or how many coins are still short, on the inert bar.
    engine::Text* unselectLabel = nullptr;
    SamuraiCatalog samurais = MakeSamuraiCatalog();

    engine::AudioSource* audioSource = nullptr;
    engine::Text* totalCoins = nullptr;
    engine::SoundClip purchaseSound;
};

}  // namespace game
