#include "assets/SpriteFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"

namespace
{

// Sprites keep no cache to size and no texture page entries to hand out: these
// answer 0.
void F_SpriteSetCacheSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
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

// Stands in for the name of a sprite.
void F_SpriteName(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a sprite exists.
void F_SpriteExists(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's frame count.
void F_SpriteGetNumber(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's width.
void F_SpriteGetWidth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's height.
void F_SpriteGetHeight(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's transparency flag.
void F_SpriteGetTransparent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's smoothing flag.
void F_SpriteGetSmooth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's preload flag.
void F_SpriteGetPreload(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's x origin.
void F_SpriteGetXoffset(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's y origin.
void F_SpriteGetYoffset(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's bounding box mode.
void F_SpriteGetBboxMode(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's bounding box left.
void F_SpriteGetBboxLeft(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's bounding box right.
void F_SpriteGetBboxRight(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's bounding box top.
void F_SpriteGetBboxTop(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's bounding box bottom.
void F_SpriteGetBboxBottom(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a sprite's precise collision flag.
void F_SpriteGetPrecise(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for building a sprite's collision masks.
void F_SpriteCollisionMask(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a sprite's origin.
void F_SpriteSetOffset(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a sprite's bounding box mode.
void F_SpriteSetBboxMode(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a sprite's bounding box.
void F_SpriteSetBbox(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a sprite's precise collision flag.
void F_SpriteSetPrecise(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for taking a sprite's alpha from another sprite.
void F_SpriteSetAlphaFromSprite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a sprite from an image file.
void F_SpriteAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a new sprite from a part of the screen.
void F_SpriteCreateFromScreen(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a frame from a part of the screen.
void F_SpriteAddFromScreen(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a new sprite from a part of a surface.
void F_SpriteCreateFromSurface(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a frame from a part of a surface.
void F_SpriteAddFromSurface(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for replacing a sprite from an image file.
void F_SpriteReplace(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for saving a sprite's frames as one strip image.
void F_SpriteSaveStrip(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting a sprite.
void F_SpriteDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying a sprite into a new one.
void F_SpriteDuplicate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying one sprite over another.
void F_SpriteAssign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for appending one sprite's frames to another.
void F_SpriteMerge(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for saving a sprite frame as an image file.
void F_SpriteSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for loading a sprite's texture pages.
void F_SpritePrefetch(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for loading several sprites' texture pages.
void F_SpritePrefetchMulti(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

} // namespace

void F_ResourceFileUnsupported(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    g_RunnerLog->Output("unsupported function\n");
    result.SetReal(-1);
}

// The sprite rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kSpriteFunctions[] = {
    {"sprite_name", F_SpriteName, 1, 0},
    {"sprite_exists", F_SpriteExists, 1, 0},
    {"sprite_get_name", F_SpriteName, 1, 0},
    {"sprite_get_number", F_SpriteGetNumber, 1, 0},
    {"sprite_get_width", F_SpriteGetWidth, 1, 0},
    {"sprite_get_height", F_SpriteGetHeight, 1, 0},
    {"sprite_get_transparent", F_SpriteGetTransparent, 1, 0},
    {"sprite_get_smooth", F_SpriteGetSmooth, 1, 0},
    {"sprite_get_preload", F_SpriteGetPreload, 1, 0},
    {"sprite_get_xoffset", F_SpriteGetXoffset, 1, 0},
    {"sprite_get_yoffset", F_SpriteGetYoffset, 1, 0},
    {"sprite_get_bbox_mode", F_SpriteGetBboxMode, 1, 0},
    {"sprite_get_bbox_left", F_SpriteGetBboxLeft, 1, 0},
    {"sprite_get_bbox_right", F_SpriteGetBboxRight, 1, 0},
    {"sprite_get_bbox_top", F_SpriteGetBboxTop, 1, 0},
    {"sprite_get_bbox_bottom", F_SpriteGetBboxBottom, 1, 0},
    {"sprite_get_precise", F_SpriteGetPrecise, 1, 0},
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
    {"sprite_add", F_SpriteAdd, 6, 0},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8, 0},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7, 0},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, 0},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, 0},
    {"sprite_replace", F_SpriteReplace, 7, 0},
    {"sprite_add_sprite", F_ResourceFileUnsupported, 1, 0},
    {"sprite_replace_sprite", F_ResourceFileUnsupported, 2, 0},
    {"sprite_save_strip", F_SpriteSaveStrip, 2, 0},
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
    Function_AddTable(kSpriteFunctions);
}
