// picture_shrink_test.cpp: pictures kept at the size they are drawn at: each new pixel the alpha-weighted
// average of the pixels it covers; a window reads ahead only the skins a skeleton wears or may put on,
// its parts at the largest size their animations draw them, and reads a part whole once drawn larger.
#include "engine/sdl/picture_shrink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/screen.h"
#include "engine/sdl/picture_reader.h"
#include "engine/skeleton.h"
#include "sdl/sdl_test_support.h"

namespace {

using rgsdl::DrawnScreen;
using rgsdl::Near;

// One shrink to try: `pixels` must hold width x height values, since the test copies that many
// into its source. `name` also becomes the test's suffix, so it keeps to letters and digits.
struct ShrinkCase {
    const char* name;
    int width, height;
    std::vector<Uint32> pixels;  // ARGB, row by row
    int toWidth, toHeight;
    std::vector<Uint32> expected;  // empty: refused
};

// googletest finds this by argument type and prints the case's name in its output instead of the
// struct's raw bytes.
void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

class ShrinkPictureTo : public testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkPictureTo, AveragesWhatEachPixelCovers)
{
    const ShrinkCase& c = GetParam();
    engine::sdl::SurfaceHandle source(
        SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(source, nullptr);
    // Copied row by row because a surface's pitch is in bytes and may be wider than its pixels;
    // one copy of the whole block would rely on there being no padding.
    for (int y = 0; y < c.height; ++y)
        std::copy_n(&c.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width)], c.width,
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(source->pixels) + y * source->pitch));
    const engine::sdl::SurfaceHandle shrunk = engine::sdl::ShrinkPicture(*source, c.toWidth, c.toHeight);
    // A refused size comes back as a null handle, so the case ends here, before anything reads the
    // surface.
    if (c.expected.empty()) {
        EXPECT_EQ(shrunk, nullptr);
        return;
    }
    ASSERT_NE(shrunk, nullptr);
    // Stops the test on a wrong area, which keeps every index into `expected` below within its
    // bounds.
    ASSERT_EQ(shrunk->w * shrunk->h, static_cast<int>(c.expected.size()));
    for (int y = 0; y < shrunk->h; ++y)
        for (int x = 0; x < shrunk->w; ++x)
            EXPECT_EQ(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shrunk->pixels) + y * shrunk->pitch)[x],
                      c.expected[static_cast<std::size_t>(y * shrunk->w + x)])
                << "pixel " << x << ", " << y;
}

// The clear pixel is black under its zero alpha: an average that ignored alpha would darken the
// red beside it.
constexpr Uint32 kRedPixel = 0xFFFF0000, kGreenPixel = 0xFF00FF00, kBluePixel = 0xFF0000FF, kClearPixel = 0x00000000;

// Worked values: half red and half blue give 127.5 a channel, rounded to 0x80. Red beside clear
// halves the alpha to 0x80 but keeps red at 0xFF, as the clear pixel has no weight. Three pixels
// to two means each new one covers 1.5 old ones: red 1 / 1.5 of 255 is 170 (0xAA), and the green
// half pixel 0.5 / 1.5 of 255 is 85 (0x55).
INSTANTIATE_TEST_SUITE_P(
    Pictures, ShrinkPictureTo,
    testing::Values(
        ShrinkCase{"HalfBothWays", 2, 2, {kRedPixel, kBluePixel, kRedPixel, kBluePixel}, 1, 1, {0xFF800080}},
        ShrinkCase{"AClearPixelLendsNoColour", 2, 1, {kRedPixel, kClearPixel}, 1, 1, {0x80FF0000}},
        ShrinkCase{
            "ThreeToTwoShareTheMiddle", 3, 1, {kRedPixel, kGreenPixel, kBluePixel}, 2, 1, {0xFFAA5500, 0xFF0055AA}},
        ShrinkCase{"NeverGrown", 2, 1, {kRedPixel, kBluePixel}, 3, 1, {}}),
    [](const testing::TestParamInfo<ShrinkCase>& tested) { return std::string(tested.param.name); });

// A fighter of two suits ("a" worn, "b" not) and a hand on a bone twice as wide; "grow" scales the root
// to 1.5. Beside it a sign, a plain image.
class Suits : public testing::Test {
protected:
    // The files are written before a test makes its DrawnScreen, which boots from them. The body
    // pictures have twice as many texels each way as the units they are drawn over, so there is
    // something to shrink at one pixel a unit.
    Suits()
    {
        assets.Dir().Write("skeletons/suits.json", R"({
            "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "scaleX": 2}],
            "slots": [{"name": "body", "bone": "root", "attachment": "body"},
                      {"name": "hand", "bone": "arm", "attachment": "hand"}],
            "skins": {"default": {"hand": {"hand": {"image": "hand", "width": 100, "height": 50}}},
                      "a": {"body": {"body": {"image": "body_a", "width": 200, "height": 100}}},
                      "b": {"body": {"body": {"image": "body_b", "width": 200, "height": 100}}}},
            "animations": {"grow": {"bones": {"root": {"scale": [[0, 1, 1], [1, 1.5, 1.5]]}}}}})");
        assets.Dir().Write("screens/Suits.json", R"({"objects": [
            {"name": "Fighter", "position": [-300, 0], "size": [200, 200],
             "components": [{"type": "Skeleton", "skeleton": "suits", "skin": "a"}]},
            {"name": "Sign", "position": [400, 300], "size": [100, 100], "components": [{"type": "Image", "image": "sign"}]}]})");
        for (const char* picture : {"body_a", "body_b", "sign"})
            rgsdl::WriteTwoTonePng(assets.Root() / "images" / (std::string(picture) + ".png"), 400, 200);
        rgsdl::WriteTwoTonePng(assets.Root() / "images" / "hand.png", 800, 400);
    }
    // The pictures a read ahead would ask for, by file name without folder or extension, in the
    // order given. `sizes`, if passed, gains two values a picture, width then height, so picture i
    // has its own at 2i and 2i + 1.
    std::vector<std::string> Requested(DrawnScreen& screen, float pixelsPerUnit, std::vector<float>* sizes = nullptr)
    {
        std::vector<std::string> names;
        for (const engine::sdl::PictureRequest& request :
             engine::sdl::PicturesOf(*screen.Engine().CurrentScreen(), screen.Engine().GetResources(), pixelsPerUnit)) {
            names.push_back(std::filesystem::path(request.file).stem().string());
            if (sizes) sizes->insert(sizes->end(), {request.width, request.height});
        }
        return names;
    }
    // Both lookups are dereferenced unchecked, so call it only once the screen has booted.
    engine::Skeleton& Fighter(DrawnScreen& screen)
    {
        return *screen.Engine().CurrentScreen()->Find("Fighter")->Get<engine::Skeleton>();
    }
    // Held by the fixture, so the files outlast a test's own screen, which may read a picture
    // again while drawing.
    rgsdl::FixtureAssets assets;
};

