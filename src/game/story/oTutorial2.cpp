// The second tutorial page: the goals. It leads to the chosen flight.

#include "game/story/FlightRoom.h"
#include "game/story/TutorialPage.h"

namespace
{
} // namespace

void Tutorial2_Advance(CInstance* self, CInstance* other)
{
    PageAdvance(self, other, FlightRoom(Real(Global(global::game))));
}
void qbl_Object_oTutorial2_Alarm_1(CInstance* self, CInstance*)
{
    PageArm(self);
}
void qbl_Object_oTutorial2_Step_0(CInstance* self, CInstance*)
{
    PageFade(self);
}
void qbl_Object_oTutorial2_KeyPress_77(CInstance* self, CInstance* other)
{
    Run(res::MuteToggle, self, other);
}
