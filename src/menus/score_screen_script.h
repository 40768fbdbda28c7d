// score_screen_script.h: the score screen's controller: credits the run just ended as coins, shows
// the personal best, and reads (and, with a better personal best, raises) the shared best score.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "platform/http_client.h"

namespace engine {
class Text;
}

namespace game {

/// `format` with "{0}" replaced by `value` in decimal.
std::string FillNumber(std::string_view format, std::int64_t value);
/// A decimal integer from 0 to 2,147,483,647 (digits only, ASCII white space around them tolerated);
/// nothing for any other text: no sign, point or exponent, and nothing past the game's integers.
std::optional<std::int64_t> ParseDecimal(std::string_view text);

class ScoreScreenScript : public engine::Behaviour {
public:
    /// The screen's texts go with it; an answer that lands later updates nothing on screen.
    ~ScoreScreenScript() override;

    /// Shows the personal best, plays or stops the music, credits "YourScore" (once, in one settings
    /// transaction with its deletion), shows the balance and asks for the shared best score.
    void Create() override;

    /// A new survival run.
    void Replay();
    /// Back to the main menu.
    void Home();

private:
    /// The texts the shared best's answer shows; nulled when the screen goes.
    struct SharedBestTexts {
        engine::Text* gameBestScore = nullptr;
        engine::Text* gameBestHeld = nullptr;
    };

    /// Shows the "New best!" banner, with its sound when sound is on.
    void CelebrateNewBest();

    std::int32_t bestScore = 0;
    std::shared_ptr<SharedBestTexts> texts = std::make_shared<SharedBestTexts>();
};

}  // namespace game
