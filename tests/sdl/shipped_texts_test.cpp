// shipped_texts_test.cpp: every text of every shipped screen, laid out with the shipped font as it is
// drawn, fits its rect: a text that runs past its rect fails here, naming the screen and the object.
#include <gtest/gtest.h>

#include <string>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "sdl/sdl_test_support.h"

namespace {

class ShippedTexts : public testing::TestWithParam<std::string> {};

TEST_P(ShippedTexts, EveryTextFitsItsRect)
{
    rgsdl::DrawnScreen screen(ROPEGUARD_ASSETS_DIR, GetParam());
    ASSERT_TRUE(screen.Booted());
    screen.Draw();  // measures the output
    int laidOut = 0;
    // Every text, shown now or later (inactive pages, disabled labels), as its screen file has it.
    for (const engine::GameObject* object : screen.Engine().CurrentScreen()->Objects())
        for (const engine::Text* text : object->GetAll<engine::Text>()) {
            if (text->text.empty()) continue;
            const engine::Rect rect = object->LocalRect();
            const auto* layout = screen.Renderer().LayOut(*text, rect);
            ASSERT_NE(layout, nullptr) << object->name << ": the font cannot be read";
            ++laidOut;
            EXPECT_TRUE(layout->fits) << object->name << " (\"" << layout->lines << "\") at " << layout->pixelSize
                                      << " px is " << layout->width << " x " << layout->height << ", its rect "
                                      << rect.Width() << " x " << rect.Height();
        }
    EXPECT_EQ(screen.LinesWith("Font"), 0);
    RecordProperty("texts", laidOut);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShippedTexts, testing::ValuesIn(rgsdl::ShippedScreens()),
                         [](const testing::TestParamInfo<std::string>& tested) { return tested.param; });

}  // namespace
