// sound_file.h: sounds made ready for the mix: a WAV decoded once into the mix's format; an Ogg Vorbis
// file kept as its bytes and decoded a little at a time while it plays, so music never sits decoded.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {

/// The mix's format: what the audio device is opened with and what WAV sounds are kept in.
inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;
inline constexpr SDL_AudioFormat kMixFormat = AUDIO_S16SYS;
inline constexpr int kMixFrameBytes = kMixChannels * 2;

/// A sound ready to play: its samples (a WAV), or its Ogg Vorbis file's bytes, checked once.
struct SoundFile {
    std::vector<Sint16> samples;  // interleaved, in the mix's format
    std::string ogg;
    bool Streamed() const { return !ogg.empty(); }
    std::size_t Frames() const { return samples.size() / kMixChannels; }
};

struct ReadSound {
    std::shared_ptr<const SoundFile> sound;  // null when the file cannot be played
    std::string error;
};

/// Reads `file` whole: a WAV (anything SDL_LoadWAV reads) is decoded, an Ogg Vorbis file is opened once
/// to check it and kept as it is. Told apart by their first bytes, not by the name. Any thread.
ReadSound ReadSoundFile(const std::string& file);

/// One playing of an Ogg Vorbis sound: decodes from the file's bytes as the mix asks, into its format.
class OggStream {
public:
    /// Null, with `error` set, when the bytes are no Ogg Vorbis.
    static std::unique_ptr<OggStream> Open(std::shared_ptr<const SoundFile> sound, std::string& error);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    /// Writes up to `frames` frames into `out`. A looping sound starts over at its end and fills `out`;
    /// a sound that does not loop (or whose file turns out faulty) writes fewer at its end, then none.
    int Read(Sint16* out, int frames, bool loop);

private:
    struct Decoder;
    explicit OggStream(std::unique_ptr<Decoder> decoder);
    /// Decodes one piece into the converter; false at the end of the sound (or at a fault).
    bool DecodeMore(bool loop);

    std::unique_ptr<Decoder> decoder;
    bool ended = false;
};

}  // namespace engine::sdl
