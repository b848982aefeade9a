// The first tutorial page: the controls. It leads to the second page.

#include "game/story/TutorialPage.h"

namespace
{
} // namespace

void Tutorial_Advance(CInstance* self, CInstance* other)
{
    PageAdvance(self, other, res::Tutorial2);
}
void qbl_Object_oTutorial_Alarm_1(CInstance* self, CInstance*)
{
    PageArm(self);
}
void qbl_Object_oTutorial_Step_0(CInstance* self, CInstance*)
{
    PageFade(self);
}
void qbl_Object_oTutorial_KeyPress_77(CInstance* self, CInstance* other)
{
    Run(res::MuteToggle, self, other);
}
