/*
 * Script built-ins that query, change, load, grab, copy, save and prefetch sprites. They take a
 * sprite index, look the sprite up and do nothing to it when there is none; setters that move or
 * reshape its box also mark the instances showing it. Rows that grab from the screen or a surface
 * own the bitmap they receive and destroy it once a sprite has taken the image. Loading rows come
 * with an older and a newer argument list: InitFunctions_Sprites picks the registered counts by
 * version, and the functions tell the forms apart by argc. Resource_PrefetchMulti walks an index
 * array for whatever resource its callback handles.
 */
#include "scene/SpriteFunctions.h"

#include <string>

#include "assets/Sprite.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "graphics/Bitmap.h"
#include "graphics/PixelTransfer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureRecord.h"
#include "graphics/TextureValue.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

// Flags are integers true above 0. A flag the call does not pass is false:
// the older argument lists end before the flags of the newer ones.
bool Flag(int argc, ScriptValue* args, int n)
{
    // The count is tested first, so an argument that was not passed is never read. Values of 0 and
    // below are false: -1 does not count as set.
    return n < argc && ZXGI32(args, n) > 0;
}

// Instances that show the sprite recompute their boxes before the next use;
// those that use it only as their mask keep theirs.
void MarkInstancesOf(int32_t index)
{
    // Without a running room there are no instances to mark.
    if (g_RunRoom == nullptr) return;
    // Deactivated instances are marked too, otherwise one that is activated later would come back
    // with a box from before the change.
    for (const InstanceList* list : {&g_RunRoom->active, &g_RunRoom->deactivated})
        for (CInstance* instance = list->head; instance != nullptr; instance = instance->next)
            if (instance->sprite_index == index) instance->bboxDirty = true;
}

// Raises `text` for a sprite that is not a bitmap sprite; true when it did.
bool RefuseNonBitmap(const CSprite& sprite, const char* text)
{
    // Takes a reference, so callers test for null first. They do both in one || chain, whose order
    // must stay: the null test ends the chain before the sprite would be read.
    if (sprite.kind == SPRITE_KIND_BITMAP) return false;
    Error_Report(text, false);
    return true;
}

// ---- queries ----

void F_SpriteName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Sprite_Name(ZXGI32(args, 0)));
}

void F_SpriteExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Sprite_Exists(ZXGI32(args, 0)) ? 1 : 0);
}

// A field of the sprite as a real (flags as 1 or 0); -1 for an index that holds none.
template <auto Field> void F_SpriteGet(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The field is a member pointer given as a template argument, so one body serves all the plain
    // getters. For fields that can be negative themselves, such as an origin, a script cannot tell
    // a stored -1 from the answer for a missing sprite.
    const CSprite* sprite = Sprite_Data(ZXGI32(args, 0));
    result.SetReal(sprite != nullptr ? double(sprite->*Field) : -1.0);
}

// Sprites keep no cache to size and hand out no page entries here: these answer 0.
void F_SpriteSetCacheSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The arguments are not looked at, so even an index without a sprite gives 0.
    result.SetReal(0);
}
void F_SpriteSetCacheSizeExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0);
}
void F_FontSetCacheSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0);
}
void F_SpriteGetTpe(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0);
}

// ---- setters ----

void F_SpriteSetOffset(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    sprite->xOrigin = ZXGI32(args, 1), sprite->yOrigin = ZXGI32(args, 2);
    // An instance's box depends on the sprite's origin, so the boxes worked out so far are out of
    // date. A setter that changes the origin or the box needs this call, or instances go on using
    // their old boxes.
    MarkInstancesOf(index);
}

void F_SpriteSetBboxMode(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    // Changes the sprite alone. The boxes that instances hold are brought up to date through the
    // mark set below.
    sprite->SetBBoxMode(ZXGI32(args, 1));
    MarkInstancesOf(index);
}

void F_SpriteSetBbox(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    sprite->SetBBox(ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4));
    MarkInstancesOf(index);
}

