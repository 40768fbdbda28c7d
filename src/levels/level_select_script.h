// level_select_script.h: the level select's controller on "LevelSelectScene": opens the won levels with
// their stars and the one after the last, turns between the two pages by buttons and swipes, and
// starts the level tapped.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/resources.h"

namespace engine {
class AudioSource;
class ClipPlayer;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class LevelSelectScript : public engine::Behaviour {
public:
    /// Page 1 again, the music by the sound setting, the previous-page controls hidden, then the
    /// progress: each won level open with its stars, and the level after the last entry open.
    void Create() override;
    /// Swipe tracking: a touch's start and end; a swipe is judged only when it ends. A locked
    /// banner's shake.
    void Update() override;

    /// Bound to each open level's banner, with its number: writes "CurrentLevelNumber" and opens the
    /// level battle.
    void StartLevel(int levelNumber);
    /// Bound to each locked banner, with its number: a short shake and a knock, and nothing opens.
    void TapLockedLevel(int levelNumber);
    void NextPage();
    void PreviousPage();
    /// To the mode selection.
    void Back();
    /// To the main menu.
    void Home();

    /// Not consulted: a swipe is judged only when its touch ends.
    bool detectSwipeOnlyAfterRelease = false;
    /// Horizontal travel, in screen pixels, that a swipe must exceed.
    float SWIPE_THRESHOLD = 80;

private:
    void NavigateToNextPage(int currentPage);
    void NavigateToPreviousPage(int currentPage);
    void checkSwipe();
    void OnSwipeLeft();
    void OnSwipeRight();
    float horizontalValMove() const;
    float verticalMove() const;
    /// Shows or hides the previous-page and next-page controls (their images).
    void ShowPageControls(bool previous, bool next);
    void PlayPageClips(const char* first, const char* second, const char* third);
    /// Opens level `number` without its stars; a number the screen does not lay out opens nothing.
    void OpenLevel(int number);
    void ShowStars(int number, int stars);

    engine::Vec2 fingerDown{0, 0};  // the latest position of the tracked touch (pixels)
    engine::Vec2 fingerUp{0, 0};    // where the touch began; moved on after each accepted swipe
    engine::Image* previousButton = nullptr;
    engine::Image* btnPrev = nullptr;
    engine::Image* nextButton = nullptr;
    engine::Image* btnNext = nullptr;
    engine::ClipPlayer* firstPage = nullptr;
    engine::ClipPlayer* secondPage = nullptr;
    engine::ClipPlayer* thirdPage = nullptr;
    engine::AudioSource* audioSource = nullptr;
    engine::SoundClip lockedSound;
    /// The locked banner shaking, where it rests and the real seconds it has shaken.
    engine::GameObject* shaken = nullptr;
    float shakenRestX = 0;
    double shakeAge = 0;
};

}  // namespace game
