/*
 * Script built-ins that pose and query the calling instance's skeleton, draw skeleton sprites and
 * list what such a sprite holds. Rows about an instance find its state through StateOf, and most
 * that change it run inside WithState, which stores the no-state answer before the row's own work
 * can replace it. The draw and list rows start instead from a sprite index in their first
 * argument. A table at the end ties each script name to its function and argument count, and the
 * functions rely on that count, since only the animation getter looks at argc.
 */
#include "scene/SkeletonFunctions.h"

#include <string>

#include "assets/SkeletonInstance.h"
#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "world/Instance.h"

namespace
{

// Null stands both for a call without an instance and for an instance without a skeleton state, so
// a caller needs one test for the two cases. A result that is not null also proves that self is
// not null.
CSkeletonInstance* StateOf(CInstance* self)
{
    return self != nullptr ? self->GetSkeletonInstance() : nullptr;
}

// The skeleton of a sprite index, null when it names no loaded skeleton sprite.
const CSkeletonSprite* SkeletonSpriteOf(int32_t index)
{
    // The kind is tested before the skeleton is handed out. A skeleton sprite whose skeleton data
    // is unset still gives null, so callers test the result and not the kind. The sprite keeps
    // ownership of what is returned.
    const CSprite* sprite = Sprite_Data(index);
    return sprite != nullptr && sprite->kind == SPRITE_KIND_SKELETON ? sprite->skeletonSprite.get() : nullptr;
}

// Every row that works on the state: -1 without one, else the row's work.
template <typename Work> void WithState(ScriptValue& result, CInstance* self, Work work)
{
    CSkeletonInstance* state = StateOf(self);
    // Stored before the work runs, so a work that returns early leaves -1 as the answer. A work
    // that succeeds has to store its own result.
    result.SetReal(-1);
    if (state != nullptr) work(*state);
}

void F_SkeletonAnimationSet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    CSkeletonInstance* state = StateOf(self);
    // The no-state answer is 0 here and not the -1 of WithState, so this row does its own test.
    result.SetReal(0);
    if (state == nullptr) return;
    state->SetAnimation(ZXGS(args, 0));
    // Puts the instance's frame position back to the start along with the new animation. Using
    // self needs no test of its own, because a state was found through it.
    self->image_index = 0;
    result.SetReal(1);
}

void AnswerAnimationName(ScriptValue& result, CInstance* self, int32_t track)
{
    const CSkeletonInstance* state = StateOf(self);
    result.SetString(state != nullptr ? state->GetAnimationName(track).c_str() : "");
}

void F_SkeletonAnimationGet(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // The track is optional: it is read only when exactly one argument was passed, otherwise track
    // 0 is asked for. Reading args[0] without that test would go past an empty argument list.
    AnswerAnimationName(result, self, argc == 1 ? ZXGI32(args, 0) : 0);
}

void F_SkeletonAnimationGetExt(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    AnswerAnimationName(result, self, ZXGI32(args, 0));
}

void F_SkeletonAnimationMix(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    WithState(result, self,
              [&](CSkeletonInstance& state)
              {
                  // The 1 stored below says only that there was a state to work on. Nothing that
                  // SetMix finds out about the two names reaches the script.
                  state.SetMix(ZXGS(args, 0), ZXGS(args, 1), ZXGF(args, 2));
                  result.SetReal(1);
              });
}

void F_SkeletonAnimationSetExt(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    WithState(result, self,
              [&](CSkeletonInstance& state)
              {
                  // Unlike skeleton_animation_set, this leaves image_index alone and answers -1
                  // without a state.
                  state.SetAnimationExt(ZXGS(args, 0), ZXGI32(args, 1));
                  result.SetReal(1);
              });
}

void F_SkeletonAnimationGetDuration(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSkeletonInstance* state = StateOf(self);
    // The name is read only when there is a state, and 0 is the answer otherwise.
    result.SetReal(state != nullptr ? state->GetAnimationDuration(ZXGS(args, 0)) : 0.0);
}

void F_SkeletonAnimationClear(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    if (CSkeletonInstance* state = StateOf(self)) state->ClearTrack(ZXGI32(args, 0));
    // The answer is 0 whether or not there was a state to clear the track on.
    result.SetReal(0);
}

void F_SkeletonSkinSet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    WithState(result, self,
              [&](CSkeletonInstance& state)
              {
                  // As with the animations, 1 means that the instance had a state, not that the
                  // skin name was found.
                  state.SetSkin(ZXGS(args, 0));
                  result.SetReal(1);
              });
}