void F_SpriteSetPrecise(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    const bool on = Flag(argc, args, 1);
    // Only switching precise on needs masks, and only for sprites that are not bitmap sprites.
    // Switching it off passes for every kind. The refusal comes before any change, so the sprite
    // and its instances stay as they were.
    if (on && sprite->kind != SPRITE_KIND_BITMAP && sprite->masks.empty())
    {
        Error_Report(
            "sprite_set_precise: can't set precise collision on vector sprite with no collision masks "
            "generated",
            false);
        return;
    }
    sprite->SetPrecise(on);
    MarkInstancesOf(index);
}

void F_SpriteCollisionMask(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    CSprite* sprite = Sprite_Data(ZXGI32(args, 0));
    if (sprite == nullptr ||
        RefuseNonBitmap(*sprite, "sprite_collision_mask: not supported for vector sprites"))
        return;
    // Set before the call, so the sprite already counts as precise while SetCollisionMask runs.
    sprite->precise = true;
    // Arguments 3 to 6 form the rectangle and must keep the order of SpriteRect's members, because
    // the braces fill them by position.
    sprite->SetCollisionMask(Flag(argc, args, 1), ZXGI32(args, 2),
                             SpriteRect{ZXGI32(args, 3), ZXGI32(args, 4), ZXGI32(args, 5), ZXGI32(args, 6)},
                             ZXGI32(args, 7), ZXGU32(args, 8));
}

void F_SpriteSetAlphaFromSprite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    CSprite* sprite = Sprite_Data(ZXGI32(args, 0));
    const CSprite* source = Sprite_Data(ZXGI32(args, 1));
    // A missing sprite on either side ends the call silently; only the wrong kind is reported
    // below.
    if (sprite == nullptr || source == nullptr) return;
    // The || stops at the first refusal, so when both sprites are of the wrong kind only the one
    // to change is reported.
    if (RefuseNonBitmap(*sprite,
                        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to "
                        "change is a vector sprite") ||
        RefuseNonBitmap(*source,
                        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to "
                        "derive transparency from is a vector sprite"))
        return;
    sprite->SetAlphaFromSprite(*source);
}

// ---- adding and replacing ----

// The newer form passes (name, frames, remove background, smooth, x origin,
// y origin); the older one (name, frames, precise, transparent, smooth,
// preload, x origin, y origin).
void F_SpriteAdd(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The frame count is argument 1 in both forms, so it is read before the form is known. Options
    // not set further down keep the defaults of SpriteLoadOptions.
    SpriteLoadOptions options{.frames = ZXGI32(args, 1)};
    // The count alone tells the forms apart. It has to be settled before anything else is read,
    // because places change meaning: argument 4 is the smooth flag in the older form and the x
    // origin in the newer one.
    if (argc >= 8)
    {
        options.precise = Flag(argc, args, 2), options.removeBackground = Flag(argc, args, 3);
        options.smooth = Flag(argc, args, 4), options.preload = Flag(argc, args, 5);
        options.xOrigin = ZXGI32(args, 6), options.yOrigin = ZXGI32(args, 7);
    }
    else
    {
        // The newer form has no arguments for precise and preload, so both stay at their defaults
        // here.
        options.removeBackground = Flag(argc, args, 2), options.smooth = Flag(argc, args, 3);
        options.xOrigin = ZXGI32(args, 4), options.yOrigin = ZXGI32(args, 5);
    }
    result.SetReal(Sprite_Add(ZXGS(args, 0), options));
}

void F_SpriteReplace(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    // Only the exact counts 7 and 9 are taken. Any other count, or an index without a sprite,
    // gives -1, which keeps it apart from the 0 of a replacement that failed.
    if ((argc != 7 && argc != 9) || !Sprite_Exists(index))
    {
        result.SetReal(-1);
        return;
    }
    // The index comes first in this call, so everything else sits one place later than in
    // sprite_add: the name is argument 1 and the frame count argument 2.
    SpriteLoadOptions options{.frames = ZXGI32(args, 2)};
    if (argc == 9)
    {
        options.precise = Flag(argc, args, 3), options.removeBackground = Flag(argc, args, 4);
        options.smooth = Flag(argc, args, 5), options.preload = Flag(argc, args, 6);
        options.xOrigin = ZXGI32(args, 7), options.yOrigin = ZXGI32(args, 8);
    }
    else
    {
        // The newer form has no arguments for these and switches both on, while the newer
        // sprite_add leaves them at their defaults.
        options.precise = true, options.preload = true;
        options.removeBackground = Flag(argc, args, 3), options.smooth = Flag(argc, args, 4);
        options.xOrigin = ZXGI32(args, 5), options.yOrigin = ZXGI32(args, 6);
    }
    result.SetReal(Sprite_Replace(index, ZXGS(args, 1), options) ? 1 : 0);
}

