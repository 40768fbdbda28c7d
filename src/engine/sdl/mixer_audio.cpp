// mixer_audio.cpp: voices are a channel and that channel's play count, so a stale voice never stops
// a newer sound that took its channel.
#include "engine/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine::sdl {

namespace {

constexpr int kVoiceStride = 64;  // more than kChannels
static_assert(kVoiceStride > MixerAudio::kChannels);

}  // namespace

bool MixerAudio::Open(Log& logTo)
{
    log = &logTo;
    if (open) return true;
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
    plays.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    open = true;
    return true;
}

MixerAudio::~MixerAudio()
{
    if (!open) return;
    Mix_HaltChannel(-1);
    chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::Chunk(const std::string& file)
{
    if (const auto it = chunks.find(file); it != chunks.end()) return it->second.get();
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    ChunkHandle& chunk = chunks[file];
    chunk.reset(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!chunk) log->Line("Sound cannot be read: " + file + " (" + Mix_GetError() + ")");
    return chunk.get();
}

int MixerAudio::Play(const SoundClip& clip, bool loop, float volume)
{
    if (!open || !clip) return 0;
    Mix_Chunk* chunk = Chunk(clip.file);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(plays.size())) return 0;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const int count = ++plays[static_cast<std::size_t>(channel)];
    return count * kVoiceStride + channel + 1;
}

int MixerAudio::ChannelOf(int voice) const
{
    if (!open || voice <= 0) return -1;
    const int channel = (voice - 1) % kVoiceStride;
    const int count = (voice - 1) / kVoiceStride;
    if (channel >= static_cast<int>(plays.size()) || plays[static_cast<std::size_t>(channel)] != count) return -1;
    return channel;
}

void MixerAudio::Stop(int voice)
{
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
}

bool MixerAudio::IsPlaying(int voice) const
{
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine::sdl