void F_SkeletonSkinGet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    const CSkeletonInstance* state = StateOf(self);
    result.SetString(state != nullptr ? state->GetSkinName().c_str() : "");
}

void F_SkeletonAttachmentSet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    WithState(result, self,
              [&](CSkeletonInstance& state)
              {
                  // A number names a sprite: its name, or no attachment when it does not exist.
                  const char* attachment = nullptr;
                  // The kind decides how the argument is read, so it is looked at before any
                  // conversion. A real 5 passes the name of sprite 5, or null when there is no
                  // sprite 5, while a text is passed on as the attachment name itself.
                  const ValueKind kind = args[1].Kind();
                  if (kind == VALUE_KIND_REAL || kind == VALUE_KIND_BOOL || kind == VALUE_KIND_INT32 ||
                      kind == VALUE_KIND_INT64)
                  {
                      const int32_t sprite = ZXGI32(args, 1);
                      attachment = Sprite_Exists(sprite) ? Sprite_Name(sprite) : nullptr;
                  }
                  else
                      attachment = ZXGS(args, 1);
                  // A null attachment is a valid request at this point and no failure, so the row
                  // answers 1 for it as well.
                  state.SetAttachment(ZXGS(args, 0), attachment);
                  result.SetReal(1);
              });
}

void F_SkeletonAttachmentGet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    CSkeletonInstance* state = StateOf(self);
    result.SetString(state != nullptr ? state->GetAttachmentName(ZXGS(args, 0)).c_str() : "");
}

void F_SkeletonAttachmentCreate(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    WithState(result, self,
              [&](CSkeletonInstance& state)
              {
                  const int32_t sprite = ZXGI32(args, 1), frame = ZXGI32(args, 2);
                  // This return leaves only the lambda. The -1 that WithState stored stays as the
                  // answer for a missing sprite or a frame below 0, and the state is not touched.
                  if (!Sprite_Exists(sprite) || frame < 0) return;
                  state.CreateAttachmentFromSprite(ZXGS(args, 0), sprite, frame, ZXGF(args, 3), ZXGF(args, 4),
                                                   ZXGF(args, 5), ZXGF(args, 6), ZXGF(args, 7));
                  result.SetReal(1);
              });
}

void F_SkeletonCollisionDrawSet(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    WithState(result, self,
              [&](CSkeletonInstance& state)
              {
                  // Only sets a flag on the state; this row draws nothing itself.
                  state.drawBounds = ZXGB(args, 0);
                  result.SetReal(1);
              });
}

// The four bone rows: 1 when the bone and map exist, else 0.
template <bool (CSkeletonInstance::*Operation)(const char*, int32_t)>
void F_SkeletonBone(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // The operation is a template argument, so each table row gets a plain function of its own
    // with the common built-in signature, and one body serves all the bone rows.
    WithState(result, self,
              [&](CSkeletonInstance& state)
              { result.SetReal((state.*Operation)(ZXGS(args, 0), ZXGI32(args, 1)) ? 1 : 0); });
}

// An empty name argument means none.
const char* OptionalName(const ScriptValue* args, int n)
{
    // The pointer is tested before its first character is read. Both a null and an empty text come
    // out as null, so the sprite's draw methods have one form of "no name" to deal with.
    const char* name = ZXGS(args, n);
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

void F_DrawSkeleton(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // Nothing below replaces this, so the answer is -1 whether or not something was drawn.
    result.SetReal(-1);
    // The caller's own state goes along as the last argument and is null when the caller has none,
    // so Draw must go on accepting null there.
    if (const CSkeletonSprite* sprite = SkeletonSpriteOf(ZXGI32(args, 0)))
        sprite->Draw(OptionalName(args, 1), OptionalName(args, 2), ZXGI32(args, 3), ZXGF(args, 4),
                     ZXGF(args, 5), ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGU32(args, 9),
                     ZXGF(args, 10), StateOf(self));
}

// Takes its fourth argument as a float where draw_skeleton takes an integer, and passes no state,
// so the calling instance has no part in the result.
void F_DrawSkeletonTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1);
    if (const CSkeletonSprite* sprite = SkeletonSpriteOf(ZXGI32(args, 0)))
        sprite->DrawTime(OptionalName(args, 1), OptionalName(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                         ZXGF(args, 5), ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGU32(args, 9),
                         ZXGF(args, 10));
}

