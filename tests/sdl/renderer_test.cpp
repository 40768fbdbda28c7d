// renderer_test.cpp: what the backend draws, read back from an offscreen 1920 x 1080 canvas: pictures
// at their anchored places, mirrored, turned and tinted, shapes, aligned texts, skeletons, and outputs
// of other shapes.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/object.h"
#include "engine/screen.h"
#include "engine/sdl/picture_reader.h"
#include "sdl/sdl_test_support.h"

namespace {

using rgsdl::DrawnScreen;
using rgsdl::Near;

constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kBackdrop{41, 41, 41, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};

class PixelsScreen : public testing::Test {
protected:
    PixelsScreen() : screen(assets.Root(), "Pixels")
    {
        EXPECT_TRUE(screen.Booted());
        screen.Draw();
    }
    rgsdl::FixtureAssets assets;
    DrawnScreen screen;
};

struct Probe {
    const char* what;
    int x, y;  // output pixels, origin top left
    SDL_Color expected;
};

void PrintTo(const Probe& probe, std::ostream* os) { *os << probe.what; }

class PixelsAt : public PixelsScreen, public testing::WithParamInterface<Probe> {};

TEST_P(PixelsAt, ShowTheExpectedColour)
{
    const Probe& p = GetParam();
    const SDL_Color c = screen.At(p.x, p.y);
    EXPECT_TRUE(Near(c, p.expected, 8)) << p.what << " at (" << p.x << ", " << p.y << ") is " << int(c.r) << ","
                                        << int(c.g) << "," << int(c.b);
}

// Pixel (x, y) of the canvas point (u, v) is (960 + u, 540 - v).
INSTANTIATE_TEST_SUITE_P(
    Fixture, PixelsAt,
    testing::Values(
        // A picture anchored to the top left corner, 40 units in: red left half, blue right half.
        Probe{"plain picture, left half", 60, 90, kRed}, Probe{"plain picture, right half", 220, 90, kBlue},
        Probe{"left of the plain picture", 20, 90, kBackdrop}, Probe{"above the plain picture", 60, 30, kBackdrop},
        // rotationY 180 mirrors about the pivot: blue comes first.
        Probe{"mirrored picture, left part", 1700, 90, kBlue}, Probe{"mirrored picture, right part", 1860, 90, kRed},
        // Turned a quarter counter-clockwise about its bottom-left corner: red below, blue above.
        Probe{"turned picture, lower part", 1110, 890, kRed}, Probe{"turned picture, upper part", 1110, 790, kBlue},
        Probe{"where the unturned picture would be", 1250, 890, kBackdrop},
        // Tinted yellow at half alpha over the backdrop: red shows half, blue loses its blue.
        Probe{"tinted red half", 300, 540, SDL_Color{148, 20, 20, 255}},
        Probe{"tinted blue half", 420, 540, SDL_Color{20, 20, 20, 255}}, Probe{"disabled image", 360, 240, kBackdrop},
        Probe{"inactive object", 580, 240, kBackdrop}, Probe{"active child of an inactive object", 660, 240, kBackdrop},
        Probe{"missing picture draws nothing", 960, 540, kBackdrop}, Probe{"rounded shape, centre", 1260, 290, kGreen},
        Probe{"rounded shape, top edge", 1260, 196, kGreen}, Probe{"rounded shape, cut corner", 1166, 196, kBackdrop},
        Probe{"ellipse, centre", 1610, 290, kBlue}, Probe{"ellipse, beside its curve", 1520, 250, kBackdrop},
        // A skeleton's attachment, and the same skeleton mirrored by its object.
        Probe{"skeleton, left", 1520, 840, kRed}, Probe{"skeleton, right", 1600, 840, kBlue},
        Probe{"mirrored skeleton, left", 1520, 990, kBlue}, Probe{"mirrored skeleton, right", 1600, 990, kRed}));

TEST_F(PixelsScreen, TextsAreDrawnOnTheSideTheirAlignmentNames)
{
    // Both labels' rects span pixels 260..860; the words are far narrower.
    const int leftInk = screen.Count({260, 730, 200, 120}, kWhite, 40);
    const int leftStray = screen.Count({660, 730, 200, 120}, kWhite, 40);
    const int rightInk = screen.Count({660, 880, 200, 120}, kWhite, 40);
    const int rightStray = screen.Count({260, 880, 200, 120}, kWhite, 40);
    EXPECT_GT(leftInk, 400);
    EXPECT_EQ(leftStray, 0);
    EXPECT_GT(rightInk, 400);
    EXPECT_EQ(rightStray, 0);
}

TEST(ReadAhead, PicturesDecodedAheadDrawTheSame)
{
    rgsdl::FixtureAssets assets;
    DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    screen.Renderer().ReadAhead(screen.Engine());
    screen.Draw();
    EXPECT_TRUE(Near(screen.At(60, 90), kRed));
    EXPECT_TRUE(Near(screen.At(1700, 90), kBlue));
    EXPECT_TRUE(Near(screen.At(1520, 840), kRed)) << "a skeleton's attachment";
    EXPECT_EQ(screen.LinesWith("nowhere"), 1);
}

TEST(ReadAhead, AFrameMakesTexturesOnlyOfWhatItDrawsAndTheRestFollowAfterIt)
{
    rgsdl::FixtureAssets assets;
    assets.Dir().Write("screens/LaterPicture.json", R"({"objects": [
        {"name": "Shown", "position": [-480, 0], "size": [400, 200],
         "components": [{"type": "Image", "image": "two_tone"}]},
        {"name": "Later", "active": false, "position": [480, 0], "size": [400, 200],
         "components": [{"type": "Image", "image": "big_two_tone"}]}]})");
    DrawnScreen screen(assets.Root(), "LaterPicture");
    ASSERT_TRUE(screen.Booted());
    screen.Renderer().ReadAhead(screen.Engine());  // both pictures, the hidden one too
    const auto& textures = screen.Renderer().Textures();
    screen.Draw();
    EXPECT_EQ(textures.Size(), 1u) << "the frame made a texture of the picture it drew only";
    screen.Renderer().UploadReadAhead();
    EXPECT_EQ(textures.Size(), 2u) << "the hidden picture follows the frame";
    screen.Engine().CurrentScreen()->Find("Later")->SetActive(true);
    screen.Draw();
    EXPECT_EQ(textures.Size(), 2u);
    EXPECT_TRUE(Near(screen.AtCanvas({380, 0}), kRed)) << "the later picture, left half";
    EXPECT_TRUE(Near(screen.AtCanvas({580, 0}), kBlue)) << "the later picture, right half";
    EXPECT_EQ(screen.LinesWith("Image"), 0);
}

