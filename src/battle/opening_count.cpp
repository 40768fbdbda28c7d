// opening_count.cpp: the opening count's timeline, texts and sounds.
#include "battle/opening_count.h"

#include <string>

#include "engine/behaviour.h"
#include "engine/clip.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/object_names.h"
#include "game/settings_keys.h"

namespace game {

// Counts a battle in, one game second at a time, through a float that the controller owns. Find or
// Silent must come before Run: they store the pointers, and Run ends at once without them. Silent
// leaves the settings, text and audio pointers unset, so Show and Finish may run only while shows
// is true.
void OpeningCount::Find(const engine::Behaviour& controller, engine::Resources& resources,
                        const engine::Settings& gameSettings, float& countdown, Events* additions)
{
    current = &countdown;
    events = additions;
    settings = &gameSettings;
    engine::GameObject& countdownText = controller.Require(objects::kCountdownText);
    audio = &controller.RequireOwn<engine::AudioSource>();
    counterSound = resources.LoadSound("counterSound");
    beepSound = resources.LoadSound("beepSound");
    text = &controller.RequireOn<engine::Text>(countdownText);
    pulse = &controller.RequireOn<engine::ClipPlayer>(countdownText);
    pauseButton = &controller.Require(objects::kPauseButton);
    shows = true;
}

void OpeningCount::Silent(float& countdown, Events& additions)
{
    current = &countdown;
    events = &additions;
    shows = false;
}

// A start of 3 shows 3, 2, 1 and meets 0. A start of 2.5 goes through 1.5 and 0.5 to -0.5, so
// neither the beep nor OnCountZero follows.
engine::Sequence OpeningCount::Run(float countdownValue)
{
    if (!current) co_return;  // never found: nothing to count in
    *current = countdownValue;
    while (*current > 0) {
        if (shows) Show(*current);
        co_await engine::Wait(1);
        *current -= 1;
        // Called for the last step too: OnCountStep(0) comes before the beep and OnCountZero.
        if (events) events->OnCountStep(*current);
    }
    if (*current != 0) co_return;  // stepped below 0 without meeting it
    if (shows) Finish();
    if (events) events->OnCountZero();
}

void OpeningCount::Show(float value) const
{
    if (SoundOn(*settings)) audio->PlayOneShot(counterSound);
    // The cast drops the fraction, so 2.5 shows as 2.
    text->text = std::to_string(static_cast<int>(value));
    pulse->Play();
}

void OpeningCount::Finish() const
{
    if (SoundOn(*settings)) audio->PlayOneShot(beepSound);
    text->text.clear();
    pauseButton->SetAnchoredPosition({-20, 20});
}

}  // namespace game
