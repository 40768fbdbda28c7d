// components.cpp: button clicks and audio sources.
#include "engine/components.h"

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/screen.h"

namespace engine {

void Button::Click()
{
    Screen& screen = GetScreen();
    // An empty target means the button's own object; a name is looked up in the screen.
    GameObject* receiver = target.empty() ? &Object() : screen.Find(target);
    if (!receiver) {
        screen.GetEngine().GetLog().Line("Button " + Object().name + ": no object " + target);
        return;
    }
    if (!InvokeOperation(*receiver, operation, argument))
        screen.GetEngine().GetLog().Line("Button " + Object().name + ": no operation " + operation + " on " + target);
}

// A looping voice would go on forever without its source, while a one-time clip may play out. The
// owner and its screen must still exist here, since Stop reaches the audio device through them.
AudioSource::~AudioSource()
{
    if (voice && loop) Stop();
}

void AudioSource::Play()
{
    AudioDevice& audio = GetScreen().GetEngine().Audio();
    // The old voice goes first: once its number is overwritten, nothing here could stop it.
    if (voice) audio.Stop(voice);
    voice = clip ? audio.Play(clip, loop, volume) : 0;
}

void AudioSource::Stop()
{
    if (voice) GetScreen().GetEngine().Audio().Stop(voice);
    voice = 0;
}

bool AudioSource::IsPlaying() const { return voice && GetScreen().GetEngine().Audio().IsPlaying(voice); }

void AudioSource::PlayOneShot(const SoundClip& sound)
{
    // The voice number is dropped, so a later Play or Stop leaves this sound alone.
    if (sound) GetScreen().GetEngine().Audio().Play(sound, false, volume);
}

}  // namespace engine
