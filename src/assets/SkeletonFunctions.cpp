/*
 * Hands the script system a table that binds the skeleton function names to a few shared handlers.
 * Most rows use a handler that ignores its arguments and instances and answers a fixed -1, 0 or
 * empty text. The list rows share a template that first checks its sprite argument, reports an
 * error when it is no skeleton sprite, and then answers -1 as well. InitFunctions_Skeletons passes
 * the whole table on in one call.
 */
#include "assets/SkeletonFunctions.h"

#include "assets/Sprite.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"

namespace
{

void F_SkeletonNoStateMinusOne(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
}

void F_SkeletonNoStateZero(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0);
}

void F_SkeletonNoStateEmptyText(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString("");
}

// The list rows: a sprite that is missing or no skeleton sprite is reported
// under the row's message.
template <const char* kNotASkeleton>
void F_SkeletonList(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = Sprite_Data(ZXGI32(args, 0));
    // Null is tested before the kind is read. The report does not end the handler here: once it
    // returns, the result is still set to -1.
    if (sprite == nullptr || sprite->kind != SPRITE_KIND_SKELETON) Error_Report(kNotASkeleton, false);
    result.SetReal(-1);
}

// These messages are named arrays because a string literal cannot be a template argument; each one
// gives the template its own instantiation.
constexpr char kAnimationList[] = "skeleton_animation_list: Sprite is not a Skeleton";
constexpr char kSkinList[] = "skeleton_skin_list: Sprite is not a Skeleton";
constexpr char kSlotData[] = "skeleton_slot_map: Sprite is not a Skeleton";

// Rows that share a handler differ only in name and numbers, so changing a handler changes each
// row that names it.
constexpr FunctionTableEntry kSkeletonBuiltIns[] = {
    {"skeleton_animation_set", F_SkeletonNoStateZero, 1, 1},
    {"skeleton_animation_get", F_SkeletonNoStateEmptyText, 0, 1},
    {"skeleton_animation_mix", F_SkeletonNoStateMinusOne, 3, 1},
    {"skeleton_animation_set_ext", F_SkeletonNoStateMinusOne, 2, 1},
    {"skeleton_animation_get_ext", F_SkeletonNoStateEmptyText, 1, 1},
    {"skeleton_animation_get_duration", F_SkeletonNoStateZero, 1, 1},
    {"skeleton_animation_clear", F_SkeletonNoStateZero, 1, 1},
    {"skeleton_skin_set", F_SkeletonNoStateMinusOne, 1, 1},
    {"skeleton_skin_get", F_SkeletonNoStateEmptyText, 0, 1},
    {"skeleton_attachment_set", F_SkeletonNoStateMinusOne, 2, 1},
    {"skeleton_attachment_get", F_SkeletonNoStateEmptyText, 1, 1},
    {"skeleton_attachment_create", F_SkeletonNoStateMinusOne, 8, 1},
    {"skeleton_collision_draw_set", F_SkeletonNoStateMinusOne, 1, 1},
    {"skeleton_bone_data_get", F_SkeletonNoStateMinusOne, 2, 1},
    {"skeleton_bone_data_set", F_SkeletonNoStateMinusOne, 2, 1},
    {"skeleton_bone_state_get", F_SkeletonNoStateMinusOne, 2, 1},
    {"skeleton_bone_state_set", F_SkeletonNoStateMinusOne, 2, 1},
    {"draw_skeleton", F_SkeletonNoStateMinusOne, 11, 1},
    {"draw_skeleton_time", F_SkeletonNoStateMinusOne, 11, 1},
    {"draw_skeleton_collision", F_SkeletonNoStateMinusOne, 9, 1},
    {"skeleton_animation_list", F_SkeletonList<kAnimationList>, 2, 1},
    {"skeleton_skin_list", F_SkeletonList<kSkinList>, 2, 1},
    {"skeleton_slot_data", F_SkeletonList<kSlotData>, 2, 1},
};

} // namespace

void InitFunctions_Skeletons()
{
    Function_AddTable(kSkeletonBuiltIns);
}
