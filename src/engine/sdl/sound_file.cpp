// sound_file.cpp: WAV through SDL_LoadWAV and an SDL audio stream; Ogg Vorbis through libvorbisfile
// reading from the file's bytes in memory, so the audio thread never waits on the disk.
#include "engine/sdl/sound_file.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine::sdl {

namespace {

/// Bigger files are refused: no sound of the game comes near it, and a wrong file should not fill memory.
constexpr Sint64 kMaxFileBytes = 64 << 20;
/// Longer WAVs are refused: decoded whole, ten minutes already take 100 MiB (long sounds are Ogg).
constexpr double kMaxWavSeconds = 600;

bool ReadWhole(const std::string& file, std::string& bytes, std::string& error)
{
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");  // on a phone, also a packaged file
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    const Sint64 size = SDL_RWsize(rw);
    if (size < 0 || size > kMaxFileBytes) {
        error = size < 0 ? std::string(SDL_GetError()) : "larger than 64 MiB";
        SDL_RWclose(rw);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    const std::size_t got = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    if (got != bytes.size()) {
        error = "cannot read it whole";
        return false;
    }
    return true;
}

std::string VorbisError(int code)
{
    switch (code) {
    case OV_ENOTVORBIS: return "not Ogg Vorbis";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EVERSION: return "unknown Vorbis version";
    case OV_EREAD: return "read error";
    default: return "Ogg Vorbis error " + std::to_string(code);
    }
}

struct WavFree {
    void operator()(Uint8* data) const { SDL_FreeWAV(data); }
};
struct StreamFree {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};
using ConverterHandle = std::unique_ptr<SDL_AudioStream, StreamFree>;

ReadSound DecodeWav(const std::string& bytes)
{
    ReadSound read;
    SDL_AudioSpec wavFormat{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &raw, &length)) {
        read.error = SDL_GetError();
        return read;
    }
    const std::unique_ptr<Uint8, WavFree> data(raw);
    const int frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
    if (frameBytes > 0) length -= length % static_cast<Uint32>(frameBytes);
    if (frameBytes <= 0 || wavFormat.freq <= 0 ||
        length / static_cast<double>(frameBytes) / wavFormat.freq > kMaxWavSeconds) {
        read.error = "longer than ten minutes, or no sound at all";
        return read;
    }
    // Converted whole at once: exact to the frame (an audio stream drops its last frames at a flush).
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, kMixFormat, kMixChannels,
                          kMixRate) < 0) {
        read.error = SDL_GetError();
        return read;
    }
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), data.get(), length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        read.error = SDL_GetError();
        return read;
    }
    const int converted = cvt.needed ? cvt.len_cvt : cvt.len;
    auto sound = std::make_shared<SoundFile>();
    sound->samples.resize(static_cast<std::size_t>(converted / kMixFrameBytes) * kMixChannels);
    std::memcpy(sound->samples.data(), buffer.data(), sound->samples.size() * sizeof(Sint16));
    read.sound = std::move(sound);
    return read;
}

}  // namespace

struct OggStream::Decoder {
    std::shared_ptr<const SoundFile> sound;
    std::size_t at = 0;  // read position in the file's bytes
    OggVorbis_File file{};
    bool opened = false;
    ConverterHandle convert;
    int link = -1;  // the chained stream last decoded from; each must have the first one's format
    int channels = 0;
    long rate = 0;
    bool decodedSinceStart = false;  // so an empty looping sound ends instead of starting over for ever
    Sint64 framesIn = 0;             // decoded into the converter
    Sint64 framesOut = 0;            // taken from it
    Sint64 framesAtEnd = -1;         // what the decoded frames come to in the mix's rate, once ended

    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder()
    {
        if (opened) ov_clear(&file);
    }

    static std::size_t Read(void* to, std::size_t size, std::size_t count, void* from)
    {
        auto& d = *static_cast<Decoder*>(from);
        const std::string& bytes = d.sound->ogg;
        if (size == 0) return 0;
        const std::size_t whole = std::min(count, (bytes.size() - d.at) / size);
        std::memcpy(to, bytes.data() + d.at, whole * size);
        d.at += whole * size;
        return whole;
    }
    static int Seek(void* from, ogg_int64_t offset, int whence)
    {
        auto& d = *static_cast<Decoder*>(from);
        const auto size = static_cast<ogg_int64_t>(d.sound->ogg.size());
        const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(d.at) : size;
        const ogg_int64_t to = base + offset;
        if (to < 0 || to > size) return -1;
        d.at = static_cast<std::size_t>(to);
        return 0;
    }
    static long Tell(void* from) { return static_cast<long>(static_cast<Decoder*>(from)->at); }
};

