// probe.cpp: the probe's routines and operations, and the recording sequence.
#include "probe.h"

#include <nlohmann/json.hpp>

#include "engine/clip.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"

namespace rgtest {

// Uses both the object's name and the log, so both must still be alive when a probe is destroyed.
// Tests compare this text exactly.
Probe::~Probe() { GetLog().Line("Probe " + Object().name + " ended after " + std::to_string(Updates) + " frames"); }

// An absent field takes the default given here. A field of the wrong type makes value() throw,
// with a text such as "type must be string".
void Probe::Configure(const nlohmann::json& fields)
{
    load = fields.value("load", "");
    takesClicks = fields.value("clicks", false);
    wander = fields.value("wander", false);
}

void Probe::Create()
{
    random = MakeRandom();
    GetLog().Line("Probe " + Object().name + " created");
}

void Probe::Update()
{
    ++Updates;
    if (GetInput().PrimaryPointerDown()) ++Presses;
    if (wander) {
        // Two draws a frame, x before y. Changing their number or order changes the path the probe
        // takes from a given state of its generator.
        const float dx = static_cast<float>(random.Range(-5, 6));
        const float dy = static_cast<float>(random.Range(-5, 6));
        Object().SetAnchoredPosition(Object().rect.anchoredPosition + engine::Vec2{dx, dy});
    }
    if (!load.empty()) {
        // The name is cleared after asking, so the request is made once and not again in each
        // later frame.
        LoadScreen(load);
        load.clear();
    }
}

void Probe::Mark(const std::string& argument) { Marks.push_back({argument, GetTime().frameCount}); }

void Probe::StopClip()
{
    // An object without a clip player is passed over without a word.
    if (auto* player = Object().Get<engine::ClipPlayer>()) player->Stop();
}

void Probe::PlayClip(const std::string& clip)
{
    if (auto* player = Object().Get<engine::ClipPlayer>()) player->Play(clip);
}

void Probe::PlayClipOn(const std::string& objectAndClip)
{
    // Splits at the first colon: "Dancer:Beat" plays Beat on Dancer, and a clip name may itself
    // hold colons. An unknown object, or one with no player, is passed over.
    const std::size_t colon = objectAndClip.find(':');
    if (auto* object = Find(objectAndClip.substr(0, colon)))
        if (auto* player = object->Get<engine::ClipPlayer>()) player->Play(objectAndClip.substr(colon + 1));
}

void Probe::StopClipOn(const std::string& objectName)
{
    if (auto* object = Find(objectName))
        if (auto* player = object->Get<engine::ClipPlayer>()) player->Stop();
}

void RegisterProbe(engine::BehaviourRegistry& registry)
{
    // Screen files and clips call operations by these strings, so a change to one breaks the files
    // that use it.
    registry.Add<Probe>("Probe")
        .Op("Mark", &Probe::Mark)
        .Op("StopClip", &Probe::StopClip)
        .Op("PlayClip", &Probe::PlayClip)
        .Op("PlayClipOn", &Probe::PlayClipOn)
        .Op("StopClipOn", &Probe::StopClipOn);
}

namespace {

// Marks the log as ended when the sequence's frame is destroyed, however it ends.
struct EndWitness {
    // Shared with the test, so the mark can still be read after the sequence is gone.
    std::shared_ptr<SequenceLog> log;
    ~EndWitness() { log->ended = true; }
};

}  // namespace

engine::Sequence Waiter(const engine::Time* time, std::shared_ptr<SequenceLog> log, double seconds, bool realtime,
                        int repeats)
{
    // A local of the coroutine, so it goes with the frame whether the sequence runs out, throws or
    // is destroyed in the middle of a wait.
    const EndWitness witness{log};
    // Runs before any wait, so the log holds one step more than `repeats`, and a single step when
    // `repeats` is 0.
    log->steps.push_back(time->frameCount);
    for (int i = 0; i < repeats; ++i) {
        if (realtime)
            co_await engine::WaitRealtime(seconds);
        else
            co_await engine::Wait(seconds);
        log->steps.push_back(time->frameCount);
    }
}

}  // namespace rgtest
