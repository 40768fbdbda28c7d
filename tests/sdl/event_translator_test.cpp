// event_translator_test.cpp: SDL's events as the engine's input: y up from the bottom left, touches
// numbered from 0, mouse events made up from touches ignored, Back and Escape both "Escape".
#include <gtest/gtest.h>

#include "engine/sdl/event_translator.h"

namespace {

using engine::InputEvent;
using engine::sdl::EventTranslator;
using Kind = InputEvent::Kind;

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

TEST(EventTranslator, TheLeftButtonIsReportedInPixelsFromTheBottomLeft)
{
    EventTranslator t;
    t.SetSizes(1280, 720, 1280, 720);
    const auto down = t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, Kind::MouseDown);
    EXPECT_EQ(down->position, (engine::Vec2{100, 670}));
    const auto up = t.Translate(MouseButton(SDL_MOUSEBUTTONUP, 1279, 719));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, Kind::MouseUp);
    EXPECT_EQ(up->position, (engine::Vec2{1279, 1}));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    const auto moved = t.Translate(motion);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, Kind::MouseMove);
    EXPECT_EQ(moved->position, (engine::Vec2{10, 700}));
}

TEST(EventTranslator, MousePositionsScaleToOutputPixelsOnDenseDisplays)
{
    EventTranslator t;
    t.SetSizes(640, 360, 1280, 720);
    const auto down = t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->position, (engine::Vec2{200, 620}));
}

TEST(EventTranslator, OtherButtonsAndMouseEventsMadeFromTouchesAreIgnored)
{
    EventTranslator t;
    EXPECT_FALSE(t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(t.Translate(motion));
}

TEST(EventTranslator, FingersAreNumberedFromZeroAndALiftedFingerFreesItsNumber)
{
    EventTranslator t;
    t.SetSizes(1280, 720, 1280, 720);
    const auto first = t.Translate(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.1f));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, Kind::TouchDown);
    EXPECT_EQ(first->fingerId, 0);
    EXPECT_FLOAT_EQ(first->position.x, 320);
    EXPECT_FLOAT_EQ(first->position.y, 648);
    const auto second = t.Translate(Finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f));
    EXPECT_EQ(second->fingerId, 1);
    const auto moved = t.Translate(Finger(SDL_FINGERMOTION, 91, 0.6f, 0.5f));
    EXPECT_EQ(moved->kind, Kind::TouchMove);
    EXPECT_EQ(moved->fingerId, 1);
    const auto lifted = t.Translate(Finger(SDL_FINGERUP, 77, 0.25f, 0.1f));
    EXPECT_EQ(lifted->kind, Kind::TouchUp);
    EXPECT_EQ(lifted->fingerId, 0);
    EXPECT_EQ(t.Translate(Finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f))->fingerId, 0);
}

struct KeyCase {
    SDL_Keycode key;
    const char* name;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << SDL_GetKeyName(c.key) << " as " << c.name; }

class KeyNames : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, AreTheEnginesNames)
{
    EventTranslator t;
    const auto event = t.Translate(Key(GetParam().key));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, Kind::KeyDown);
    EXPECT_EQ(event->key, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyNames,
                         testing::Values(KeyCase{SDLK_ESCAPE, "Escape"}, KeyCase{SDLK_AC_BACK, "Escape"},
                                         KeyCase{SDLK_SPACE, "Space"}, KeyCase{SDLK_RETURN, "Return"},
                                         KeyCase{SDLK_a, "A"}, KeyCase{SDLK_F11, "F11"}));

TEST(EventTranslator, KeyRepeatsAreNotNewPresses)
{
    EventTranslator t;
    EXPECT_FALSE(t.Translate(Key(SDLK_SPACE, 1)));
}

TEST(EventTranslator, APressAndReleaseInOneFrameStillCountsAsAPress)
{
    EventTranslator t;
    t.SetSizes(1280, 720, 1280, 720);
    engine::Input input;
    input.SetScreenSize(1280, 720);
    input.Push(*t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 640, 360)));
    input.Push(*t.Translate(MouseButton(SDL_MOUSEBUTTONUP, 640, 360)));
    input.BeginFrame();
    ASSERT_TRUE(input.PrimaryPointerDown());
    EXPECT_EQ(*input.PrimaryPointerDown(), (engine::Vec2{640, 360}));
    input.BeginFrame();
    EXPECT_TRUE(input.PrimaryPointerUp());
}

}  // namespace