TEST(CroppedPictures, KeepWhatShowsDrawTheSamePixelsAndAreReadWholeOnceMoreShows)
{
    // A backdrop three times the canvas: a 960 x 540 output shows its middle ninth.
    rgsdl::FixtureAssets assets;
    rgsdl::WriteTwoTonePng(assets.Root() / "images" / "wide.png", 1200, 600);
    assets.Dir().Write("screens/Wide.json", R"({"objects": [{"name": "Backdrop", "size": [5760, 3240],
        "components": [{"type": "Image", "image": "wide"}]}]})");
    DrawnScreen whole(assets.Root(), "Wide", 960, 540);
    DrawnScreen cropped(assets.Root(), "Wide", 960, 540);
    ASSERT_TRUE(whole.Booted() && cropped.Booted());
    cropped.Renderer().CropPicturesToOutput(true);
    const auto samePixels = [&whole, &cropped] {
        whole.Draw();
        cropped.Draw();
        const SDL_Surface &a = whole.Pixels(), &b = cropped.Pixels();
        int differing = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                if (!Near(whole.At(x, y), cropped.At(x, y), 2)) ++differing;
        return differing == 0 && a.w == b.w && a.h == b.h;
    };
    const std::string file = (assets.Root() / "images" / "wide.png").string();
    const auto texture = [&cropped, &file] { return cropped.Renderer().Textures().Find(file); };

    EXPECT_TRUE(samePixels());
    ASSERT_NE(texture(), nullptr);
    EXPECT_FALSE(texture()->Whole());
    EXPECT_LT(texture()->part.w, 1200 / 2) << "the middle third and a pixel each side";
    EXPECT_TRUE(Near(cropped.At(400, 270), kRed) && Near(cropped.At(560, 270), kBlue));

    for (DrawnScreen* screen : {&whole, &cropped})  // a third of the way over: another part shows
        screen->Engine().CurrentScreen()->Find("Backdrop")->SetAnchoredPosition({1920, 0});
    EXPECT_TRUE(samePixels());
    ASSERT_NE(texture(), nullptr);
    EXPECT_TRUE(texture()->Whole()) << "read again, whole";
    EXPECT_EQ(cropped.LinesWith("Image"), 0);
}

