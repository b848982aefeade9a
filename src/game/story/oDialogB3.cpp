// Flight B: the exchange past the last charted point. Its first line schedules the second itself,
// and only when it shows: a dropped first line leaves the instance waiting
// until the room ends.

#include "game/story/IntroSequence.h"

namespace
{
constexpr SequenceLine kSecondLine{res::dialogB3b, 180};
} // namespace
void qbl_Object_oDialogB3_Alarm_0(CInstance* self, CInstance* other)
{
    Run(res::dialogB3, self, other);
}
void qbl_Object_oDialogB3_Alarm_1(CInstance* self, CInstance* other)
{
    SayAndWait(self, other, kSecondLine, 1);
}
