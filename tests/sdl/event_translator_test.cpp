// event_translator_test.cpp: SDL's events as the engine's input: y up from the bottom left, touches
// numbered from 0, mouse events made up from touches ignored, Back and Escape both "Escape".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdl/event_translator.h"

namespace {

using engine::InputEvent;
using engine::sdl::EventTranslator;
using Kind = InputEvent::Kind;

// SDL_Event is a union, so only the part that belongs to `type` is filled. The default `which` of
// 0 stands for a real mouse, not one made up from touches.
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

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, and finger ids
// that can be any number.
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
    // SDL counts y down from the top: 720 - 50 = 670. In the same way the bottom row, 719, becomes
    // 1 and not 0.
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
    // The window size comes first, then the output size, here twice as large: x is 100 * 2 = 200
    // and y is 720 - 50 * 2 = 620.
    t.SetSizes(640, 360, 1280, 720);
    const auto down = t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->position, (engine::Vec2{200, 620}));
}

TEST(EventTranslator, OtherButtonsAndMouseEventsMadeFromTouchesAreIgnored)
{
    EventTranslator t;
    EXPECT_FALSE(t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
    // SDL sends a touch as a finger event and again as a mouse event; taking both would count one
    // tap twice.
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
    // x is 0.25 * 1280 = 320 and y is 720 - 0.1 * 720 = 648, compared loosely because 0.1f is not
    // exact.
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
    // Finger 91 still holds number 1, so the new finger gets the freed 0 and not a 2. The lifted
    // finger's own event, above, still carried its number.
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

// The Back key of Android shares a name with Escape, and a letter key, whose SDL code is lower
// case, is named by its capital.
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
    // Both events are pushed before the first BeginFrame. The press shows in that frame and the
    // release waits for the next one; taken together, the tap could be lost.
    input.Push(*t.Translate(MouseButton(SDL_MOUSEBUTTONUP, 640, 360)));
    input.BeginFrame();
    ASSERT_TRUE(input.PrimaryPointerDown());
    EXPECT_EQ(*input.PrimaryPointerDown(), (engine::Vec2{640, 360}));
    input.BeginFrame();
    EXPECT_TRUE(input.PrimaryPointerUp());
}

}  // namespace

namespace {

struct PadCase {
    Uint8 button;
    const char* name;
};
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

class PadButtons : public testing::TestWithParam<PadCase> {};

TEST_P(PadButtons, AreKeysNamedForTheButton)
{
    EventTranslator t;
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = GetParam().button;
    const auto event = t.Translate(e);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, Kind::KeyDown);
    EXPECT_EQ(event->key, GetParam().name);
}

// Triggers are missing here because SDL reports them as axes, not buttons; the virtual pad below
// covers them.
INSTANTIATE_TEST_SUITE_P(
    Pad, PadButtons,
    testing::Values(
        PadCase{SDL_CONTROLLER_BUTTON_A, "PadA"}, PadCase{SDL_CONTROLLER_BUTTON_B, "PadB"},
        PadCase{SDL_CONTROLLER_BUTTON_X, "PadX"}, PadCase{SDL_CONTROLLER_BUTTON_Y, "PadY"},
        PadCase{SDL_CONTROLLER_BUTTON_START, "PadStart"}, PadCase{SDL_CONTROLLER_BUTTON_BACK, "PadBack"},
        PadCase{SDL_CONTROLLER_BUTTON_DPAD_UP, "PadUp"}, PadCase{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "PadDown"},
        PadCase{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "PadLeft"}, PadCase{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "PadRight"},
        PadCase{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "PadLB"}, PadCase{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "PadRB"}),
    [](const testing::TestParamInfo<PadCase>& tested) { return std::string(tested.param.name); });

TEST(EventTranslator, AnotherPadButtonIsNoInput)
{
    EventTranslator t;
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;
    EXPECT_FALSE(t.Translate(e));
}

/// SDL's game controller part with one virtual pad plugged in: the events a real pad sends.
class VirtualPad : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp keeps the test body from running, but TearDown still
        // runs, so it has to cope with a pad that was not attached.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) GTEST_SKIP() << SDL_GetError();
        // Hands SDL's news of the pad to the translator, which opens it. This must come before
        // SDL_JoystickFromInstanceID, which finds only joysticks that are already open.
        Drain();
        ASSERT_EQ(t.Gamepads(), 1u) << "opened when SDL told of it";
        joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(joystick, nullptr);
        // A raw axis at 0 would read as a trigger pressed half way, so it is let go first and the
        // events of that are thrown away.
        Trigger(0);
        Drain();
    }
    void TearDown() override
    {
        // Detaching before the last Drain lets the translator close its pad while SDL's controller
        // part is still up.
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        Drain();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    /// Every event SDL has for us, translated; the keys that came of them.
    std::vector<std::string> Drain()
    {
        // Changes to the virtual pad become events only when SDL updates its controllers.
        SDL_GameControllerUpdate();
        std::vector<std::string> keys;
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (auto event = t.Translate(e)) keys.push_back(event->key);
        return keys;
    }
    /// The right trigger at `value` of 0..32767, as the game controller reads it: a raw axis runs from
    /// -32768 (let go) to 32767.
    void Trigger(int value)
    {
        // For example 12000 becomes -8768 and 30000 becomes 27232; half way, 16384, is raw 0.
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(value * 2 - 32768));
    }
    EventTranslator t;
    int index = -1;
    // Borrowed: the translator opened it, and the fixture does not close it.
    SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualPad, ItsButtonsAndTriggersArriveAsKeysAndItsUnpluggingClosesIt)
{
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"PadStart"}));
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 0);
    EXPECT_TRUE(Drain().empty()) << "a release is no key";
    // A trigger counts once it is pressed past half way, and again only after it was let go.
    Trigger(12000);
    EXPECT_TRUE(Drain().empty());
    Trigger(30000);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"PadRT"}));
    Trigger(20000);
    EXPECT_TRUE(Drain().empty()) << "still held";
    Trigger(0);
    // The axis holds only its last value, so without this Drain the next Trigger would hide the
    // letting go.
    Drain();
    Trigger(32767);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"PadRT"}));
    SDL_JoystickDetachVirtual(index);
    // Keeps TearDown from detaching the pad a second time.
    index = -1;
    Drain();
    EXPECT_EQ(t.Gamepads(), 0u);
}

}  // namespace