// The grabbed image in a new sprite; the new index also when nothing was grabbed.
void CreateFromGrab(ScriptValue& result, IBitmap* image, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t x, int32_t y, bool keepAlpha)
{
    // The sprite is added before the image is looked at, so a failed grab still gives a valid
    // index, which then holds an empty sprite.
    const int32_t index = Sprite_AddEmpty();
    if (image != nullptr)
    {
        // Not tested for null, because the index was handed out just above.
        Sprite_Data(index)->CreateFromImage(image, precise, transparent, smooth, preload, x, y, keepAlpha);
        // The bitmap belongs to this function once it is passed in, so callers must not use it
        // afterwards. It may go only after CreateFromImage has read it.
        image->Destroy();
        // Comes after the contents are in place, and is left out for a sprite that stayed empty.
        Sprite_StoreIdentity(index);
    }
    result.SetReal(index);
}

// Newer: x, y, width, height, remove background, smooth, x origin, y origin.
// Older: x, y, width, height, precise, transparent, smooth, preload, x origin, y origin.
void F_SpriteCreateFromScreen(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The rectangle is arguments 0 to 3 in both forms, so the grab can come before the form is
    // known. From here on each path has to pass the image to CreateFromGrab, which destroys it.
    IBitmap* image =
        GR_Screen_GrabToBitmap(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3));
    if (argc >= 10)
    {
        // The last argument is false: this form does not keep the grabbed alpha, whatever its
        // transparent flag says.
        CreateFromGrab(result, image, Flag(argc, args, 4), Flag(argc, args, 5), Flag(argc, args, 6),
                       Flag(argc, args, 7), ZXGI32(args, 8), ZXGI32(args, 9), false);
        return;
    }
    // Removing the background and keeping the grabbed alpha exclude each other: with the flag set
    // the last argument below becomes false, without it true. Precise and preload have no argument
    // in this form and are both on.
    const bool removeBack = Flag(argc, args, 4);
    CreateFromGrab(result, image, true, removeBack, Flag(argc, args, 5), true, ZXGI32(args, 6),
                   ZXGI32(args, 7), !removeBack);
}

// Newer: surface, x, y, width, height, remove background, smooth, x origin, y origin.
// Older: surface, x, y, width, height, precise, transparent, smooth, preload, x origin, y origin.
void F_SpriteCreateFromSurface(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The surface takes argument 0, so the rectangle and all that follows sit one place later than
    // in the screen version, and the older form starts at 11 arguments instead of 10.
    IBitmap* image = Surface_GrabToBitmap(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3),
                                          ZXGI32(args, 4));
    if (argc >= 11)
    {
        // Keeps the grabbed alpha, where the older screen form drops it.
        CreateFromGrab(result, image, Flag(argc, args, 5), Flag(argc, args, 6), Flag(argc, args, 7),
                       Flag(argc, args, 8), ZXGI32(args, 9), ZXGI32(args, 10), true);
        return;
    }
    const bool removeBack = Flag(argc, args, 5);
    // The flag between smooth and the origin is preload. It is off here and on in the newer screen
    // form, so the two calls cannot be merged as they stand.
    CreateFromGrab(result, image, true, removeBack, Flag(argc, args, 6), false, ZXGI32(args, 7),
                   ZXGI32(args, 8), !removeBack);
}

