// level_select_script.cpp: the progress opens the levels; "CurrentPage" carries the page (1 or 2) and
// is written on every change; a swipe counts on release, when it travelled more than the threshold
// sideways and more sideways than up or down.
#include "levels/level_select_script.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/clip.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/object_names.h"
#include "game/screen_music.h"
#include "game/screen_names.h"
#include "game/settings_keys.h"
#include "levels/progress_in_memory.h"

namespace game {

namespace {

// Runs the level select screen, finding each tile's parts by names built from the level number,
// such as "level12Lock". Create keeps pointers to the page containers and their controls, sets the
// stored page to 1 and opens tiles from the progress; it has to run first, since the page methods
// use those pointers unchecked. Update then moves a running shake along and turns finished drags
// into swipes. Swipes and buttons meet in the same two navigation methods, which swap the
// controls, play the page clips and store the new page in the settings. Tapping an open level
// stores its number and loads the level screen.
std::string LevelObject(int number, const char* part) { return "level" + std::to_string(number) + part; }

constexpr double kShakeSeconds = 0.3;
// The widest possible offset, in anchored-position units; the fade keeps the real swing below it.
constexpr float kShakeUnits = 14;

// Passes a null object on as a null component, so callers can hand over a Find result directly and
// check once.
template <class T>
T* ComponentOf(engine::GameObject* object)
{
    return object ? object->Get<T>() : nullptr;
}

}  // namespace

void LevelSelectScript::Create()
{
    engine::Settings& settings = GetSettings();
    // The current page lives only in this setting, which every swipe and page button reads back,
    // so it must match the first page shown on arrival.
    settings.SetInt(keys::kCurrentPage, 1);
    engine::GameObject& canvas = Require(objects::kCanvas);
    SwitchMusic(&canvas, settings);
    audioSource = canvas.Get<engine::AudioSource>();
    lockedSound = GetResources().LoadSound("lockedSound");
    previousButton = &Require<engine::Image>("previousButton");
    btnPrev = &Require<engine::Image>("btnPrev");
    nextButton = &Require<engine::Image>("nextButton");
    btnNext = &Require<engine::Image>("btnNext");
    firstPage = &Require<engine::ClipPlayer>("FirstPageContainer");
    secondPage = &Require<engine::ClipPlayer>("SecondPageContainer");
    thirdPage = &Require<engine::ClipPlayer>("ThirdPageContainer");
    previousButton->enabled = false;
    btnPrev->enabled = false;

    // The level after the last entry is opened, not after the highest number: in play the two agree.
    int last = 0;
    for (const PlayerLevel& level : ReadProgress(GetEngine(), GetLog())) {
        OpenLevel(level.levelNumber);
        ShowStars(level.levelNumber, level.levelStars);
        last = level.levelNumber;
    }
    // With no entries `last` is still 0 and level 1 opens. Entries 1, 2, 3 open level 4; entries
    // 1, 3, 2 open level 3, which is open already.
    OpenLevel(last + 1);
}

// Swaps a tile from its locked parts to its open ones, checking each part separately so that a
// missing one does not stop the rest. On the banner, buttons bound to "TapLockedLevel" are
// switched off and all others on. A second call for the same number changes nothing.
void LevelSelectScript::OpenLevel(int number)
{
    // A level the screen does not lay out (a hand-edited progress file, the level after the last one)
    // has nothing to open.
    auto* lock = ComponentOf<engine::Image>(Find(LevelObject(number, "Lock")));
    auto* label = ComponentOf<engine::Text>(Find(LevelObject(number, "Number")));
    auto* lockNumber = ComponentOf<engine::Text>(Find(LevelObject(number, "LockNumber")));
    if (lock) lock->enabled = false;
    if (lockNumber) lockNumber->enabled = false;
    if (label) label->enabled = true;
    // The banner's start button takes over from its locked one.
    if (engine::GameObject* tile = Find(LevelObject(number, "Banner")))
        for (engine::Button* button : tile->GetAll<engine::Button>())
            button->enabled = button->operation != "TapLockedLevel";
}

// Only starts the shake and the sound; Update moves the banner frame by frame.
void LevelSelectScript::TapLockedLevel(int levelNumber)
{
    engine::GameObject* tile = Find(LevelObject(levelNumber, "Banner"));
    if (!tile) return;
    // Must come before the new rest position is read. If a banner resting at 100 is tapped again
    // while shaken to 109, its rest would otherwise be taken as 109 and it would creep sideways.
    if (shaken) shaken->SetAnchoredX(shakenRestX);  // one shake at a time
    shaken = tile;
    shakenRestX = tile->rect.anchoredPosition.x;
    shakeAge = 0;
    if (audioSource && lockedSound && SoundOn(GetSettings())) audioSource->PlayOneShot(lockedSound);
}

// Lights the left golden star whatever the count, then adds one at 2 and one at 3, so 2 shows left
// and middle. It only switches images on, and skips parts the screen lacks.
void LevelSelectScript::ShowStars(int number, int stars)
{
    const auto show = [&](const char* part) {
        if (auto* image = ComponentOf<engine::Image>(Find(LevelObject(number, part)))) image->enabled = true;
    };
    show("leftEmptyStar");
    show("middleEmptyStar");
    show("rightEmptyStar");
    show("leftGoldenStar");
    if (stars >= 2) show("middleGoldenStar");
    if (stars >= 3) show("rightGoldenStar");
}

void LevelSelectScript::Update()
{
    if (shaken) {
        // Unscaled time keeps the shake at its own speed whatever the game's time scale is.
        shakeAge += GetTime().unscaledDeltaTime;
        // Fades from 1 to 0 over the shake; the min keeps a long frame from taking it below 0.
        const double left = 1 - std::min(1.0, shakeAge / kShakeSeconds);
        // Six half turns make three full swings. At 0.025 s the sine is 1 and the fade about
        // 0.917, so the banner stands about 12.8 units off its rest.
        const double wave = std::sin(shakeAge / kShakeSeconds * 3.14159265 * 6);
        shaken->SetAnchoredX(shakenRestX + static_cast<float>(kShakeUnits * left * wave));
        if (shakeAge >= kShakeSeconds) {
            shaken->SetAnchoredX(shakenRestX);
            shaken = nullptr;
        }
    }
    const engine::Input& input = GetInput();
    for (const engine::Touch& touch : input.Touches()) {
        if (touch.phase == engine::TouchPhase::Began) {
            fingerUp = touch.position;
            fingerDown = touch.position;
        } else if (touch.phase == engine::TouchPhase::Ended) {
            fingerDown = touch.position;
            checkSwipe();
        }
    }
    // A desktop without a touch screen drags with the mouse.
    if (!input.Touches().empty()) return;
    // Reached only in a frame without touches, so a drag seen as a touch is not judged here as
    // well.
    if (input.MouseButtonDown()) {
        fingerUp = input.MousePosition();
        fingerDown = input.MousePosition();
    } else if (input.MouseButtonUp()) {
        fingerDown = input.MousePosition();
        checkSwipe();
    }
}

float LevelSelectScript::horizontalValMove() const { return std::fabs(fingerDown.x - fingerUp.x); }

float LevelSelectScript::verticalMove() const { return std::fabs(fingerDown.y - fingerUp.y); }

// Both comparisons are strict: with the threshold at 80, a drag of 81 across and 30 up counts,
// while 80 across, or 100 across and 100 up, does not.
void LevelSelectScript::checkSwipe()
{
    if (!(horizontalValMove() > SWIPE_THRESHOLD && horizontalValMove() > verticalMove())) return;
    const float travel = fingerDown.x - fingerUp.x;
    if (travel > 0)
        OnSwipeRight();
    else if (travel < 0)
        OnSwipeLeft();
    // Moving the start to the end leaves no travel, so the same drag cannot turn a second page.
    fingerUp = fingerDown;
}

// The page follows the finger: dragging right brings back the page on the left.
void LevelSelectScript::OnSwipeRight()
{
    const int page = GetSettings().GetInt(keys::kCurrentPage);
    if (page != 1) NavigateToPreviousPage(page);
}

// On page 2 this still calls on, but NavigateToNextPage turns only from page 1, so nothing moves.
void LevelSelectScript::OnSwipeLeft()
{
    const int page = GetSettings().GetInt(keys::kCurrentPage);
    if (page != 3) NavigateToNextPage(page);
}

void LevelSelectScript::NextPage() { NavigateToNextPage(GetSettings().GetInt(keys::kCurrentPage)); }

void LevelSelectScript::PreviousPage() { NavigateToPreviousPage(GetSettings().GetInt(keys::kCurrentPage)); }

void LevelSelectScript::NavigateToNextPage(int currentPage)
{
    if (currentPage != 1) return;  // page 2 is the last page that can be reached
    // The controls are set for the page being entered: from page 2 one can only go back.
    ShowPageControls(true, false);
    PlayPageClips("FirstPageNavigateToLeft1Animation", "SecondPageNavigateToLeft1Animation",
                  "ThirdPageNavigateToLeft1Animation");
    // Without this write the next swipe or button would still see page 1 and play the same clips
    // again.
    GetSettings().SetInt(keys::kCurrentPage, 2);
}

// The mirror of NavigateToNextPage: it acts only on page 2, so the button does nothing on page 1.
void LevelSelectScript::NavigateToPreviousPage(int currentPage)
{
    if (currentPage != 2) return;
    ShowPageControls(false, true);
    PlayPageClips("FirstPageNavigateToRight1Animation", "SecondPageNavigateToRight1Animation",
                  "ThirdPageNavigateToRight1Animation");
    GetSettings().SetInt(keys::kCurrentPage, 1);
}

// Each control consists of two images, which are switched together.
void LevelSelectScript::ShowPageControls(bool previous, bool next)
{
    previousButton->enabled = previous;
    btnPrev->enabled = previous;
    nextButton->enabled = next;
    btnNext->enabled = next;
}

void LevelSelectScript::PlayPageClips(const char* first, const char* second, const char* third)
{
    firstPage->Play(first);
    secondPage->Play(second);
    thirdPage->Play(third);
}

void LevelSelectScript::StartLevel(int levelNumber)
{
    // Stored as text, the form the level end screen reads, and before the screen change.
    GetSettings().SetString(keys::kCurrentLevelNumber, std::to_string(levelNumber));
    LoadScreen(screens::kLevel);
}

void LevelSelectScript::Back() { LoadScreen(screens::kGameModeSelection); }

void LevelSelectScript::Home() { LoadScreen(screens::kMainMenu); }

}  // namespace game
