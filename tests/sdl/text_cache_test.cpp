// text_cache_test.cpp: a text is rendered once while it stays the same, again when it changes, and
// forgotten once it is no longer drawn; a missing font is one log line and no text.
#include <gtest/gtest.h>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/screen.h"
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
    EXPECT_EQ(screen.Renderer().Texts().Renders(), 4) << "a new colour is a new rendering";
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