// The grabbed image as a new last frame; the flags follow the rectangle.
void AddGrabbedFrame(CSprite& sprite, IBitmap* image, int argc, ScriptValue* args, int flagsAt)
{
    // A grab that gave nothing adds no frame, and nothing is reported.
    if (image == nullptr) return;
    // flagsAt is the place just behind the rectangle. In the older form the arguments end there:
    // sprite_add_from_screen then has 5 arguments with flagsAt 5, so both flags read as false and
    // the grabbed alpha is kept.
    const bool removeBack = Flag(argc, args, flagsAt);
    sprite.AddFrameFromImage(image, removeBack, Flag(argc, args, flagsAt + 1), !removeBack);
    // The image was handed over by the caller and ends here, after the sprite has read it.
    image->Destroy();
}

// index, x, y, width, height, then (newer form) remove background, smooth.
void F_SpriteAddFromScreen(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The sprite is checked before the grab, so a refused call leaves no bitmap behind that
    // somebody would have to destroy.
    CSprite* sprite = Sprite_Data(ZXGI32(args, 0));
    if (sprite == nullptr ||
        RefuseNonBitmap(*sprite, "sprite_add_from_screen: not supported with vector sprites"))
        return;
    AddGrabbedFrame(
        *sprite, GR_Screen_GrabToBitmap(ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4)),
        argc, args, 5);
}

// index, surface, x, y, width, height, then (newer form) remove background, smooth.
void F_SpriteAddFromSurface(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Checked before the grab as in the screen version. The surface in argument 1 moves the
    // rectangle to 2 to 5 and the flags to 6.
    CSprite* sprite = Sprite_Data(ZXGI32(args, 0));
    if (sprite == nullptr ||
        RefuseNonBitmap(*sprite, "sprite_add_from_surface: not supported with vector sprites"))
        return;
    AddGrabbedFrame(*sprite,
                    Surface_GrabToBitmap(ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4),
                                         ZXGI32(args, 5)),
                    argc, args, 6);
}

// The older alpha forms: name (or index and name), frames, precise, preload, x origin, y origin.
SpriteLoadOptions AlphaFormOptions(ScriptValue* args, int argc, int at)
{
    // `at` is the place of the frame count, and the five arguments from there on belong to the
    // options. With 1 for sprite_add_alpha this makes 6 arguments in all, with 2 for
    // sprite_replace_alpha 7, as the table lists them. Preload is read without a look at argc, so
    // it has to be passed.
    return SpriteLoadOptions{.frames = ZXGI32(args, at),
                             .precise = Flag(argc, args, at + 1),
                             .preload = ZXGB(args, at + 2),
                             .xOrigin = ZXGI32(args, at + 3),
                             .yOrigin = ZXGI32(args, at + 4)};
}

void F_SpriteAddAlpha(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(Sprite_AddAlpha(ZXGS(args, 0), AlphaFormOptions(args, argc, 1)));
}

void F_SpriteReplaceAlpha(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    if (Sprite_Exists(index)) Sprite_ReplaceAlpha(index, ZXGS(args, 1), AlphaFormOptions(args, argc, 2));
    // The answer is -1 even after a replacement was made, so it tells a script nothing about
    // success.
    result.SetReal(-1);
}

// ---- copying, deleting and saving ----

void F_SpriteDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    // Three answers: -1 when there was no such sprite, 0 when the deletion failed and 1 when it
    // was done.
    if (!Sprite_Exists(index))
    {
        result.SetReal(-1);
        return;
    }
    result.SetReal(Sprite_Delete(index) ? 1 : 0);
}

void F_SpriteDuplicate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr)
    {
        result.SetReal(-1);
        return;
    }
    // Only bitmap sprites reach Sprite_Duplicate; the other two kinds are reported, each with its
    // own text.
    if (sprite->kind == SPRITE_KIND_VECTOR)
        Error_Report("sprite_duplicate: not supported for vector sprites", false);
    else if (sprite->kind == SPRITE_KIND_SKELETON)
        Error_Report("sprite_duplicate: not supported for skeleton based sprites", false);
    else
        result.SetReal(Sprite_Duplicate(index));
}

