// text_cache_test.cpp: a text is rendered once while it stays the same (in any colour), again when it changes, and
// forgotten once it is no longer drawn; a missing font is one log line and no text; texts wrap within
// their rects and shrink to fit when asked; a font's one face set to each size shapes as a face opened at
// that size; a text's texture keeps only the inked rows of its line box; texts shaped ahead draw as
// those rendered on the spot; a missing SDL2_ttf says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/sdl/text_shaper.h"
#include "engine/sdl/ttf_library.h"
#include "sdl/sdl_test_support.h"

namespace {

using engine::sdl::TextCache;

TEST(TextCache, AnUnchangedTextIsRenderedOnce)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    for (int i = 0; i < 10; ++i) screen.Draw();
    EXPECT_EQ(screen.Renderer().Texts().Renders(), 2);  // "Left" and "Right"
}

TEST(TextCache, AChangedTextIsRenderedAgainAndTheOldOneForgotten)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    screen.Draw();
    auto* label = screen.Engine().CurrentScreen()->Find("LeftLabel")->Get<engine::Text>();
    label->text = "Changed";
    screen.Draw();
    EXPECT_EQ(screen.Renderer().Texts().Renders(), 3);
    EXPECT_EQ(screen.Renderer().Texts().Size(), 3u);
    for (long i = 0; i < TextCache::kKeepFrames + 1; ++i) screen.Draw();
    EXPECT_EQ(screen.Renderer().Texts().Size(), 2u) << "\"Left\" is no longer drawn";
    label->color = {1, 0, 0, 1};
    screen.Draw();
    EXPECT_EQ(screen.Renderer().Texts().Renders(), 3) << "a new colour tints the same rendering";
    EXPECT_GT(screen.Count({260, 730, 600, 120}, SDL_Color{255, 0, 0, 255}, 40), 400);
}

TEST(TextCache, AMissingFontIsOneLogLineAndDrawsNothing)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    auto* label = screen.Engine().CurrentScreen()->Find("LeftLabel")->Get<engine::Text>();
    label->font = "NoSuchFont";
    label->color = {0, 1, 0, 1};
    for (int i = 0; i < 3; ++i) screen.Draw();
    label->fontSize = 40;  // another size of the same font
    screen.Draw();
    EXPECT_EQ(screen.LinesWith("fonts/NoSuchFont.ttf"), 1);
    EXPECT_EQ(screen.Count({260, 730, 600, 120}, SDL_Color{0, 255, 0, 255}, 40), 0);
}

}  // namespace

namespace {

/// LeftLabel (600 x 120 units at 80 units) with another text and fit, laid out at 1920 x 1080.
const TextCache::Layout* LaidOut(rgsdl::DrawnScreen& screen, const std::string& text, bool wrap, bool shrink)
{
    engine::GameObject& object = *screen.Engine().CurrentScreen()->Find("LeftLabel");
    auto* label = object.Get<engine::Text>();
    label->text = text;
    label->wrap = wrap;
    label->shrinkToFit = shrink;
    screen.Draw();
    return screen.Renderer().LayOut(*label, object.LocalRect());
}

const char* const kLong = "A line far too long for a rect six hundred units wide";

}  // namespace

TEST(TextFit, ALongTextBreaksAtSpacesWithinItsRectsWidth)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    const TextCache::Layout* layout = LaidOut(screen, kLong, true, false);
    ASSERT_NE(layout, nullptr);
    EXPECT_LE(layout->width, 600);
    EXPECT_GE(std::count(layout->lines.begin(), layout->lines.end(), '\n'), 2);
    EXPECT_EQ(layout->pixelSize, 80);
    EXPECT_FALSE(layout->fits) << "three lines of 80 are taller than 120";
    std::string words = layout->lines;
    std::replace(words.begin(), words.end(), '\n', ' ');
    EXPECT_EQ(words, kLong) << "only the spaces became line breaks";
}

