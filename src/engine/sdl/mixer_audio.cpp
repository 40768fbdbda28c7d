// mixer_audio.cpp: voices by id, each knowing its channel, so an old voice never stops a newer sound
// that took its channel; files read on worker threads, collected once a frame; the mix rendered on
// SDL's audio thread.
#include "engine/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/std_compat.h"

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

// SDL sets up its sample converters on first use, with no lock. Left to the decoding threads, that
// first use races with the others' and the audio thread's; one conversion on the main thread settles it.
void PrepareConverters()
{
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16, 1, 22050, kMixFormat, kMixChannels, kMixRate);
    if (SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16, 1, 22050, kMixFormat, kMixChannels, kMixRate))
        SDL_FreeAudioStream(stream);
}

/// Holds the audio thread off the channels while the main thread changes them.
class DeviceLock {
public:
    // No device yet (it opens later): there is no audio thread to hold off.
    explicit DeviceLock(SDL_AudioDeviceID device) : device(device)
    {
        if (device != 0) SDL_LockAudioDevice(device);
    }
    ~DeviceLock()
    {
        if (device != 0) SDL_UnlockAudioDevice(device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device;
};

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

void MixerAudio::OpenLater(Log& logTo)
{
    log = &logTo;
    if (open) return;
    PrepareConverters();  // before any decoding starts
    opening = true;
}

bool MixerAudio::Open(Log& logTo)
{
    log = &logTo;
    if (open) return true;
    const bool wasOpening = std::exchange(opening, false);
    // Sounds that waited for a device that never came: silent, as if asked for with none.
    const auto silence = [this] {
        voices.clear();
        compat::ranges::fill(channelVoice, 0);
        for (int channel = 0; channel < mix.Size(); ++channel) mix.Halt(channel);
    };
    if (!alsa) alsa = QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log->Line(std::string("Sound off: no audio device (") + SDL_GetError() + ")");
        silence();
        return false;
    }
    if (!wasOpening) PrepareConverters();
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = kMixFormat;
    wanted.channels = kMixChannels;
    wanted.samples = 1024;
    wanted.callback = &MixerAudio::Render;
    wanted.userdata = this;
    // No changes allowed: SDL converts for the device when it differs, and the mix keeps one format.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        log->Line(std::string("Sound off: no audio device (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        silence();
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    open = true;
    return true;
}

MixerAudio::~MixerAudio()
{
    if (open) {
        loading.clear();               // waits for decoding still going on
        SDL_CloseAudioDevice(device);  // waits for the audio thread
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
#if defined(__linux__) && !defined(__ANDROID__)
    if (alsa) dlclose(alsa);
#endif
}

float MixerAudio::GainOf(float volume) { return (volume > 0 ? std::min(volume, 1.0f) : 0.0f) * kMasterVolume; }

void SDLCALL MixerAudio::Render(void* self, Uint8* stream, int bytes)
{
    static_cast<MixerAudio*>(self)->mix.Render(reinterpret_cast<Sint16*>(stream), bytes / kMixFrameBytes);
}

void MixerAudio::Load(const std::string& file)
{
    if (sounds.contains(file) || loading.contains(file)) return;
    // No frame waits for a sound (it starts once read), so its reading gives way to the frames' work.
    loading.emplace(file, SdlTask<ReadSound>([file] { return ReadSoundFile(file); }, WorkPriority::Background));
}

bool MixerAudio::Start(int id, Voice& voice, const std::shared_ptr<const SoundFile>& sound)
{
    std::unique_ptr<OggStream> stream;
    if (sound->Streamed()) {
        std::string error;  // the file opened when it was read: only memory can fail it now
        stream = OggStream::Open(sound, error);
        if (!stream) return false;
    }
    int channel = -1;
    {
        const DeviceLock lock(device);
        channel = mix.FirstIdle();
        if (channel >= 0) mix.Start(channel, sound, std::move(stream), GainOf(voice.volume), voice.loop);
    }
    if (channel < 0) return false;
    voices.erase(channelVoice[static_cast<std::size_t>(channel)]);  // the sound it played has ended
    channelVoice[static_cast<std::size_t>(channel)] = id;
    voice.channel = channel;
    return true;
}

int MixerAudio::Play(const SoundClip& clip, bool loop, float volume)
{
    if (!(open || opening) || !clip) return 0;
    const auto decoded = sounds.find(clip.file);
    if (decoded != sounds.end() && !decoded->second) return 0;
    const int id = nextVoice++;
    Voice& voice = voices[id];
    voice = {-1, clip.file, loop, volume};
    if (decoded == sounds.end()) {
        Load(clip.file);
        return id;
    }
    if (Start(id, voice, decoded->second)) return id;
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
        ReadSound read = it->second.Take();
        if (!read.sound) log->Line("Sound cannot be read: " + it->first + " (" + read.error + ")");
        sounds[it->first] = std::move(read.sound);
        it = loading.erase(it);
    }
    std::vector<int> ended;  // channels whose sounds have ended: their decoders and samples are let go
    for (auto it = voices.begin(); it != voices.end();) {
        auto& [id, voice] = *it;
        bool keep = true;
        if (voice.channel < 0) {
            if (const auto sound = sounds.find(voice.file); sound != sounds.end())
                keep = sound->second && Start(id, voice, sound->second);
        } else {
            const auto channel = static_cast<std::size_t>(voice.channel);
            keep = channelVoice[channel] == id && mix.Playing(voice.channel);
            if (!keep && channelVoice[channel] == id) {
                channelVoice[channel] = 0;
                ended.push_back(voice.channel);
            }
        }
        it = keep ? std::next(it) : voices.erase(it);
    }
    if (ended.empty()) return;
    const DeviceLock lock(device);
    for (const int channel : ended)
        if (!mix.Playing(channel)) mix.Halt(channel);
}

void MixerAudio::Stop(int id)
{
    const auto it = voices.find(id);
    if (it == voices.end()) return;
    if (const int channel = it->second.channel; channel >= 0 && channelVoice[static_cast<std::size_t>(channel)] == id) {
        {
            const DeviceLock lock(device);
            mix.Halt(channel);
        }
        channelVoice[static_cast<std::size_t>(channel)] = 0;
    }
    voices.erase(it);
}

bool MixerAudio::IsPlaying(int id) const
{
    const auto it = voices.find(id);
    if (it == voices.end()) return false;
    const int channel = it->second.channel;
    return channel < 0 || (channelVoice[static_cast<std::size_t>(channel)] == id && mix.Playing(channel));
}

int MixerAudio::ChannelsPlaying() const
{
    int playing = 0;
    for (int channel = 0; channel < mix.Size(); ++channel) playing += mix.Playing(channel);
    return playing;
}

void MixerAudio::ReadAhead(const std::vector<std::string>& files)
{
    if (!open && !opening) return;
    std::set<std::string> keep(files.begin(), files.end());
    for (const auto& [id, voice] : voices) keep.insert(voice.file);
    std::erase_if(sounds, [&keep](const auto& entry) { return !keep.contains(entry.first); });
    for (const std::string& file : files) Load(file);
}

void MixerAudio::FinishLoading()
{
    for (auto& [file, task] : loading)
        while (!task.Ready()) SDL_Delay(1);
    Pump();
}

}  // namespace engine::sdl
