/*
 * Provides the script built-ins that query, create, load, replace, save, prefetch and draw
 * backgrounds. A routine reads its arguments by position, resolves an index through the background
 * list and passes the work to the CBackground found or to a Background_ function. The run-time
 * creation routines add an empty slot first, fill it and return its index. Tables tie script names
 * to routines, and the choice between the two load tables rests on g_GameHeader.runnerVersion, so
 * the header must be filled in before InitFunctions_Backgrounds runs. The order of rows and of
 * registration calls fixes the index of each built-in.
 */
#include "scene/BackgroundFunctions.h"

#include <cstring>

#include "assets/Background.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/ScriptValue.h"
#include "graphics/Bitmap.h"
#include "graphics/DrawState.h"
#include "graphics/PixelTransfer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureRecord.h"
#include "graphics/TextureValue.h"
#include "scene/SpriteFunctions.h"
#include "world/Room.h"

namespace
{

// Blend colour for the drawing forms that take none: with all three channels full, the image keeps
// its own colours.
constexpr uint32_t kWhite = 0xFFFFFF;

// The background of the first argument; a missing one is reported.
const CBackground* BackgroundToDraw(ScriptValue* args)
{
    // Returns null after the report, and the drawing routines test for that before they read their
    // remaining arguments.
    const CBackground* background = Background_Data(ZXGI32(args, 0));
    if (background == nullptr) Error_Report("Trying to draw non-existing background.", false);
    return background;
}

// Same lookup as BackgroundToDraw with a message of its own, for the two routines that hand out
// texture data.
const CBackground* BackgroundForTexture(ScriptValue* args)
{
    const CBackground* background = Background_Data(ZXGI32(args, 0));
    if (background == nullptr) Error_Report("Trying to get texture from non-existing background.", false);
    return background;
}

// An optional preload flag after `count` arguments; true when not given.
bool PreloadArgument(int argc, ScriptValue* args, int at)
{
    // The number of required arguments is also the index of the optional one. With at = 3, three
    // arguments give true, and a fourth is read from args[3].
    return argc > at ? ZXGB(args, at) : true;
}

// Integer flags true above 0.
bool Positive(ScriptValue* args, int n)
{
    // A negative number counts as false here. Only the screen grab reads its flags this way; the
    // surface grab uses ZXGB.
    return ZXGI32(args, n) > 0;
}

// ---- queries ----

void F_BackgroundName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Background_Name(ZXGI32(args, 0)));
}

// An index that holds nothing is an ordinary answer of 0 here, with no error reported.
void F_BackgroundExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Background_Exists(ZXGI32(args, 0)) ? 1 : 0);
}

// A field of the background as a real (flags as 1 or 0); -1 for an index that holds none.
template <auto Field>
void F_BackgroundGet(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The field is a template argument, so each getter row in the query table gets a function of
    // its own. The conversion to double serves integer and bool fields alike.
    const CBackground* background = Background_Data(ZXGI32(args, 0));
    result.SetReal(background != nullptr ? double(background->*Field) : -1.0);
}

// ---- run-time backgrounds ----

void F_BackgroundSetAlphaFromBackground(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Does nothing, and reports nothing, unless both indices hold a background. The first is
    // changed and the second is only read.
    CBackground* background = Background_Data(ZXGI32(args, 0));
    const CBackground* source = Background_Data(ZXGI32(args, 1));
    if (background != nullptr && source != nullptr) background->SetAlphaFromBackground(*source);
}

// Takes width, height and colour, with the preload flag as an optional fourth argument, so one
// routine serves both load tables.
void F_BackgroundCreateColour(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int32_t index = Background_AddEmpty();
    // Background_AddEmpty gives back only a number, so the new slot is looked up by it before it
    // can be filled.
    Background_Data(index)->CreateFromColour(ZXGI32(args, 0), ZXGI32(args, 1), ZXGU32(args, 2),
                                             PreloadArgument(argc, args, 3));
    result.SetReal(index);
}

