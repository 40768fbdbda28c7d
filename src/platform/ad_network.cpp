// ad_network.cpp: house ads on the engine's overlay.
#include "platform/ad_network.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace platform {

namespace {

// Shows house ads on the engine's overlay and tracks each one from request to display. An ad's
// Load puts it in the network's loading list, the next Pump marks it loaded, and Show opens the
// overlay, whose script asks the network which card to present. Initialize with a non-empty id
// must come before Load, and Attach before Show. Ads keep a reference to their network and use it
// even when destroyed, so the network must outlive them.
constexpr const char* kCardScreen = "HouseAd";

class HouseAdScript : public engine::Behaviour {
public:
    void Create() override
    {
        auto* network = GetEngine().Service<HouseAdNetwork>();
        if (auto* jingle = Object().Get<engine::AudioSource>(); jingle && network && network->SoundOn()) jingle->Play();
        if (network) card = network->ChooseCard();
        if (!card.go) return;
        SetText("houseAdTitle", card.title);
        SetText("houseAdText", card.text);
        SetText("houseAdGoLabel", card.action);
    }
    void Close() { GetEngine().CloseOverlay(); }
    /// The card's own button: closes the card and goes where it promised.
    void Go()
    {
        GetEngine().CloseOverlay();
        if (card.go) card.go(GetEngine());
    }

private:
    // An object or text component that is not on the screen is skipped silently.
    void SetText(const char* object, const std::string& text)
    {
        if (engine::GameObject* found = Find(object))
            if (auto* shown = found->Get<engine::Text>()) shown->text = text;
    }
    HouseCard card;
};

}  // namespace

class HouseAdNetwork::House : public InterstitialAd {
public:
    House(HouseAdNetwork& network, std::string adUnitId) : network(network), adUnitId(std::move(adUnitId)) {}
    // Takes a discarded ad out of the list so that Pump never calls Finish on a dead pointer; does
    // nothing when the ad is not waiting.
    ~House() override { std::erase(network.loading, this); }

    void Load(const AdRequest&) override
    {
        // Only a fresh ad can load, so a second call cannot queue it twice, and a failed or shown
        // ad cannot be revived.
        if (state != State::Idle) return;
        if (!network.Initialized()) {
            state = State::Failed;
            return;
        }
        state = State::Loading;
        network.loading.push_back(this);
    }
    bool IsLoaded() const override { return state == State::Loaded; }
    void Show() override
    {
        // Too early a call changes nothing: the ad keeps its state and can be shown later.
        if (state != State::Loaded || !network.engine) return;
        state = State::Shown;  // an interstitial shows once
        ++network.shown;
        network.engine->ShowOverlay(kCardScreen);
    }
    void Finish() { state = State::Loaded; }

private:
    enum class State { Idle, Loading, Loaded, Failed, Shown };
    HouseAdNetwork& network;
    std::string adUnitId;
    State state = State::Idle;
};

HouseAdNetwork::HouseAdNetwork(std::function<bool()> soundOn) : soundOn(std::move(soundOn)) {}

HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::Initialize(const std::string& id) { applicationId = id; }

std::unique_ptr<InterstitialAd> HouseAdNetwork::CreateInterstitial(const std::string& adUnitId)
{
    return std::make_unique<House>(*this, adUnitId);
}

void HouseAdNetwork::Pump()
{
    // Our cards are part of the game, so a load always succeeds, one frame after it was asked.
    if (loading.empty()) return;  // most frames nothing was asked
    // The list is emptied before the ads are finished, so each request is completed once.
    const auto finished = std::move(loading);
    loading.clear();
    for (House* ad : finished) ad->Finish();
}

void RegisterAdBehaviours(engine::BehaviourRegistry& registry)
{
    registry.Add<HouseAdScript>("HouseAdScript").Op("Close", &HouseAdScript::Close).Op("Go", &HouseAdScript::Go);
}

}  // namespace platform
