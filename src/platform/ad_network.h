// ad_network.h: full-screen interstitial ads: the interface the game calls, and our house ads, which
// show a full-screen card of our own, closed by its control.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"

namespace engine {
class BehaviourRegistry;
class Engine;
}  // namespace engine

namespace platform {

struct AdRequest {
    /// Devices that get test ads.
    std::vector<std::string> testDevices;
};

/// One full-screen ad. Owned by whoever made it; it may be discarded at any time, loading or not.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    /// Starts loading; `IsLoaded` turns true on a later frame when it succeeds. A failed load is final.
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the ad over everything until the player closes it; it stays up across screen loads.
    virtual void Show() = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& applicationId) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
};

/// What a house ad promotes: its title and line, the label of the button that goes there and what
/// that button does (a screen load, with any setting the way there writes).
struct HouseCard {
    std::string title;
    std::string text;
    std::string action;
    std::function<void(engine::Engine&)> go;
};

/// House ads: the card is the screen "HouseAd", shown as the engine's overlay; a load completes on
/// the next frame. Outlives the engine's frames; `Attach` it before the first frame.
class HouseAdNetwork : public AdNetwork, public engine::FrameService {
public:
    /// `soundOn` tells whether the card may play its jingle.
    explicit HouseAdNetwork(std::function<bool()> soundOn);
    ~HouseAdNetwork() override;

    void Attach(engine::Engine& engine) { this->engine = &engine; }
    /// Picks what each card shown promotes (asked as the card opens); without it the card keeps the
    /// screen's own texts and its button only closes.
    void SetCardChooser(std::function<HouseCard()> chooser) { chooseCard = std::move(chooser); }
    HouseCard ChooseCard() const { return chooseCard ? chooseCard() : HouseCard{}; }

    void Initialize(const std::string& applicationId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;

    void Pump() override;

    bool Initialized() const { return !applicationId.empty(); }
    /// Ads shown since start.
    int Shown() const { return shown; }
    bool SoundOn() const { return soundOn(); }

private:
    class House;
    friend class House;

    std::function<bool()> soundOn;
    std::function<HouseCard()> chooseCard;
    engine::Engine* engine = nullptr;
    std::string applicationId;
    std::vector<House*> loading;  // not owned: each ad removes itself when discarded
    int shown = 0;
};

/// The card's behaviour ("HouseAdScript"): plays its jingle when sound is on, closes on "Close".
void RegisterAdBehaviours(engine::BehaviourRegistry& registry);

}  // namespace platform