// Same steps as the single-colour form, but two colours and the gradient kind come before the
// flag, which moves it to index 5.
void F_BackgroundCreateGradient(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int32_t index = Background_AddEmpty();
    Background_Data(index)->CreateGradient(ZXGI32(args, 0), ZXGI32(args, 1), ZXGU32(args, 2), ZXGU32(args, 3),
                                           ZXGI32(args, 4), PreloadArgument(argc, args, 5));
    result.SetReal(index);
}

// A new slot in every case, holding the grabbed image when there is one.
int32_t AddGrabbed(IBitmap* image, bool removeBack, bool smooth, bool preload, bool keepAlpha)
{
    const int32_t index = Background_AddEmpty();
    // The caller still gets a valid slot number when the grab gave no image; the slot just stays
    // empty.
    if (image == nullptr) return index;
    Background_Data(index)->LoadFromBitmap(image, removeBack, smooth, preload, keepAlpha);
    // The grabbed bitmap belongs to this function once passed in. It is destroyed after loading,
    // so callers must not touch it again.
    image->Destroy();
    return index;
}

void F_BackgroundCreateFromScreen(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Both flags are read at the same places in the six- and seven-argument forms; only the
    // preload flag comes and goes.
    const bool removeBack = Positive(args, 4), smooth = Positive(args, 5);
    // Any count other than 6 or 7 grabs nothing, and AddGrabbed then returns an empty slot.
    IBitmap* image = argc == 6 || argc == 7 ? GR_Screen_GrabToBitmap(ZXGI32(args, 0), ZXGI32(args, 1),
                                                                     ZXGI32(args, 2), ZXGI32(args, 3))
                                            : nullptr;
    // Without a seventh argument preload is false here, while PreloadArgument would give true.
    const bool preload = argc == 7 && Positive(args, 6);
    // Alpha is kept only in the six-argument form, and only when the back is not removed. Six
    // arguments with args[4] = 0 keep it; seven with the same value do not.
    result.SetReal(AddGrabbed(image, removeBack, smooth, preload, argc == 6 && !removeBack));
}

// One argument more than the screen grab goes to the grab itself, so the flags sit at 5 and 6.
// Keeping alpha depends on removeBack alone, whatever the argument count, and a missing preload
// flag means true.
void F_BackgroundCreateFromSurface(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const bool removeBack = ZXGB(args, 5), smooth = ZXGB(args, 6);
    IBitmap* image = Surface_GrabToBitmap(ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3),
                                          ZXGI32(args, 4));
    result.SetReal(AddGrabbed(image, removeBack, smooth, PreloadArgument(argc, args, 7), !removeBack));
}

// The value from Background_Add is returned to the script as it is, with no report added here.
void F_BackgroundAdd(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(
        Background_Add(ZXGS(args, 0), ZXGB(args, 1), ZXGB(args, 2), PreloadArgument(argc, args, 3)));
}

// The index comes first, so the file name and flags sit one place later than in F_BackgroundAdd,
// and the optional preload flag is at 4.
void F_BackgroundReplace(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    // Checked before the file name is read, so a bad index gives the report and 0 without starting
    // a load.
    if (!Background_Exists(index))
    {
        Error_Report("Trying to replace non-existing background.", false);
        result.SetReal(0);
        return;
    }
    const bool replaced = Background_Replace(index, ZXGS(args, 1), ZXGB(args, 2), ZXGB(args, 3),
                                             PreloadArgument(argc, args, 4));
    result.SetReal(replaced ? 1 : 0);
}

// Takes one flag and no preload argument, and is registered only in the table for older built-in
// sets.
void F_BackgroundAddAlpha(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Background_AddAlpha(ZXGS(args, 0), ZXGB(args, 1)));
}

// Follows the same check and 1 or 0 result as F_BackgroundReplace, but hands the work to the alpha
// loader.
void F_BackgroundReplaceAlpha(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    if (!Background_Exists(index))
    {
        Error_Report("Trying to replace non-existing background.", false);
        result.SetReal(0);
        return;
    }
    result.SetReal(Background_ReplaceAlpha(index, ZXGS(args, 1), ZXGB(args, 2)) ? 1 : 0);
}