std::unique_ptr<OggStream> OggStream::Open(std::shared_ptr<const SoundFile> sound, std::string& error)
{
    auto decoder = std::make_unique<Decoder>();
    decoder->sound = std::move(sound);
    const ov_callbacks callbacks{&Decoder::Read, &Decoder::Seek, nullptr, &Decoder::Tell};
    // On failure libvorbisfile clears the file itself.
    if (const int code = ov_open_callbacks(decoder.get(), &decoder->file, nullptr, 0, callbacks); code != 0) {
        error = VorbisError(code);
        return nullptr;
    }
    decoder->opened = true;
    const vorbis_info* info = ov_info(&decoder->file, -1);
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > 384000) {
        error = "no sound in the Vorbis stream";
        return nullptr;
    }
    decoder->channels = info->channels;
    decoder->rate = info->rate;
    decoder->convert.reset(SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                              static_cast<int>(info->rate), kMixFormat, kMixChannels, kMixRate));
    if (!decoder->convert) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<OggStream>(new OggStream(std::move(decoder)));
}

OggStream::OggStream(std::unique_ptr<Decoder> d) : decoder(std::move(d)) {}

OggStream::~OggStream() = default;

bool OggStream::DecodeMore(bool loop)
{
    Decoder& d = *decoder;
    char piece[4096];
    for (;;) {
        int link = 0;
        const long got = ov_read(&d.file, piece, sizeof piece, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &link);
        if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (got > 0) {
            if (link != d.link) {
                const vorbis_info* info = ov_info(&d.file, link);
                if (!info || info->channels != d.channels || info->rate != d.rate) return false;
                d.link = link;
            }
            d.decodedSinceStart = true;
            d.framesIn += got / (2 * d.channels);
            return SDL_AudioStreamPut(d.convert.get(), piece, static_cast<int>(got)) == 0;
        }
        if (got == 0 && loop && d.decodedSinceStart && ov_pcm_seek(&d.file, 0) == 0) {
            d.decodedSinceStart = false;  // the converter goes on across the seam: no click
            continue;
        }
        return false;
    }
}

int OggStream::Read(Sint16* out, int frames, bool loop)
{
    const int want = frames * kMixFrameBytes;
    Decoder& d = *decoder;
    while (!ended && SDL_AudioStreamAvailable(d.convert.get()) < want) {
        if (!DecodeMore(loop)) {
            // The converter drops its last frames at a flush: silence after the end carries them out,
            // and the count of frames the sound comes to cuts the silence off again.
            ended = true;
            static const Sint16 kSilence[4096] = {};
            for (int channel = 0; channel < d.channels; ++channel)
                SDL_AudioStreamPut(d.convert.get(), kSilence, sizeof kSilence);  // 4096 frames in all
            SDL_AudioStreamFlush(d.convert.get());
            d.framesAtEnd = (d.framesIn * kMixRate + d.rate / 2) / d.rate;
        }
    }
    const Sint64 left = ended ? std::max<Sint64>(d.framesAtEnd - d.framesOut, 0) : frames;
    const int got =
        SDL_AudioStreamGet(d.convert.get(), out, static_cast<int>(std::min<Sint64>(frames, left)) * kMixFrameBytes);
    if (got <= 0) return 0;
    d.framesOut += got / kMixFrameBytes;
    return got / kMixFrameBytes;
}

ReadSound ReadSoundFile(const std::string& file)
{
    ReadSound read;
    std::string bytes;
    if (!ReadWhole(file, bytes, read.error)) return read;
    if (!bytes.starts_with("OggS")) return DecodeWav(bytes);
    auto sound = std::make_shared<SoundFile>();
    sound->ogg = std::move(bytes);
    if (OggStream::Open(sound, read.error)) read.sound = std::move(sound);
    return read;
}

}  // namespace engine::sdl
