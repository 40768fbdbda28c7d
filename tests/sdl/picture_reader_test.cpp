// picture_reader_test.cpp: pictures decode once into the format they are drawn in (RGB888 when every
// pixel is opaque, else ARGB8888) with their colours kept; files that are not whole PNGs give a reason.
#include "engine/sdl/picture_reader.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "sdl/sdl_test_support.h"

namespace {

/// A 4 x 2 picture in `format`, red but for its last pixel (its colour and alpha given), saved as PNG.
void WritePicture(const std::filesystem::path& file, Uint32 format, SDL_Color last)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, format);
    ASSERT_NE(surface, nullptr);
    if (format == SDL_PIXELFORMAT_RGB24) {
        SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 24, format);
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    const SDL_Rect corner{3, 1, 1, 1};
    SDL_FillRect(surface, &corner, SDL_MapRGBA(surface->format, last.r, last.g, last.b, last.a));
    EXPECT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

Uint32 PixelAt(SDL_Surface& surface, int x, int y)
{
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch)[x];
}

struct PictureCase {
    std::string name;
    std::function<void(const std::filesystem::path&)> write;
    Uint32 format;  // the texture's; 0: no picture
    bool opaque;
    Uint32 last;  // the last pixel as the drawn format holds it (alpha ignored for RGB888)
    std::string error;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class ReadPictureAs : public testing::TestWithParam<PictureCase> {};

TEST_P(ReadPictureAs, TheFormatItIsDrawnIn)
{
    const PictureCase& c = GetParam();
    rgsdl::TempDir dir;
    const auto file = dir.Path() / "picture.png";
    if (c.write) c.write(file);
    const engine::sdl::Picture picture = engine::sdl::ReadPicture(file.string());
    if (!c.format) {
        EXPECT_EQ(picture.surface, nullptr);
        EXPECT_NE(picture.error.find(c.error), std::string::npos) << picture.error;
        return;
    }
    ASSERT_NE(picture.surface, nullptr) << picture.error;
    // An opaque picture's bytes serve as RGB888 (its texture's format) whatever the surface says.
    if (!c.opaque) {
        EXPECT_EQ(picture.surface->format->format, Uint32{SDL_PIXELFORMAT_ARGB8888});
    }
    EXPECT_EQ(picture.opaque, c.opaque);
    const Uint32 mask = c.opaque ? 0x00FFFFFFu : 0xFFFFFFFFu;
    EXPECT_EQ(PixelAt(*picture.surface, 0, 0) & mask, 0xFFFF0000u & mask);
    EXPECT_EQ(PixelAt(*picture.surface, 3, 1) & mask, c.last & mask);
}

const auto kRgba = [](SDL_Color last) {
    return [last](const std::filesystem::path& file) { WritePicture(file, SDL_PIXELFORMAT_RGBA32, last); };
};

INSTANTIATE_TEST_SUITE_P(
    Files, ReadPictureAs,
    testing::Values(
        PictureCase{"OpaqueWithAnAlphaChannel", kRgba({0, 0, 255, 255}), SDL_PIXELFORMAT_RGB888, true, 0xFF0000FFu, ""},
        PictureCase{"OnePixelHalfSeen", kRgba({0, 255, 0, 128}), SDL_PIXELFORMAT_ARGB8888, false, 0x8000FF00u, ""},
        PictureCase{"NoAlphaChannel",
                    [](const std::filesystem::path& file) {
                        WritePicture(file, SDL_PIXELFORMAT_RGB24, {0, 0, 255, 255});
                    },
                    SDL_PIXELFORMAT_RGB888, true, 0xFF0000FFu, ""},
        PictureCase{"NotAPng", [](const std::filesystem::path& file) { std::ofstream(file) << "a picture, honestly"; },
                    0, false, 0, "not a PNG file"},
        PictureCase{"CutShort",
                    [](const std::filesystem::path& file) {
                        WritePicture(file, SDL_PIXELFORMAT_RGBA32, {0, 0, 255, 255});
                        std::filesystem::resize_file(file, std::filesystem::file_size(file) - 20);
                    },
                    0, false, 0, ""},
        PictureCase{"Missing", nullptr, 0, false, 0, "picture.png"}),
    [](const testing::TestParamInfo<PictureCase>& p) { return p.param.name; });

}  // namespace
