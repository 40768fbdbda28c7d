// screen_music.h: a screen's music plays when the sound switch is on and is stopped otherwise.
#pragma once

#include "engine/components.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/settings_keys.h"

namespace game {

/// Plays or stops the music on `holder` (the object carrying the screen's music) by "PlaySounds";
/// a missing object or one without an audio source is left alone.
inline void SwitchMusic(engine::GameObject* holder, const engine::Settings& settings)
{
    auto* music = holder ? holder->Get<engine::AudioSource>() : nullptr;
    if (!music) return;
    if (SoundOn(settings))
        music->Play();
    else
        music->Stop();
}

}  // namespace game
