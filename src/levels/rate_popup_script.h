// rate_popup_script.h: the rating prompt on "rateUsPopup": rate the game on its store page (remembered
// for good) or dismiss the prompt.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace game {

/// The store page the rating opens: the build's product name after "id=".
std::string StorePageAddress();

class RatePopupScript : public engine::Behaviour {
public:
    /// Writes "PlayerRatedAlready" = "true", opens the store page and closes the prompt. The rating is
    /// remembered also where no store answers (the opener logs its own failure).
    void Rate();
    /// Moves the prompt out of view (y 2000) and takes the background away.
    void Hide();
};

}  // namespace game