TEST(CroppedPictures, OnlyAPictureCoveringTheWholeViewIsCropped)
{
    // A band three canvases wide and 400 units high, from the view's left edge far beyond its right:
    // most of it is out of sight, but it covers only part of the view, so it moves across it (clouds
    // drifting) and would soon be read again whole.
    rgsdl::FixtureAssets assets;
    rgsdl::WriteTwoTonePng(assets.Root() / "images" / "band.png", 1200, 100);
    assets.Dir().Write("screens/Band.json", R"({"objects": [{"name": "Clouds", "position": [1920, 200],
        "size": [5760, 400], "components": [{"type": "Image", "image": "band"}]}]})");
    DrawnScreen screen(assets.Root(), "Band", 960, 540);
    ASSERT_TRUE(screen.Booted());
    screen.Renderer().CropPicturesToOutput(true);
    screen.Draw();
    const auto* texture = screen.Renderer().Textures().Find((assets.Root() / "images" / "band.png").string());
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->Whole()) << "made whole at once, not read a second time when it moves";
    EXPECT_TRUE(Near(screen.AtCanvas({0, 200}), kRed)) << "its left half shows";
}

// A picture whose every pixel differs from its neighbours, so rows or columns out of place would show.
void WritePatternedPng(const std::filesystem::path& file, int width, int height)
{
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] =
                SDL_MapRGBA(surface->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 13),
                            static_cast<Uint8>((x ^ y) * 5), 255);
    EXPECT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