// The checks sprite_assign and sprite_merge make, in order; true when both
// sprites exist and are bitmap sprites.
bool BothBitmapSprites(const char* function, const char* missingText, const CSprite* destination,
                       const CSprite* source)
{
    // Has to come first, because the checks below read the kind of both sprites.
    if (destination == nullptr || source == nullptr)
    {
        Error_Report(missingText, false);
        return false;
    }
    // The first row that fits decides the message, so the order counts: both vector checks stand
    // before the skeleton ones. With a skeleton destination and a vector source, the text reported
    // is the one about the source.
    const struct
    {
        const CSprite* sprite;
        int32_t kind;
        const char* text;
    } refusals[] = {
        {destination, SPRITE_KIND_VECTOR,
         "not supported for vector sprites - destination sprite is a vector sprite"},
        {source, SPRITE_KIND_VECTOR, "not supported for vector sprites - source sprite is a vector sprite"},
        {destination, SPRITE_KIND_SKELETON,
         "not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {source, SPRITE_KIND_SKELETON,
         "not supported for skeleton based sprites - source sprite is a skeleton "
         "sprite"},
    };
    for (const auto& refusal : refusals)
        if (refusal.sprite->kind == refusal.kind)
        {
            // The joined text is a temporary that lives until the end of this statement, which
            // covers the whole call to Error_Report.
            Error_Report((std::string(function) + ": " + refusal.text).c_str(), false);
            return false;
        }
    // Reached for every kind that has no row above, so a new sprite kind would pass as a bitmap
    // sprite until it gets its own two rows.
    return true;
}

void F_SpriteAssign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Kept as indices because Sprite_Assign works on those, while sprite_merge works on the
    // sprites themselves.
    const int32_t destination = ZXGI32(args, 0), source = ZXGI32(args, 1);
    if (!BothBitmapSprites("sprite_assign", "Cannot assign to or from non-existing sprite",
                           Sprite_Data(destination), Sprite_Data(source)))
        return;
    // The checks have passed by now, so false here is a failure of the copy itself and gets its
    // own message.
    if (!Sprite_Assign(destination, source)) Error_Report("Error assigning a sprite.", false);
}

void F_SpriteMerge(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    CSprite* destination = Sprite_Data(ZXGI32(args, 0));
    const CSprite* source = Sprite_Data(ZXGI32(args, 1));
    if (BothBitmapSprites("sprite_merge", "Cannot merge to or from non-existing sprite", destination, source))
        destination->Merge(*source);
}

void F_SpriteSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    // An index without a sprite is skipped silently, and the other arguments are not read then.
    if (Sprite_Exists(index)) Sprite_Save(index, ZXGI32(args, 1), ZXGS(args, 2));
}

void F_SpriteSaveStrip(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Sprite_SaveStrip(ZXGI32(args, 0), ZXGS(args, 1));
}

// ---- prefetching ----

// Makes the device textures of every frame exist now.
void PrefetchFrames(const CSprite& sprite)
{
    for (int32_t f = 0; f < sprite.frameCount; ++f)
    {
        const ResolvedTexture texture = TextureValue_Resolve(sprite.GetTexture(f));
        // Other kinds of texture value are skipped, but the loop goes on, so one such frame does
        // not keep the later ones from being prefetched.
        if (texture.kind != TextureValueKind::Texture && texture.kind != TextureValueKind::PageEntry)
            continue;
        // The lookup can come back empty, so the record is tested before it is used. Frames that
        // share a texture lead to the same record, which is then handed over once for each of
        // them.
        if (D3DTextureRecord* record = GR_Texture_Get(texture.id)) GR_D3DTexture_Prefetch(record);
    }
}

void F_SpritePrefetch(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    const CSprite* sprite = Sprite_Data(index);
    // Stands for a sprite that was prefetched and also for a missing one, which is only logged.
    // The refusal of another kind is the one case that changes it to -1.
    result.SetReal(0);
    if (sprite == nullptr)
        g_RunnerLog->Output("sprite_prefetch: Sprite id %d not found\n", index);
    else if (sprite->kind != SPRITE_KIND_BITMAP)
    {
        g_RunnerLog->Output("sprite_prefetch: not supported for vector sprites (sprite id %d)\n", index);
        result.SetReal(-1);
    }
    else
        PrefetchFrames(*sprite);
}

