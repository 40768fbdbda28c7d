// how_to_play_levels_script.h: the levels lesson on "HowToPlayLevelsScene": the shared one-ninja lesson
// with the page of the three ninja kinds, leading to the level select.
#pragma once

#include "tutorials/lesson_script.h"

namespace game {

class HowToPlayLevelsScript : public LessonScript {
public:
    HowToPlayLevelsScript();
};

}  // namespace game
