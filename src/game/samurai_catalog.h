// samurai_catalog.h: the five warriors the shop sells, in paging order; the one list of their skins,
// attacks, titles and prices, read by the shop and by the main menu's warrior repair.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace game {

/// One warrior of the catalog.
struct Samurai {
    Samurai(std::int32_t id, std::string skinName, std::string attackName, std::string samuraiTitle, std::int32_t price)
        : Id(id)
        , SkinName(std::move(skinName))
        , AttackName(std::move(attackName))
        , SamuraiTitle(std::move(samuraiTitle))
        , Price(price)
    {
    }

    /// 1 to 5, unique; the order of paging.
    std::int32_t Id;
    /// The skin of the samurai's skeleton, the value of "CurrentSkin" and the picture's name.
    std::string SkinName;
    /// The attack animation, the value of "CurrentAttack".
    std::string AttackName;
    std::string SamuraiTitle;
    /// Coins.
    std::int32_t Price;
};

/// Warrior 1 is free and always owned, so it is never recorded as bought.
inline constexpr std::int32_t kFreeSamuraiId = 1;

using SamuraiCatalog = std::array<Samurai, 5>;

/// The catalog, in `Id` order.
inline SamuraiCatalog MakeSamuraiCatalog()
{
    return {Samurai{1, "NormalSamurai", "NormalAttack", "Kiribane", 0},
            Samurai{2, "RedArmoredSamurai", "ArmoredAttack", "Sorabane", 4000},
            Samurai{3, "TheWhiteSamurai", "NormalAttack", "The White Samurai", 6500},
            Samurai{4, "BlueArmoredSamurai", "ArmoredAttack", "Hoshimaru", 10000},
            Samurai{5, "BlackArmoredSamurai", "ArmoredAttack", "Ryuukaze", 15000}};
}

/// The entry with this exact id, or null.
inline const Samurai* FindSamuraiById(const SamuraiCatalog& catalog, std::int32_t id)
{
    for (const Samurai& samurai : catalog)
        if (samurai.Id == id) return &samurai;
    return nullptr;
}

/// The entry with this exact (case-sensitive) skin name, or null.
inline const Samurai* FindSamuraiBySkin(const SamuraiCatalog& catalog, const std::string& skinName)
{
    for (const Samurai& samurai : catalog)
        if (samurai.SkinName == skinName) return &samurai;
    return nullptr;
}

/// The free warrior, whom the main menu restores when the stored skin names no entry.
inline const Samurai& FreeSamurai(const SamuraiCatalog& catalog) { return catalog.front(); }

}  // namespace game