// The callback for the array form. It logs nothing and only names the outcome, so that
// Resource_PrefetchMulti can word the message from the texts it was given.
PrefetchOutcome PrefetchSprite(int32_t index)
{
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return PrefetchOutcome::Missing;
    if (sprite->kind != SPRITE_KIND_BITMAP) return PrefetchOutcome::Refused;
    PrefetchFrames(*sprite);
    return PrefetchOutcome::Done;
}

// The texts fill the struct by position, so their order is fixed. The last three are used as
// format strings with one integer, so each needs exactly one %d: the place in the array for the
// third, the sprite index for the other two.
const PrefetchMultiTexts kSpritePrefetchTexts{
    "sprite_prefetch_multi: parameter should be array of sprite indices\n",
    "sprite_prefetch_multi: array parameter invalid\n",
    "sprite_prefetch_multi: array entry %d has wrong type\n",
    "sprite_prefetch_multi: Sprite id %d not found\n",
    "sprite_prefetch_multi: not supported for vector sprites (sprite id %d)\n"};

void F_SpritePrefetchMulti(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Resource_PrefetchMulti(result, args[0], kSpritePrefetchTexts, PrefetchSprite);
}

} // namespace

void F_ResourceFileUnsupported(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The arguments are not read, so the answer is the same for every call.
    g_RunnerLog->Output("unsupported function\n");
    result.SetReal(-1);
}

void Resource_PrefetchMulti(ScriptValue& result, const ScriptValue& indices, const PrefetchMultiTexts& texts,
                            PrefetchOutcome (*prefetch)(int32_t index))
{
    // Holds until the whole array has been walked, so every early return below answers -1.
    result.SetReal(-1);
    if (indices.Kind() != VALUE_KIND_ARRAY || indices.arr == nullptr)
    {
        g_RunnerLog->Output("%s", texts.notArray);
        return;
    }
    // Exactly one row is accepted. This refuses two-dimensional arrays and also makes sure that
    // there is a row before rows[0] is read.
    if (indices.arr->rowCount != 1)
    {
        g_RunnerLog->Output("%s", texts.invalidArray);
        return;
    }
    const ArrayRow& row = indices.arr->rows[0];
    // An empty row skips the loop, and the call answers 0.
    for (int32_t i = 0; i < row.length; ++i)
    {
        const ScriptValue& item = row.items[i];
        // Only reals count as indices. An entry of another kind, even an integer one, is logged
        // with its place and skipped, without changing the final answer.
        if (item.Kind() != VALUE_KIND_REAL)
        {
            g_RunnerLog->Output(texts.wrongType, i);
            continue;
        }
        // Cuts the fraction off, so 3.9 means index 3.
        const auto index = int32_t(item.real);
        const PrefetchOutcome outcome = prefetch(index);
        if (outcome == PrefetchOutcome::Missing) g_RunnerLog->Output(texts.notFound, index);
        // A refusal ends the walk, a missing index does not. For the array 4, 99, 7 with no sprite
        // 99, the log names 99, sprite 7 is still prefetched and the answer is 0. Should 4 be
        // refused, 99 and 7 are never looked at and the answer is -1.
        if (outcome == PrefetchOutcome::Refused)
        {
            g_RunnerLog->Output(texts.refused, index);
            return;
        }
    }
    result.SetReal(0);
}

