// picture_reader.cpp: PNG decoding with libpng straight into the drawn format, the opaque check, and
// the workers of a read-ahead.
#include "engine/sdl/picture_reader.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <thread>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/skeleton.h"

namespace engine::sdl {

namespace {

constexpr unsigned kMaxWorkers = 4;

// Whether every pixel of a 32-bit surface with an alpha channel is fully opaque; false for any other.
bool IsOpaque(SDL_Surface& surface)
{
    const SDL_PixelFormat& format = *surface.format;
    if (format.BytesPerPixel != 4 || format.Amask == 0) return false;
    if (SDL_LockSurface(&surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface.h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w; ++x)
            if ((row[x] & format.Amask) != format.Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(&surface);
    return opaque;
}

// A PNG, decoded once by libpng into SDL's ARGB8888 (with every alpha 255, the same bytes are its
// RGB888), the formats the renderers take as they are.
Picture ReadPng(const std::vector<unsigned char>& bytes)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        picture.error = image.message;
        return picture;
    }
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;  // an alpha channel or tRNS
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                         static_cast<int>(image.height), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        png_image_free(&image);
        picture.error = SDL_GetError();
        return picture;
    }
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        picture.error = image.message;
        return picture;
    }
    picture.opaque = !hasAlpha || IsOpaque(*surface);
    picture.surface = std::move(surface);
    return picture;
}

bool IsPng(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

// The whole file through SDL_RWops (a phone's packaged files too); false with SDL's reason on failure.
bool ReadWhole(const std::string& file, std::vector<unsigned char>& bytes, std::string& error)
{
    std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> rw(SDL_RWFromFile(file.c_str(), "rb"), SDL_RWclose);
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    unsigned char chunk[64 * 1024];
    for (std::size_t n; (n = SDL_RWread(rw.get(), chunk, 1, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    return true;
}

}  // namespace

Picture ReadPicture(const std::string& file)
{
    std::vector<unsigned char> bytes;
    std::string error;
    if (!ReadWhole(file, bytes, error)) return {nullptr, false, error};
    if (!IsPng(bytes)) return {nullptr, false, "not a PNG file"};
    return ReadPng(bytes);
}

std::vector<std::string> PicturesOf(const Screen& screen, Resources& resources)
{
    std::set<std::string> files;
    std::set<std::string> attachments;
    for (const GameObject* object : screen.Objects()) {
        for (const Image* image : object->GetAll<Image>())
            if (image->sprite) files.insert(image->sprite.file);
        for (const Skeleton* skeleton : object->GetAll<Skeleton>()) {
            const SkeletonData* data = skeleton->Data();
            if (!data) continue;
            const auto addSkin = [&attachments](const SkeletonData::Skin& skin) {
                for (const auto& [slot, byName] : skin)
                    for (const auto& [name, attachment] : byName) attachments.insert(attachment.image);
            };
            addSkin(data->defaultSkin);
            for (const auto& [name, skin] : data->skins) addSkin(skin);
        }
    }
    for (const std::string& name : attachments)
        if (const Sprite sprite = resources.LoadImage(name)) files.insert(sprite.file);
    return {files.begin(), files.end()};
}

void PictureReader::Start(const std::vector<std::string>& files)
{
    if (files.empty()) return;
    const unsigned workers =
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, std::min<unsigned>(kMaxWorkers, files.size()));
    std::vector<std::vector<std::string>> shares(workers);
    for (std::size_t i = 0; i < files.size(); ++i) shares[i % workers].push_back(files[i]);
    for (auto& share : shares)
        reading.emplace_back([share = std::move(share)] {
            Batch batch;
            for (const std::string& file : share) batch.emplace_back(file, ReadPicture(file));
            return batch;
        });
}

bool PictureReader::Ready() const
{
    return std::ranges::all_of(reading, [](const SdlTask<Batch>& batch) { return batch.Ready(); });
}

PictureReader::Batch PictureReader::TakeAll()
{
    Batch all;
    for (auto& batch : reading)
        for (auto& entry : batch.Take()) all.push_back(std::move(entry));
    reading.clear();
    return all;
}

}  // namespace engine::sdl