void F_BackgroundDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    if (!Background_Exists(index))
    {
        Error_Report("Trying to delete non-existing background.", false);
        result.SetReal(0);
        return;
    }
    // A result of 0 therefore has two sources: an empty index, which is reported above, or a
    // refusal by Background_Delete, which is not reported here.
    result.SetReal(Background_Delete(index) ? 1 : 0);
}

void F_BackgroundDuplicate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    if (!Background_Exists(index))
    {
        Error_Report("Trying to duplicate non-existing background.", false);
        // Failure is -1 and not 0 as in the routines above, because success returns an index and 0
        // can be one.
        result.SetReal(-1);
        return;
    }
    result.SetReal(Background_Duplicate(index));
}

// Checks neither index itself: a false from Background_Assign is the only sign of failure, and it
// gets one general message. No result is set.
void F_BackgroundAssign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Background_Assign(ZXGI32(args, 0), ZXGI32(args, 1)))
        Error_Report("Error assigning a background.", false);
}

void F_BackgroundSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    const char* name = ZXGS(args, 1);
    const CBackground* background = Background_Data(index);
    // A name that is no text shares the report for a missing background.
    if (background == nullptr || name == nullptr)
    {
        Error_Report("Trying to save non-existing background bitmap.", false);
        return;
    }
    // Saving needs the pixels in the background's own bitmap. Lacking them is only logged, where a
    // bad index or name is reported as an error.
    if (background->bitmap == nullptr)
    {
        g_RunnerLog->Output("background_save() failed - no bitmap data available\n");
        return;
    }
    Background_Save(index, name);
}

// Makes the device texture behind a background exist now.
void Prefetch(const CBackground& background)
{
    // A background placed on a texture page has its pixels in the page's texture, so that id takes
    // precedence over its own textureId.
    const int32_t id = background.pageEntry != nullptr ? background.pageEntry->texture : background.textureId;
    // An id without a texture record is passed over quietly.
    if (D3DTextureRecord* record = GR_Texture_Get(id)) GR_D3DTexture_Prefetch(record);
}

// A missing background is only logged, and the result is 0 either way, so a script cannot tell the
// two cases apart.
void F_BackgroundPrefetch(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    const CBackground* background = Background_Data(index);
    if (background == nullptr)
        g_RunnerLog->Output("background_prefetch: Background id %d not found\n", index);
    else
        Prefetch(*background);
    result.SetReal(0);
}

// The per-index step that Resource_PrefetchMulti is given. It returns an outcome and logs nothing
// itself; the wording for a missing index is in kBackgroundPrefetchTexts.
PrefetchOutcome PrefetchBackground(int32_t index)
{
    const CBackground* background = Background_Data(index);
    if (background == nullptr) return PrefetchOutcome::Missing;
    Prefetch(*background);
    return PrefetchOutcome::Done;
}

// Filled by position, so the order must follow the members of PrefetchMultiTexts. The third and
// fourth texts each hold one %d and need an integer when printed.
const PrefetchMultiTexts kBackgroundPrefetchTexts{
    "background_prefetch_multi: parameter should be array of sprite indices\n",
    "background_prefetch_multi: array parameter invalid\n",
    "background_prefetch_multi: array entry %d has wrong type\n",
    "background_prefetch_multi: Background id %d not found\n", nullptr};

// The argument is passed on as a raw ScriptValue, not read as a number, because an array is
// expected and the shared routine checks its form.
void F_BackgroundPrefetchMulti(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Resource_PrefetchMulti(result, args[0], kBackgroundPrefetchTexts, PrefetchBackground);
}

} // namespace

// ---- drawing and textures ----

void F_DrawBackground(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The pointer is declared in the condition, so the drawing arguments are read only when the
    // background exists. The other drawing routines follow the same pattern.
    if (const CBackground* background = BackgroundToDraw(args))
        background->Draw(ZXGF(args, 1), ZXGF(args, 2));
}

