// The creation code of the five flight rooms: release the texture pages the
// previous screens left cached.

#include "game/GameUnit.h"

namespace
{
void FlushTextures(CInstance* self, CInstance* other)
{
    Call(fn::draw_texture_flush, self, other);
}

} // namespace

void qbl_Room_gameA_Create(CInstance* self, CInstance* other)
{
    FlushTextures(self, other);
}

void qbl_Room_gameB_Create(CInstance* self, CInstance* other)
{
    FlushTextures(self, other);
}

void qbl_Room_gameC_Create(CInstance* self, CInstance* other)
{
    FlushTextures(self, other);
}

void qbl_Room_gameD_Create(CInstance* self, CInstance* other)
{
    FlushTextures(self, other);
}

void qbl_Room_gameZ_Create(CInstance* self, CInstance* other)
{
    FlushTextures(self, other);
}
