// simulated_player.h: a quick finger for headless runs (`--bot MS`): it taps the attacking ninja whose
// strike is nearest, through the real input path, no sooner than its reaction time allows; it leaves
// friendly ninjas alone (a careless one taps them too), cuts a double-hit ninja a second time as a
// quick follow-up, and closes the rating prompt when one opens. As a person (`--human MS`) it picks
// its targets the same way, but its reactions vary around a median, its finger lands anywhere on the
// ninja, and now and then it misses or is late.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>

namespace engine {
class ClipPlayer;
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class NinjaScript;

/// What the simulated player plays with: taps on the ninjas, or the keyboard's four spot keys
/// (and Space for the power-up).
enum class PlayerHands { Taps, Keys };

class SimulatedPlayer {
public:
    /// `reactionSeconds`: the least time from an attack's start to the tap on it, and between two taps
    /// on different ninjas. `careless`: taps every attacker, friendly ninjas included.
    explicit SimulatedPlayer(double reactionSeconds, bool careless = false, PlayerHands hands = PlayerHands::Taps)
        : reaction(reactionSeconds), careless(careless), hands(hands)
    {
    }

    /// A person: reactions drawn around `medianReactionSeconds`, from generators seeded with `seed`
    /// (the same seed, the same person).
    static SimulatedPlayer Person(double medianReactionSeconds, std::uint64_t seed,
                                  PlayerHands hands = PlayerHands::Taps);

    /// Looks at the loaded screen and, when a tap is due, pushes it into the engine's input for the
    /// coming frame. Call before every frame.
    void BeforeFrame(engine::Engine& engine);

    int Taps() const { return taps; }

    /// The least time between the two cuts of a double-hit ninja: the finger is already on it, so the
    /// second tap is a repeat, not a new reaction (a thumb repeats a tap in about 0.15 s).
    static constexpr double kFollowUpSeconds = 0.15;

private:
    struct Attacker {
        NinjaScript* ninja = nullptr;
        engine::ClipPlayer* clip = nullptr;
        engine::GameObject* hitBox = nullptr;
        /// The key of its spot.
        const char* key = nullptr;
    };
    /// What makes the simulated player a person: its draws, and when it will tap each leap it has seen.
    struct PersonState {
        PersonState(double medianReactionSeconds, std::uint64_t seed);
        std::mt19937_64 random;
        double medianReaction = 0.3;
        std::array<double, 4> leapSeen{};  // the attack start each `due` was drawn for, once in sight
        std::array<double, 4> due{};       // game seconds
        double nextGap = 0;                // the least time from the last tap to the next
        bool helperSeen = false;
        double helperDue = 0;
        double Draw(double median, double spread);
        double Reaction();
    };
    /// Finds the battle's actors on a newly loaded screen; false when it is not a battle screen.
    bool Look(engine::Engine& engine);
    /// Taps the close control of an open rating prompt; false when none is in view.
    bool ClosePrompt(engine::Engine& engine);
    /// Whether attacker `index` (the `ninja`, in view when `inReach`) may be tapped now, `now` game seconds.
    bool Ready(std::size_t index, const NinjaScript& ninja, bool inReach, double now);
    /// The battle's look once a tap may come: apart, so that the frames between taps stay short.
    [[gnu::noinline]] void LookAndTap(engine::Engine& engine, double now);
    /// Taps `box` (the attacker's or the power-up's), or presses `key` when playing on keys.
    void Press(engine::Engine& engine, const engine::GameObject& box, const char* key);

    double reaction;
    bool careless;
    PlayerHands hands;
    std::optional<PersonState> person;
    bool battle = false;
    std::array<Attacker, 4> attackers{};
    engine::GameObject* helperHitBox = nullptr;
    engine::ClipPlayer* helperRise = nullptr;
    double lastTap = -1e9;  // game seconds
    const NinjaScript* lastTarget = nullptr;
    int screenLoads = -1;
    int taps = 0;
};

}  // namespace game