TEST(TextFit, ShrinkToFitDrawsTheLargestSizeThatFits)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    const TextCache::Layout* layout = LaidOut(screen, kLong, true, true);
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->fits);
    EXPECT_LT(layout->pixelSize, 80);
    EXPECT_LE(layout->width, 600);
    EXPECT_LE(layout->height, 120);
    const int size = layout->pixelSize;
    EXPECT_FALSE(screen.Renderer().Texts().Fit("", size + 1, kLong, 600, 120, true, false)->fits)
        << "one pixel larger no longer fits";
}

TEST(TextFit, WithoutWrappingATextStaysOnItsLinesAndAShortOneIsUntouched)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    const TextCache::Layout* unwrapped = LaidOut(screen, kLong, false, false);
    ASSERT_NE(unwrapped, nullptr);
    EXPECT_EQ(unwrapped->lines, kLong);
    EXPECT_GT(unwrapped->width, 600);
    const TextCache::Layout* shortText = LaidOut(screen, "Left", true, true);
    ASSERT_NE(shortText, nullptr);
    EXPECT_EQ(shortText->lines, "Left");
    EXPECT_EQ(shortText->pixelSize, 80);
    EXPECT_TRUE(shortText->fits);
}

TEST(TextShaper, AFaceSetToOtherSizesAndBackShapesAsOneOpenedAtItsSize)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    const engine::Resources& resources = screen.Engine().GetResources();
    engine::sdl::TextShaper reused(resources);
    ASSERT_TRUE(reused.Fit("", 80, kLong, 600, 120, true, true));  // the shrinking tries many sizes
    for (const int size : {80, 23, 41}) {
        engine::sdl::TextShaper fresh(resources);
        const auto again = reused.Fit("", size, kLong, 600, 400, true, false);
        const auto opened = fresh.Fit("", size, kLong, 600, 400, true, false);
        ASSERT_TRUE(again && opened);
        EXPECT_EQ(again->lines, opened->lines) << size;
        EXPECT_EQ(again->width, opened->width) << size;
        EXPECT_EQ(again->height, opened->height) << size;
        const engine::sdl::SurfaceHandle a = reused.Render("", size, again->lines, engine::Text::Align::Left);
        const engine::sdl::SurfaceHandle b = fresh.Render("", size, opened->lines, engine::Text::Align::Left);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(std::tuple(a->w, a->h, a->pitch), std::tuple(b->w, b->h, b->pitch)) << size;
        EXPECT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->h * a->pitch)), 0) << size;
    }
}

namespace {

struct Inked {
    const char* name;
    const char* text;
};

class TextTexture : public testing::TestWithParam<Inked> {};

bool RowInked(const SDL_Surface& surface, int y)
{
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface.pitch);
    return std::any_of(row, row + surface.w, [&](Uint32 pixel) { return (pixel & surface.format->Amask) != 0; });
}

// A text's texture keeps the rows of its line box from a clear one above the ink to a clear one below
// it (for the filter), and leaves out only clear rows; a text with no ink keeps none and draws nothing.
TEST_P(TextTexture, KeepsTheInkedRowsOfItsLineBoxAndOneClearRowEachSide)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen screen(assets.Root(), "Pixels");
    ASSERT_TRUE(screen.Booted());
    engine::sdl::TextShaper shaper(screen.Engine().GetResources());
    const engine::sdl::SurfaceHandle whole = shaper.Render("", 80, GetParam().text, engine::Text::Align::Center);
    const TextCache::Rendered* rendered =
        screen.Renderer().Texts().Get("", 80, GetParam().text, engine::Text::Align::Center);
    ASSERT_TRUE(whole && rendered);
    EXPECT_EQ(std::tuple(rendered->width, rendered->height), std::tuple(whole->w, whole->h));
    ASSERT_GE(rendered->top, 0);
    ASSERT_LE(rendered->top + rendered->rows, whole->h);
    for (int y = 0; y < whole->h; ++y) {
        const bool kept = y >= rendered->top && y < rendered->top + rendered->rows;
        EXPECT_TRUE(kept || !RowInked(*whole, y)) << y;
    }
    int textureRows = 0;
    ASSERT_EQ(SDL_QueryTexture(rendered->texture.get(), nullptr, nullptr, nullptr, &textureRows), 0);
    EXPECT_EQ(textureRows, std::max(rendered->rows, 1));
    if (rendered->rows == 0) return;
    const int last = rendered->top + rendered->rows - 1;
    EXPECT_TRUE(rendered->top == 0 || !RowInked(*whole, rendered->top));
    EXPECT_TRUE(last == whole->h - 1 || !RowInked(*whole, last));
    EXPECT_TRUE(RowInked(*whole, rendered->top) || RowInked(*whole, rendered->top + 1));
    EXPECT_TRUE(RowInked(*whole, last) || RowInked(*whole, last - 1));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextTexture,
                         testing::Values(Inked{"Capitals", "ROPEGUARD"}, Inked{"AscentAndDescent", "Play by day"},
                                         Inked{"TwoLines", "Two\nlines"}, Inked{"Lowercase", "aeon"},
                                         Inked{"NoInk", "   "}),
                         [](const testing::TestParamInfo<Inked>& param) { return std::string(param.param.name); });

}  // namespace

