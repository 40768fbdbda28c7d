// picture_reader.cpp: decoding with SDL2_image, the opaque check, and the workers of a read-ahead.
#include "engine/sdl/picture_reader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <thread>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/skeleton.h"

namespace engine::sdl {

namespace {

constexpr unsigned kMaxWorkers = 4;

bool IsOpaque(SDL_Surface& argb)
{
    if (SDL_LockSurface(&argb) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < argb.h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb.pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * argb.pitch);
        for (int x = 0; x < argb.w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(&argb);
    return opaque;
}

}  // namespace

Picture ReadPicture(const std::string& file)
{
    Picture picture;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    SurfaceHandle decoded(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (decoded) {
        // 32-bit formats that every SDL renderer takes as they are, so the main thread converts
        // nothing; opaque pictures without alpha, which the software renderer copies row by row.
        const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(decoded->format->format) || SDL_HasColorKey(decoded.get());
        picture.surface.reset(
            SDL_ConvertSurfaceFormat(decoded.get(), hasAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888, 0));
        picture.opaque = picture.surface && (!hasAlpha || IsOpaque(*picture.surface));
        if (picture.opaque && hasAlpha)
            picture.surface.reset(SDL_ConvertSurfaceFormat(picture.surface.get(), SDL_PIXELFORMAT_RGB888, 0));
    }
    if (!picture.surface) picture.error = SDL_GetError();
    return picture;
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
    IMG_Init(IMG_INIT_PNG);  // once, here: loading the decoder is not safe on several threads at once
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

PictureReader::Batch PictureReader::TakeAll()
{
    Batch all;
    for (auto& batch : reading)
        for (auto& entry : batch.Take()) all.push_back(std::move(entry));
    reading.clear();
    return all;
}

}  // namespace engine::sdl