// The sprite rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index. The rows that load and grab
// images have two argument lists, chosen by the built-in set version.
const FunctionTableEntry kSpriteQueryFunctions[] = {
    {"sprite_name", F_SpriteName, 1, 0},
    {"sprite_exists", F_SpriteExists, 1, 0},
    {"sprite_get_name", F_SpriteName, 1, 0},
    {"sprite_get_number", F_SpriteGet<&CSprite::frameCount>, 1, 0},
    {"sprite_get_width", F_SpriteGet<&CSprite::width>, 1, 0},
    {"sprite_get_height", F_SpriteGet<&CSprite::height>, 1, 0},
    {"sprite_get_transparent", F_SpriteGet<&CSprite::transparent>, 1, 0},
    {"sprite_get_smooth", F_SpriteGet<&CSprite::smooth>, 1, 0},
    {"sprite_get_preload", F_SpriteGet<&CSprite::preload>, 1, 0},
    {"sprite_get_xoffset", F_SpriteGet<&CSprite::xOrigin>, 1, 0},
    {"sprite_get_yoffset", F_SpriteGet<&CSprite::yOrigin>, 1, 0},
    {"sprite_get_bbox_mode", F_SpriteGet<&CSprite::bboxMode>, 1, 0},
    {"sprite_get_bbox_left", F_SpriteGet<&CSprite::bboxLeft>, 1, 0},
    {"sprite_get_bbox_right", F_SpriteGet<&CSprite::bboxRight>, 1, 0},
    {"sprite_get_bbox_top", F_SpriteGet<&CSprite::bboxTop>, 1, 0},
    {"sprite_get_bbox_bottom", F_SpriteGet<&CSprite::bboxBottom>, 1, 0},
    {"sprite_get_precise", F_SpriteGet<&CSprite::precise>, 1, 0},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9, 0},
    {"sprite_set_cache_size", F_SpriteSetCacheSize, 2, 0},
    {"sprite_set_cache_size_ext", F_SpriteSetCacheSizeExt, 3, 0},
    {"font_set_cache_size", F_FontSetCacheSize, 2, 0},
    {"sprite_get_tpe", F_SpriteGetTpe, 2, 0},
    {"sprite_set_offset", F_SpriteSetOffset, 3, 0},
    {"sprite_set_bbox_mode", F_SpriteSetBboxMode, 2, 0},
    {"sprite_set_bbox", F_SpriteSetBbox, 5, 0},
    {"sprite_set_precise", F_SpriteSetPrecise, 2, 0},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, 0},
};

// The counts go with the argc tests in the functions: sprite_add has 6 arguments here and 8 in the
// older table, and F_SpriteAdd takes 8 or more as the older form. The tables also differ in
// length, nine rows here against eight, so the rows registered after them get different indices in
// the two sets.
const FunctionTableEntry kSpriteLoadFunctions[] = {
    {"sprite_add", F_SpriteAdd, 6, 0},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8, 0},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7, 0},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, 0},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, 0},
    {"sprite_replace", F_SpriteReplace, 7, 0},
    {"sprite_add_sprite", F_ResourceFileUnsupported, 1, 0},
    {"sprite_replace_sprite", F_ResourceFileUnsupported, 2, 0},
    {"sprite_save_strip", F_SpriteSaveStrip, 2, 0},
};

// Below built-in set version 800.
const FunctionTableEntry kSpriteOlderLoadFunctions[] = {
    {"sprite_add", F_SpriteAdd, 8, 0},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 10, 0},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 5, 0},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 11, 0},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 6, 0},
    {"sprite_replace", F_SpriteReplace, 9, 0},
    {"sprite_add_alpha", F_SpriteAddAlpha, 6, 0},
    {"sprite_replace_alpha", F_SpriteReplaceAlpha, 7, 0},
};

// Shared by both sets and registered behind the load rows, so a row added to either load table
// moves all of these.
const FunctionTableEntry kSpriteEditFunctions[] = {
    {"sprite_delete", F_SpriteDelete, 1, 0},
    {"sprite_duplicate", F_SpriteDuplicate, 1, 0},
    {"sprite_assign", F_SpriteAssign, 2, 0},
    {"sprite_merge", F_SpriteMerge, 2, 0},
    {"sprite_save", F_SpriteSave, 3, 0},
    {"sprite_prefetch", F_SpritePrefetch, 1, 0},
    {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, 0},
};

void InitFunctions_Sprites()
{
    Function_AddTable(kSpriteQueryFunctions);
    // Reads the game header, so the header has to be loaded before this function is called.
    // Exactly one of the two load tables is registered, and it has to go between the query and the
    // edit rows to keep the indices right.
    if (g_GameHeader.runnerVersion >= kBuiltInSetVersionCurrent)
        Function_AddTable(kSpriteLoadFunctions);
    else
        Function_AddTable(kSpriteOlderLoadFunctions);
    Function_AddTable(kSpriteEditFunctions);
}