// Colour and alpha come from arguments 6 and 7, so the current draw alpha is not fetched here.
void F_DrawBackgroundExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundToDraw(args))
        background->DrawExt(ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                            ZXGU32(args, 6), ZXGF(args, 7));
}

// Makes the same DrawStretched call as the extended form below, with white and the current draw
// alpha filling the two places the script does not give.
void F_DrawBackgroundStretched(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundToDraw(args))
        background->DrawStretched(ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), kWhite,
                                  GR_GetAlpha());
}

// A script that wants the current draw alpha has to pass it itself, since argument 6 takes its
// place.
void F_DrawBackgroundStretchedExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundToDraw(args))
        background->DrawStretched(ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGU32(args, 5),
                                  ZXGF(args, 6));
}

// The six numbers after the index choose the part and its position; both scales are fixed at 1.
void F_DrawBackgroundPart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundToDraw(args))
        background->DrawPart(ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                             ZXGF(args, 6), 1, 1, kWhite, GR_GetAlpha());
}

// Arguments 7 to 10 replace the fixed scales, colour and alpha of the plain form, in the same
// order.
void F_DrawBackgroundPartExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundToDraw(args))
        background->DrawPart(ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                             ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGU32(args, 9), ZXGF(args, 10));
}

// Takes four separate colours at 10 to 13 but a single alpha at 14, which makes up the 15
// arguments registered for it.
void F_DrawBackgroundGeneral(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundToDraw(args))
        background->DrawGeneral(ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                                ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGF(args, 9), ZXGU32(args, 10),
                                ZXGU32(args, 11), ZXGU32(args, 12), ZXGU32(args, 13), ZXGF(args, 14));
}

void F_DrawBackgroundTiled(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundToDraw(args))
    {
        // The area is asked for at each call, so the tiling follows the room's present size. It
        // covers 0, 0 up to that width and height, and the script's position only shifts the
        // pattern.
        const RoomArea area = Room_RunArea();
        background->DrawTiled(ZXGF(args, 1), ZXGF(args, 2), 1, 1, true, true, 0, 0, area.width, area.height,
                              kWhite, GR_GetAlpha());
    }
}

void F_DrawBackgroundTiledExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundToDraw(args))
    {
        // Same area as the plain tiled form; what the script adds is the two scales, the colour
        // and the alpha.
        const RoomArea area = Room_RunArea();
        background->DrawTiled(ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), true, true, 0, 0,
                              area.width, area.height, ZXGU32(args, 5), ZXGF(args, 6));
    }
}

// When the background is missing, the result is left as the caller passed it in. Otherwise the
// texture value travels as a pointer, not as a real.
void F_BackgroundGetTexture(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const CBackground* background = BackgroundForTexture(args))
        result.SetPointer(reinterpret_cast<void*>(background->GetTexture()));
}

void F_BackgroundGetUvs(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CBackground* background = BackgroundForTexture(args);
    if (background == nullptr) return;
    // The full range 0 to 1 stands for a background that has a texture to itself. One on a texture
    // page gets its place within the page instead.
    double uvs[4] = {0, 0, 1, 1};
    if (background->pageEntry != nullptr) TextureValue_EntryUVs(*background->pageEntry, uvs);
    result.MakeRealArray(4, uvs);
}

// The background rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kBackgroundQueryFunctions[] = {
    {"background_name", F_BackgroundName, 1, 0},
    {"background_exists", F_BackgroundExists, 1, 0},
    {"background_get_name", F_BackgroundName, 1, 0},
    {"background_get_width", F_BackgroundGet<&CBackground::width>, 1, 0},
    {"background_get_height", F_BackgroundGet<&CBackground::height>, 1, 0},
    {"background_get_transparent", F_BackgroundGet<&CBackground::transparent>, 1, 0},
    {"background_get_smooth", F_BackgroundGet<&CBackground::smooth>, 1, 0},
    {"background_get_preload", F_BackgroundGet<&CBackground::preload>, 1, 0},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2, 0},
};

