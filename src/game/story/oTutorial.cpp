// The first tutorial page: the controls. It leads to the second page.

#include "game/story/TutorialPage.h"

namespace
{
void Advance(CInstance* self, CInstance* other)
{
    PageAdvance(self, other, res::Tutorial2);
}
} // namespace
void qbl_Object_oTutorial_Alarm_1(CInstance* self, CInstance*)
{
    PageArm(self);
}
void qbl_Object_oTutorial_Step_0(CInstance* self, CInstance*)
{
    PageFade(self);
}
void qbl_Object_oTutorial_KeyPress_13(CInstance* self, CInstance* other)
{
    Advance(self, other);
}
void qbl_Object_oTutorial_KeyPress_27(CInstance* self, CInstance* other)
{
    Advance(self, other);
}
void qbl_Object_oTutorial_KeyPress_32(CInstance* self, CInstance* other)
{
    Advance(self, other);
}
void qbl_Object_oTutorial_KeyPress_65(CInstance* self, CInstance* other)
{
    Advance(self, other);
}
void qbl_Object_oTutorial_KeyPress_90(CInstance* self, CInstance* other)
{
    Advance(self, other);
}
void qbl_Object_oTutorial_KeyPress_77(CInstance* self, CInstance* other)
{
    Run(res::MuteToggle, self, other);
}
