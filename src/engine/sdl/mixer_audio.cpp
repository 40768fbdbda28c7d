// mixer_audio.cpp: voices by id, each knowing its channel, so an old voice never stops a newer sound
// that took its channel; decoding on worker threads, collected once a frame.
#include "engine/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <set>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/sdl/mix_limiter.h"

namespace engine::sdl {

std::vector<std::string> SoundsOf(const Screen& screen)
{
    std::set<std::string> files;
    for (const GameObject* object : screen.Objects())
        for (const AudioSource* source : object->GetAll<AudioSource>())
            if (source->clip) files.insert(source->clip.file);
    return {files.begin(), files.end()};
}

namespace {

// SDL sets up its sample converters on first use. Left to the decoding threads, that first use races
// with the rest of start-up, and now and then leaves SDL_mixer's Ogg decoder refusing every file for
// the whole run ("Unrecognized audio format"). One conversion on the main thread settles it first.
void PrepareConverters()
{
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16, 1, 22050, MIX_DEFAULT_FORMAT, 2, 44100);
    if (SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16, 1, 22050, MIX_DEFAULT_FORMAT, 2, 44100))
        SDL_FreeAudioStream(stream);
}

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA prints its own lines to stderr when there is no sound card, before SDL tells us; the game says
// it once, in its log. SDL opens libasound itself, so its handler is set through the same library.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void* QuietenAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return nullptr;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto* setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&QuietAlsa);
    return alsa;
}
#else
void* QuietenAlsa() { return nullptr; }
#endif

}  // namespace

bool MixerAudio::Open(Log& logTo)
{
    log = &logTo;
    if (open) return true;
    if (!alsa) alsa = QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log->Line(std::string("Sound off: no audio device (") + SDL_GetError() + ")");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log->Line(std::string("Sound off: no audio device (") + Mix_GetError() + ")");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    channelVoice.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    // Headroom for sounds that play together, and a soft limit on what is left: the mix stays below
    // full scale instead of clipping.
    Mix_MasterVolume(static_cast<int>(std::lround(kMasterVolume * MIX_MAX_VOLUME)));
    int frequency = 0, channels = 0;
    Mix_QuerySpec(&frequency, &mixFormat, &channels);
    Mix_SetPostMix(&LimitMix, &mixFormat);
    PrepareConverters();
    open = true;
    return true;
}

MixerAudio::~MixerAudio()
{
    if (open) {
        loading.clear();  // waits for decoding still going on
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        chunks.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
#if defined(__linux__) && !defined(__ANDROID__)
    if (alsa) dlclose(alsa);
#endif
}

void MixerAudio::Load(const std::string& file)
{
    if (chunks.contains(file) || loading.contains(file)) return;
    loading.emplace(file, SdlTask<Decoded>([file] {
                        Decoded decoded;
                        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
                        decoded.chunk.reset(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
                        if (!decoded.chunk) decoded.error = Mix_GetError();
                        return decoded;
                    }));
}

bool MixerAudio::Start(int id, Voice& voice, Mix_Chunk& chunk)
{
    const int channel = Mix_PlayChannel(-1, &chunk, voice.loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelVoice.size())) return false;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(voice.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    voices.erase(channelVoice[static_cast<std::size_t>(channel)]);  // the sound it played has ended
    channelVoice[static_cast<std::size_t>(channel)] = id;
    voice.channel = channel;
    return true;
}

int MixerAudio::Play(const SoundClip& clip, bool loop, float volume)
{
    if (!open || !clip) return 0;
    const auto decoded = chunks.find(clip.file);
    if (decoded != chunks.end() && !decoded->second) return 0;
    const int id = nextVoice++;
    Voice& voice = voices[id];
    voice = {-1, clip.file, loop, volume};
    if (decoded == chunks.end()) {
        Load(clip.file);
        return id;
    }
    if (Start(id, voice, *decoded->second)) return id;
    voices.erase(id);
    return 0;
}

void MixerAudio::Pump()
{
    for (auto it = loading.begin(); it != loading.end();) {
        if (!it->second.Ready()) {
            ++it;
            continue;
        }
        Decoded decoded = it->second.Take();
        if (!decoded.chunk) log->Line("Sound cannot be read: " + it->first + " (" + decoded.error + ")");
        chunks[it->first] = std::move(decoded.chunk);
        it = loading.erase(it);
    }
    for (auto it = voices.begin(); it != voices.end();) {
        auto& [id, voice] = *it;
        bool keep = true;
        if (voice.channel < 0) {
            if (const auto chunk = chunks.find(voice.file); chunk != chunks.end())
                keep = chunk->second && Start(id, voice, *chunk->second);
        } else {
            const auto channel = static_cast<std::size_t>(voice.channel);
            keep = channelVoice[channel] == id && Mix_Playing(voice.channel);
            if (!keep && channelVoice[channel] == id) channelVoice[channel] = 0;
        }
        it = keep ? std::next(it) : voices.erase(it);
    }
}

void MixerAudio::Stop(int id)
{
    const auto it = voices.find(id);
    if (it == voices.end()) return;
    if (const int channel = it->second.channel; channel >= 0 && channelVoice[static_cast<std::size_t>(channel)] == id) {
        Mix_HaltChannel(channel);
        channelVoice[static_cast<std::size_t>(channel)] = 0;
    }
    voices.erase(it);
}

bool MixerAudio::IsPlaying(int id) const
{
    const auto it = voices.find(id);
    if (it == voices.end()) return false;
    const int channel = it->second.channel;
    return channel < 0 || (channelVoice[static_cast<std::size_t>(channel)] == id && Mix_Playing(channel) != 0);
}

void MixerAudio::ReadAhead(const std::vector<std::string>& files)
{
    if (!open) return;
    std::set<std::string> keep(files.begin(), files.end());
    for (const auto& [id, voice] : voices) keep.insert(voice.file);
    std::erase_if(chunks, [&keep](const auto& entry) { return !keep.contains(entry.first); });
    for (const std::string& file : files) Load(file);
}

void MixerAudio::FinishLoading()
{
    for (auto& [file, task] : loading)
        while (!task.Ready()) SDL_Delay(1);
    Pump();
}

}  // namespace engine::sdl