// From built-in set version 800 on; the routines also take the older lists,
// which add a preload flag at the end.
const FunctionTableEntry kBackgroundLoadFunctions[] = {
    {"background_create_color", F_BackgroundCreateColour, 3, 0},
    {"background_create_colour", F_BackgroundCreateColour, 3, 0},
    {"background_replace", F_BackgroundReplace, 4, 0},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6, 0},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7, 0},
    {"background_create_gradient", F_BackgroundCreateGradient, 5, 0},
    {"background_add", F_BackgroundAdd, 3, 0},
    {"background_add_background", F_ResourceFileUnsupported, 1, 0},
    {"background_replace_background", F_ResourceFileUnsupported, 2, 0},
};

// Below built-in set version 800.
const FunctionTableEntry kBackgroundOlderLoadFunctions[] = {
    {"background_create_color", F_BackgroundCreateColour, 4, 0},
    {"background_create_colour", F_BackgroundCreateColour, 4, 0},
    {"background_replace", F_BackgroundReplace, 5, 0},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 7, 0},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 8, 0},
    {"background_create_gradient", F_BackgroundCreateGradient, 6, 0},
    {"background_add", F_BackgroundAdd, 4, 0},
    {"background_add_alpha", F_BackgroundAddAlpha, 2, 0},
    {"background_replace_alpha", F_BackgroundReplaceAlpha, 3, 0},
};

// Registered after whichever load table was chosen. Both load tables hold nine rows, so these rows
// get the same indices in either case; a row added to one must be matched in the other.
const FunctionTableEntry kBackgroundEditFunctions[] = {
    {"background_delete", F_BackgroundDelete, 1, 0},
    {"background_duplicate", F_BackgroundDuplicate, 1, 0},
    {"background_assign", F_BackgroundAssign, 2, 0},
    {"background_save", F_BackgroundSave, 2, 0},
    {"background_prefetch", F_BackgroundPrefetch, 1, 0},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, 0},
};

// The three calls must stay in this order, since each table's rows take the indices after the
// previous one.
void InitFunctions_Backgrounds()
{
    Function_AddTable(kBackgroundQueryFunctions);
    // Reads the version from the game header, so calling this before the header is loaded would
    // choose the wrong table.
    if (g_GameHeader.runnerVersion >= kBuiltInSetVersionCurrent)
        Function_AddTable(kBackgroundLoadFunctions);
    else
        Function_AddTable(kBackgroundOlderLoadFunctions);
    Function_AddTable(kBackgroundEditFunctions);
}

namespace
{

// This file's rows of the "Graphic.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kBackgroundUvsBuiltIns[] = {
    {"background_get_uvs", F_BackgroundGetUvs, 1, 1},
};

// A table of its own although it has a single row, because its place in the family is apart from
// the UV and drawing rows.
constexpr FunctionTableEntry kBackgroundTextureBuiltIns[] = {
    {"background_get_texture", F_BackgroundGetTexture, 1, 1},
};

// The third column counts the background index too: draw_background takes 3, the index and two
// coordinates.
constexpr FunctionTableEntry kBackgroundDrawBuiltIns[] = {
    {"draw_background", F_DrawBackground, 3, 0},
    {"draw_background_ext", F_DrawBackgroundExt, 8, 1},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5, 0},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7, 1},
    {"draw_background_part", F_DrawBackgroundPart, 7, 0},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11, 1},
    {"draw_background_general", F_DrawBackgroundGeneral, 15, 1},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3, 0},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7, 1},
};

} // namespace

// The three functions from here on are separate so that other rows of the family can be registered
// between them.
void InitFunctions_BackgroundUvs()
{
    Function_AddTable(kBackgroundUvsBuiltIns);
}

// Adds a single row, yet the moment of the call matters: it decides the index that row receives.
void InitFunctions_BackgroundTexture()
{
    Function_AddTable(kBackgroundTextureBuiltIns);
}

// Adds the drawing rows as one unbroken run, in table order.
void InitFunctions_BackgroundDraw()
{
    Function_AddTable(kBackgroundDrawBuiltIns);
}
