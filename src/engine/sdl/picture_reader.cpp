// picture_reader.cpp: PNG decoding with libpng straight into the drawn format, the opaque check, and
// the workers of a read-ahead.
#include "engine/sdl/picture_reader.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <thread>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/sdl/picture_shrink.h"
#include "engine/skeleton.h"
#include "engine/std_compat.h"

namespace engine::sdl {

namespace {

constexpr unsigned kMaxWorkers = 4;
// Room above a skeleton's largest drawn size for what scripts do to its object (the samurai's flinch
// squashes him 5% wider), so a part is not read again whole when it happens.
constexpr float kDrawnHeadroom = 1.1f;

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

Picture ReadPicture(const std::string& file, float width, float height)
{
    std::vector<unsigned char> bytes;
    std::string error;
    if (!ReadWhole(file, bytes, error)) return {nullptr, false, 0, 0, error};
    if (!IsPng(bytes)) return {nullptr, false, 0, 0, "not a PNG file"};
    Picture picture = ReadPng(bytes);
    if (!picture.surface) return picture;
    picture.fileWidth = picture.surface->w;
    picture.fileHeight = picture.surface->h;
    // Whole pixels enough for the drawn size; worth it only when much smaller than the file.
    const auto pixels = [](float drawn, int side) {
        return drawn > 0 && drawn < static_cast<float>(side) ? std::max(1, static_cast<int>(std::ceil(drawn))) : side;
    };
    const int w = pixels(width, picture.fileWidth), h = pixels(height, picture.fileHeight);
    if (4LL * w * h <= 3LL * picture.fileWidth * picture.fileHeight)
        if (SurfaceHandle shrunk = ShrinkPicture(*picture.surface, w, h)) picture.surface = std::move(shrunk);
    return picture;
}

namespace {

// The most each bone stretches its attachments in any pose: its own largest scale (the setup's times the
// largest an animation gives it, at least 1 for the poses no animation moves) times its parent's.
std::vector<float> LargestBoneScales(const SkeletonData& data)
{
    std::vector<float> animated(data.bones.size(), 1.0f);
    for (const auto& [name, animation] : data.animations)
        for (const SkeletonData::BoneTimeline& timeline : animation.bones)
            if (timeline.kind == SkeletonData::BoneTimeline::Kind::Scale && timeline.bone >= 0 &&
                static_cast<std::size_t>(timeline.bone) < animated.size())
                for (const SkeletonData::Key& key : timeline.keys)
                    animated[static_cast<std::size_t>(timeline.bone)] =
                        std::max({animated[static_cast<std::size_t>(timeline.bone)], std::abs(key.a), std::abs(key.b)});
    std::vector<float> largest(data.bones.size(), 1.0f);
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
        const SkeletonData::Bone& bone = data.bones[i];
        const float parent = bone.parent >= 0 && static_cast<std::size_t>(bone.parent) < i
                                 ? largest[static_cast<std::size_t>(bone.parent)]
                                 : 1.0f;
        largest[i] = std::max(std::abs(bone.scaleX), std::abs(bone.scaleY)) * animated[i] * parent;
    }
    return largest;
}

// The most a matrix stretches any direction (its largest singular value).
float LargestStretch(const Affine& m)
{
    const float sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d, det = m.a * m.d - m.b * m.c;
    return std::sqrt((sum + std::sqrt(std::max(0.0f, sum * sum - 4 * det * det))) / 2);
}

}  // namespace

std::vector<PictureRequest> PicturesOf(const Screen& screen, Resources& resources, float pixelsPerUnit)
{
    std::map<std::string, PictureRequest> files;
    std::map<std::string, PictureRequest> attachments;  // by image name
    const auto add = [](std::map<std::string, PictureRequest>& to, const std::string& key, float w, float h) {
        auto [it, added] = to.try_emplace(key, PictureRequest{key, w, h});
        PictureRequest& kept = it->second;
        if (added) return;
        // Any use not known in size keeps the picture whole.
        const bool whole = kept.width <= 0 || w <= 0;
        kept.width = whole ? 0 : std::max(kept.width, w);
        kept.height = whole ? 0 : std::max(kept.height, h);
    };
    for (const GameObject* object : screen.Objects()) {
        for (const Image* image : object->GetAll<Image>())
            if (image->sprite) add(files, image->sprite.file, 0, 0);
        for (const Skeleton* skeleton : object->GetAll<Skeleton>()) {
            const SkeletonData* data = skeleton->Data();
            if (!data) continue;
            const std::vector<float> bones = LargestBoneScales(*data);
            const float stretch =
                pixelsPerUnit > 0 ? LargestStretch(object->CanvasMatrix()) * pixelsPerUnit * kDrawnHeadroom : 0;
            const auto addSkin = [&](const SkeletonData::Skin* skin) {
                if (!skin) return;
                for (const auto& [slot, byName] : *skin) {
                    const bool known = slot >= 0 && static_cast<std::size_t>(slot) < data->slots.size();
                    const std::size_t bone =
                        known ? static_cast<std::size_t>(data->slots[static_cast<std::size_t>(slot)].bone) : 0;
                    const float scale =
                        known && bone < bones.size() && std::isfinite(stretch) ? bones[bone] * stretch : 0;
                    for (const auto& [name, attachment] : byName)
                        add(attachments, attachment.image, attachment.width * scale, attachment.height * scale);
                }
            };
            addSkin(&data->defaultSkin);
            addSkin(data->FindSkin(skeleton->SkinName()));
            if (const auto& ahead = skeleton->SkinsAhead()) {
                for (const std::string& name : *ahead) addSkin(data->FindSkin(name));
            } else {
                for (const auto& [name, skin] : data->skins) addSkin(&skin);
            }
        }
    }
    for (const auto& [name, request] : attachments)
        if (const Sprite sprite = resources.LoadImage(name)) add(files, sprite.file, request.width, request.height);
    std::vector<PictureRequest> requests;
    for (auto& [file, request] : files) requests.push_back(std::move(request));
    return requests;
}

void PictureReader::Start(const std::vector<PictureRequest>& pictures)
{
    if (pictures.empty()) return;
    const unsigned workers =
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, std::min<unsigned>(kMaxWorkers, pictures.size()));
    std::vector<std::vector<PictureRequest>> shares(workers);
    for (std::size_t i = 0; i < pictures.size(); ++i) shares[i % workers].push_back(pictures[i]);
    for (auto& share : shares)
        reading.emplace_back([share = std::move(share)] {
            Batch batch;
            for (const PictureRequest& picture : share)
                batch.emplace_back(picture.file, ReadPicture(picture.file, picture.width, picture.height));
            return batch;
        });
}

bool PictureReader::Ready() const
{
    return compat::ranges::all_of(reading, [](const SdlTask<Batch>& batch) { return batch.Ready(); });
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