// Takes one name where draw_skeleton takes two, so the arguments behind it sit one place earlier:
// the integer is argument 2 here and argument 3 there.
void F_DrawSkeletonCollision(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1);
    if (const CSkeletonSprite* sprite = SkeletonSpriteOf(ZXGI32(args, 0)))
        sprite->DrawCollision(OptionalName(args, 1), ZXGI32(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                              ZXGF(args, 5), ZXGF(args, 6), ZXGF(args, 7));
}

// The list rows: a sprite that is missing or no skeleton sprite is reported
// under the row's message, a list that does not exist under the common one.
template <const char* kNotASkeleton, void (CSkeletonSprite::*List)(CDS_List&) const>
void F_SkeletonList(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Stays -1 even after the list was handed over, so a script has to look at the list and not at
    // the answer.
    result.SetReal(-1);
    const CSprite* sprite = Sprite_Data(ZXGI32(args, 0));
    if (sprite == nullptr || sprite->kind != SPRITE_KIND_SKELETON)
    {
        Error_Report(kNotASkeleton, false);
        return;
    }
    // Looked up only once the sprite has passed, so a call with a bad sprite and a bad list
    // reports the sprite alone.
    CDS_List* list = g_Ds.lists.Get(ZXGI32(args, 1));
    if (list == nullptr)
    {
        Error_Report("Data structure with index does not exist.", false);
        return;
    }
    // A skeleton sprite without skeleton data passes the kind test above and ends here: the list
    // stays as it was and nothing is reported.
    if (sprite->skeletonSprite != nullptr) (sprite->skeletonSprite.get()->*List)(*list);
}

// Named arrays and not literals at the point of use, because C++ does not accept a string literal
// as a template argument, while an array with static storage may be one.
constexpr char kAnimationList[] = "skeleton_animation_list: Sprite is not a Skeleton";
constexpr char kSkinList[] = "skeleton_skin_list: Sprite is not a Skeleton";
constexpr char kSlotData[] = "skeleton_slot_map: Sprite is not a Skeleton";

// The number after the function is its argument count and has to match what the function reads:
// draw_skeleton reads arguments 0 to 10 and is listed with 11. Keep the row order, since game code
// reaches built-ins by their index.
constexpr FunctionTableEntry kSkeletonBuiltIns[] = {
    {"skeleton_animation_set", F_SkeletonAnimationSet, 1, 1},
    {"skeleton_animation_get", F_SkeletonAnimationGet, 0, 1},
    {"skeleton_animation_mix", F_SkeletonAnimationMix, 3, 1},
    {"skeleton_animation_set_ext", F_SkeletonAnimationSetExt, 2, 1},
    {"skeleton_animation_get_ext", F_SkeletonAnimationGetExt, 1, 1},
    {"skeleton_animation_get_duration", F_SkeletonAnimationGetDuration, 1, 1},
    {"skeleton_animation_clear", F_SkeletonAnimationClear, 1, 1},
    {"skeleton_skin_set", F_SkeletonSkinSet, 1, 1},
    {"skeleton_skin_get", F_SkeletonSkinGet, 0, 1},
    {"skeleton_attachment_set", F_SkeletonAttachmentSet, 2, 1},
    {"skeleton_attachment_get", F_SkeletonAttachmentGet, 1, 1},
    {"skeleton_attachment_create", F_SkeletonAttachmentCreate, 8, 1},
    {"skeleton_collision_draw_set", F_SkeletonCollisionDrawSet, 1, 1},
    {"skeleton_bone_data_get", F_SkeletonBone<&CSkeletonInstance::GetBoneData>, 2, 1},
    {"skeleton_bone_data_set", F_SkeletonBone<&CSkeletonInstance::SetBoneData>, 2, 1},
    {"skeleton_bone_state_get", F_SkeletonBone<&CSkeletonInstance::GetBoneState>, 2, 1},
    {"skeleton_bone_state_set", F_SkeletonBone<&CSkeletonInstance::SetBoneState>, 2, 1},
    {"draw_skeleton", F_DrawSkeleton, 11, 1},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11, 1},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9, 1},
    {"skeleton_animation_list", F_SkeletonList<kAnimationList, &CSkeletonSprite::ListAnimations>, 2, 1},
    {"skeleton_skin_list", F_SkeletonList<kSkinList, &CSkeletonSprite::ListSkins>, 2, 1},
    {"skeleton_slot_data", F_SkeletonList<kSlotData, &CSkeletonSprite::ListSlots>, 2, 1},
};

} // namespace

void InitFunctions_Skeletons()
{
    Function_AddTable(kSkeletonBuiltIns);
}
