// how_to_play_script.h: the survival lesson on "HowToPlayScene": the shared one-ninja lesson with the
// power-up page, leading into a real survival run.
#pragma once

#include "tutorials/lesson_script.h"

namespace game {

class HowToPlayScript : public LessonScript {
public:
    HowToPlayScript();
};

}  // namespace game