TEST_F(Suits, AreReadAheadWhenWornOrNamedAndEachPartAtTheLargestSizeDrawn)
{
    DrawnScreen screen(assets.Root(), "Suits");
    ASSERT_TRUE(screen.Booted());
    using Names = std::vector<std::string>;
    EXPECT_EQ(Requested(screen, 0), (Names{"body_a", "body_b", "hand", "sign"})) << "every suit until told";
    // An empty list is an answer too: no other suit will be put on, so only the worn one and the
    // default skin's hand remain.
    Fighter(screen).SetSkinsAhead({});
    EXPECT_EQ(Requested(screen, 0), (Names{"body_a", "hand", "sign"})) << "the suit worn";
    // The named suit adds to the worn one; it does not replace it.
    Fighter(screen).SetSkinsAhead({"b"});
    std::vector<float> sizes;
    EXPECT_EQ(Requested(screen, 0.5f, &sizes), (Names{"body_a", "body_b", "hand", "sign"}));
    // Half a pixel a unit, the root grown 1.5 times, the arm twice more, a tenth to spare; the sign
    // kept whole.
    ASSERT_EQ(sizes.size(), 8u);
    // Body: 200 x 0.5 x 1.5 x 1.1 = 165 wide, and 100 units high gives 82.5. The hand is half that
    // size on a bone twice as wide, so it comes to the same numbers.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(sizes[i], i % 2 ? 82.5f : 165.0f) << i;
    EXPECT_EQ(sizes[6], 0);
    EXPECT_EQ(sizes[7], 0);
}

TEST_F(Suits, PartsShrunkWhenReadAheadDrawLikeWholeOnesAndAreReadWholeOnceDrawnLarger)
{
    DrawnScreen screen(assets.Root(), "Suits");
    ASSERT_TRUE(screen.Booted());
    // Set before reading ahead, because that is when the pictures are decoded at their reduced
    // size.
    screen.Renderer().ShrinkPicturesToOutput(true);
    screen.Renderer().ReadAhead(screen.Engine());
    screen.Draw();
    const std::string file = (assets.Root() / "images" / "body_a.png").string();
    // Looked up afresh at each call, since a draw may replace the entry when it reads the picture
    // again.
    const auto texture = [&screen, &file] { return screen.Renderer().Textures().Find(file); };
    ASSERT_NE(texture(), nullptr);
    EXPECT_TRUE(texture()->Shrunk());
    // At one pixel a unit: 200 x 1.5 x 1.1 = 330 of the file's 400 texels, and 165 of its 200.
    EXPECT_NEAR(texture()->texelsWide, 330, 1);
    EXPECT_NEAR(texture()->texelsHigh, 165, 1);
    const engine::sdl::TextureCache::Entry* sign =
        screen.Renderer().Textures().Find((assets.Root() / "images" / "sign.png").string());
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->Shrunk()) << "an image's drawn size is not known ahead";
    // The body spans -400 to -200 across the canvas, so the two probes lie 20 units inside its
    // ends.
    EXPECT_TRUE(Near(screen.AtCanvas({-380, 0}), {255, 0, 0, 255})) << "the body's red half";
    EXPECT_TRUE(Near(screen.AtCanvas({-220, 0}), {0, 0, 255, 255})) << "the body's blue half";

    // The body is now 220 pixels wide, still under the 330 kept, so the shrunk texture stays in
    // use.
    screen.Engine().CurrentScreen()->Find("Fighter")->SetScale({1.1f, 1.1f});  // within the tenth spare
    screen.Draw();
    ASSERT_NE(texture(), nullptr);
    EXPECT_TRUE(texture()->Shrunk());
    screen.Engine().CurrentScreen()->Find("Fighter")->SetScale({2.5f, 2.5f});  // 500 pixels wide
    screen.Draw();
    ASSERT_NE(texture(), nullptr);
    EXPECT_FALSE(texture()->Shrunk()) << "read again, whole";
    // At 2.5 times the body spans -550 to -50, its halves meeting at -300.
    EXPECT_TRUE(Near(screen.AtCanvas({-500, 0}), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(screen.AtCanvas({-100, 0}), {0, 0, 255, 255}));
    // Reading the picture a second time must not log a complaint about an image.
    EXPECT_EQ(screen.LinesWith("Image"), 0);
}

}  // namespace