TEST(TtfLibrary, AMissingLibraryGivesNoFunctionsAndSaysWhy)
{
    const engine::sdl::TtfLibrary missing("libno-such-SDL2_ttf.so");
    EXPECT_EQ(missing.Api(), nullptr);
    EXPECT_NE(missing.Error().find("libno-such-SDL2_ttf.so cannot be loaded ("), std::string::npos) << missing.Error();
    const engine::sdl::TtfLibrary found;
    EXPECT_NE(found.Api(), nullptr) << found.Error();
}

namespace {

/// Texts shaped ahead, as a window's first screen's are while it opens, for an output size and font.
struct ShapedAhead {
    const char* name;
    int width;
    int height;
    const char* font;
};

class TextReadAhead : public testing::TestWithParam<ShapedAhead> {};

// Shaped for the output's size they are drawn as texts rendered on the spot are; for another size
// they are let go unused; a missing font is still one log line.
TEST_P(TextReadAhead, DrawsTheSamePixelsAndLogLinesAsTextsRenderedOnTheSpot)
{
    rgsdl::FixtureAssets assets;
    rgsdl::DrawnScreen ahead(assets.Root(), "Pixels");
    rgsdl::DrawnScreen onTheSpot(assets.Root(), "Pixels");
    ASSERT_TRUE(ahead.Booted() && onTheSpot.Booted());
    for (rgsdl::DrawnScreen* screen : {&ahead, &onTheSpot})
        screen->Engine().CurrentScreen()->Find("LeftLabel")->Get<engine::Text>()->font = GetParam().font;
    engine::sdl::TextReadAhead reader;
    reader.Start(engine::sdl::TextsOf(*ahead.Engine().CurrentScreen(),
                                      engine::sdl::CanvasView::ForOutput(GetParam().width, GetParam().height)),
                 ahead.Engine().GetResources());
    ahead.Renderer().ReadAhead(std::move(reader));
    for (int i = 0; i < 3; ++i) {
        ahead.Draw();
        onTheSpot.Draw();
    }
    const SDL_Surface& a = ahead.Pixels();
    const SDL_Surface& b = onTheSpot.Pixels();
    ASSERT_EQ(a.h * a.pitch, b.h * b.pitch);
    EXPECT_EQ(std::memcmp(a.pixels, b.pixels, static_cast<std::size_t>(a.h * a.pitch)), 0);
    EXPECT_EQ(ahead.LinesWith("fonts/"), onTheSpot.LinesWith("fonts/"));
    EXPECT_EQ(ahead.Renderer().Texts().Size(), onTheSpot.Renderer().Texts().Size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextReadAhead,
                         testing::Values(ShapedAhead{"ForTheOutput", 1920, 1080, ""},
                                         ShapedAhead{"ForAnotherSize", 1280, 720, ""},
                                         ShapedAhead{"WithAMissingFont", 1920, 1080, "NoSuchFont"}),
                         [](const testing::TestParamInfo<ShapedAhead>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