// The cropped part's rows are moved together in the decoded picture before the upload: drawn one texel
// a pixel, each lands where the whole picture has it.
TEST(CroppedPictures, DrawEveryRowAndColumnOfThePartWhereTheWholePictureHasIt)
{
    // 1600 x 900 texels over 3200 x 1800 units: one texel a pixel in a 960 x 540 output, which shows
    // its middle 36%.
    rgsdl::FixtureAssets assets;
    WritePatternedPng(assets.Root() / "images" / "patterned.png", 1600, 900);
    assets.Dir().Write("screens/Wide.json", R"({"objects": [{"name": "Backdrop", "size": [3200, 1800],
        "components": [{"type": "Image", "image": "patterned"}]}]})");
    DrawnScreen whole(assets.Root(), "Wide", 960, 540);
    DrawnScreen cropped(assets.Root(), "Wide", 960, 540);
    ASSERT_TRUE(whole.Booted() && cropped.Booted());
    cropped.Renderer().CropPicturesToOutput(true);
    whole.Draw();
    cropped.Draw();
    const auto* texture = cropped.Renderer().Textures().Find((assets.Root() / "images" / "patterned.png").string());
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->Whole());
    EXPECT_LT(texture->part.w, 1600);
    int differing = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x)
            if (!Near(whole.At(x, y), cropped.At(x, y), 0)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(PixelsScreen, AMissingPictureIsNamedInOneLogLine)
{
    screen.Draw();
    screen.Draw();
    EXPECT_EQ(screen.LinesWith("nowhere"), 1);
}

TEST(LargePictures, TurnedOnesAreDrawnWhole)
{
    // SDL's software rasteriser cannot take a large picture turned in one piece; it must still show.
    rgsdl::FixtureAssets assets;
    DrawnScreen screen(assets.Root(), "BigTurned");
    ASSERT_TRUE(screen.Booted());
    screen.Draw();
    const engine::Affine turn = engine::Affine::RotateDegrees(30);
    EXPECT_TRUE(Near(screen.AtCanvas(turn.Apply({-450, 200})), kRed));
    EXPECT_TRUE(Near(screen.AtCanvas(turn.Apply({-100, -250})), kRed));
    EXPECT_TRUE(Near(screen.AtCanvas(turn.Apply({100, 250})), kBlue));
    EXPECT_TRUE(Near(screen.AtCanvas(turn.Apply({550, -250})), kBlue));
    EXPECT_TRUE(Near(screen.AtCanvas(turn.Apply({0, 330})), kBackdrop)) << "just beyond the top edge";
}

struct CostlyValue {
    const char* what;
    float scale;
    float rotation;
};
void PrintTo(const CostlyValue& c, std::ostream* os) { *os << c.what; }

class CostlyPictures : public testing::TestWithParam<CostlyValue> {};

TEST_P(CostlyPictures, AreLeftUndrawnAndTheRestOfTheScreenDraws)
{
    // A turned picture scaled past any screen once made the software path build billions of cells;
    // a NaN reached an int conversion.
    rgsdl::FixtureAssets assets;
    DrawnScreen screen(assets.Root(), "BigTurned");
    ASSERT_TRUE(screen.Booted());
    engine::GameObject* wide = screen.Engine().CurrentScreen()->Find("Wide");
    ASSERT_NE(wide, nullptr);
    wide->SetScale({GetParam().scale, GetParam().scale});
    wide->SetRotation(GetParam().rotation);
    screen.Draw();
    EXPECT_TRUE(Near(screen.AtCanvas({0, 0}), kBackdrop));
}

INSTANTIATE_TEST_SUITE_P(Values, CostlyPictures,
                         testing::Values(CostlyValue{"huge", 1e7f, 30}, CostlyValue{"nan scale", NAN, 30},
                                         CostlyValue{"nan rotation", 1, NAN}, CostlyValue{"infinite", INFINITY, 0}));

TEST(CanvasShape, ATallerOutputShowsTheWholeSafeAreaAndMoreAboveAndBelowIt)
{
    rgsdl::FixtureAssets assets;
    DrawnScreen screen(assets.Root(), "Pixels", 1280, 960);  // 4:3: the safe area is 1280 x 720 of it
    ASSERT_TRUE(screen.Booted());
    screen.Draw();
    // The stretched backdrop fills the whole output: no bars.
    for (const auto& [x, y] : {std::pair{640, 2}, std::pair{640, 957}, std::pair{2, 480}, std::pair{1277, 480}})
        EXPECT_TRUE(Near(screen.At(x, y), kBackdrop)) << x << ", " << y;
    // The picture anchored to the top left corner follows the output's real corner, at two thirds of
    // its size.
    EXPECT_TRUE(Near(screen.At(40, 40), kRed));
    EXPECT_TRUE(Near(screen.At(150, 40), kBlue));
    EXPECT_TRUE(Near(screen.At(10, 40), kBackdrop));
    // A picture anchored to the centre keeps its canvas place.
    EXPECT_TRUE(Near(screen.AtCanvas({300, 250}), kGreen)) << "the rounded shape";
}

TEST(CanvasShape, AWiderOutputMovesCornerAnchoredPicturesToItsRealEdges)
{
    rgsdl::FixtureAssets assets;
    DrawnScreen screen(assets.Root(), "Pixels", 1920, 864);  // 20:9: the view is 2400 x 1080 units
    ASSERT_TRUE(screen.Booted());
    screen.Draw();
    EXPECT_TRUE(Near(screen.At(2, 432), kBackdrop));
    EXPECT_TRUE(Near(screen.At(1917, 432), kBackdrop));
    // 0.8 pixels a unit: the plain picture 40 units from the real left edge, the mirrored one from the
    // real right edge.
    EXPECT_TRUE(Near(screen.At(50, 60), kRed));
    EXPECT_TRUE(Near(screen.At(150, 60), kBlue));
    EXPECT_TRUE(Near(screen.At(1920 - 100, 90), kRed)) << "mirrored: red on the right";
}

TEST(CanvasShape, AShapeBeyondTheWidestViewHasBarsAndNothingIsDrawnInThem)
{
    rgsdl::FixtureAssets assets;
    DrawnScreen screen(assets.Root(), "Pixels", 2000, 600);  // 10:3: wider than 2560 units at this height
    ASSERT_TRUE(screen.Booted());
    screen.Draw();
    // 600 / 1080 pixels a unit: the view is 2560 x 1080 units, 1422 pixels wide, between two bars.
    const int bar = (2000 - static_cast<int>(std::lround(2560 * 600.0 / 1080))) / 2;
    EXPECT_TRUE(Near(screen.At(bar / 2, 300), kBlack)) << "left bar";
    EXPECT_TRUE(Near(screen.At(2000 - bar / 2, 300), kBlack)) << "right bar";
    EXPECT_TRUE(Near(screen.At(bar + 2, 300), kBackdrop)) << "view";
    // The picture anchored to the top left corner sits at the view's corner, not in the bar.
    EXPECT_EQ(screen.Count({0, 0, bar, 120}, kRed, 60), 0);
    EXPECT_TRUE(Near(screen.At(bar + 30, 40), kRed));
}

}  // namespace
