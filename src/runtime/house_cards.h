// house_cards.h: what our house ads promote: the part of the game the player has not tried yet.
#pragma once

#include "engine/settings.h"
#include "platform/ad_network.h"

namespace game {

/// The card for a player with these settings, the battle just ended named by "GameMode": the other
/// mode while it is untried, then the cheapest warrior not owned that the coins buy, else the other
/// mode again. A mode never tried goes through its lesson first, as the mode selection would.
platform::HouseCard ChooseHouseCard(const engine::Settings& settings);

}  // namespace game
