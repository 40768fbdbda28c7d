// opening_count.cpp: the opening count's texts and sounds.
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

// Gathers what the opening count needs, then shows its numbers and closes it. Find must come
// first, because Show and Finish use its pointers unchecked. Settings are kept by address, so they
// must outlive this object, and a sound switch takes effect at the next number.
void OpeningCount::Find(const engine::Behaviour& controller, engine::Resources& resources,
                        const engine::Settings& gameSettings)
{
    settings = &gameSettings;
    engine::GameObject& countdown = controller.Require(objects::kCountdownText);
    audio = &controller.RequireOwn<engine::AudioSource>();
    counterSound = resources.LoadSound("counterSound");
    beepSound = resources.LoadSound("beepSound");
    text = &controller.RequireOn<engine::Text>(countdown);
    pulse = &controller.RequireOn<engine::ClipPlayer>(countdown);
    pauseButton = &controller.Require(objects::kPauseButton);
}

void OpeningCount::Show(float value) const
{
    if (SoundOn(*settings)) audio->PlayOneShot(counterSound);
    // The cast drops the fraction, so 2.9 shows as "2".
    text->text = std::to_string(static_cast<int>(value));
    pulse->Play();
}

void OpeningCount::Finish() const
{
    if (SoundOn(*settings)) audio->PlayOneShot(beepSound);
    // PopupScript writes its first "2" into this same text only when it is empty.
    text->text.clear();
    pauseButton->rect.anchoredPosition = {-20, 20};
}

}  // namespace game
