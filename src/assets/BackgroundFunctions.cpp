#include "assets/BackgroundFunctions.h"

#include "assets/SpriteFunctions.h"
#include "core/BuiltInFunction.h"

namespace
{

// Stands in for the name of a background.
void F_BackgroundName(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a background exists.
void F_BackgroundExists(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a background's width.
void F_BackgroundGetWidth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a background's height.
void F_BackgroundGetHeight(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a background's transparency flag.
void F_BackgroundGetTransparent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a background's smoothing flag.
void F_BackgroundGetSmooth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a background's preload flag.
void F_BackgroundGetPreload(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for taking a background's alpha from another background.
void F_BackgroundSetAlphaFromBackground(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a new background of one colour.
void F_BackgroundCreateColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for replacing a background from an image file.
void F_BackgroundReplace(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a new background from a part of the screen.
void F_BackgroundCreateFromScreen(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a new background from a part of a surface.
void F_BackgroundCreateFromSurface(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a new background filled with a gradient.
void F_BackgroundCreateGradient(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a background from an image file.
void F_BackgroundAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting a background.
void F_BackgroundDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying a background into a new one.
void F_BackgroundDuplicate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying one background over another.
void F_BackgroundAssign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for saving a background as an image file.
void F_BackgroundSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for loading a background's texture page.
void F_BackgroundPrefetch(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for loading several backgrounds' texture pages.
void F_BackgroundPrefetchMulti(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

} // namespace

// The background rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kBackgroundFunctions[] = {
    {"background_name", F_BackgroundName, 1, 0},
    {"background_exists", F_BackgroundExists, 1, 0},
    {"background_get_name", F_BackgroundName, 1, 0},
    {"background_get_width", F_BackgroundGetWidth, 1, 0},
    {"background_get_height", F_BackgroundGetHeight, 1, 0},
    {"background_get_transparent", F_BackgroundGetTransparent, 1, 0},
    {"background_get_smooth", F_BackgroundGetSmooth, 1, 0},
    {"background_get_preload", F_BackgroundGetPreload, 1, 0},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2, 0},
    {"background_create_color", F_BackgroundCreateColour, 3, 0},
    {"background_create_colour", F_BackgroundCreateColour, 3, 0},
    {"background_replace", F_BackgroundReplace, 4, 0},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6, 0},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7, 0},
    {"background_create_gradient", F_BackgroundCreateGradient, 5, 0},
    {"background_add", F_BackgroundAdd, 3, 0},
    {"background_add_background", F_ResourceFileUnsupported, 1, 0},
    {"background_replace_background", F_ResourceFileUnsupported, 2, 0},
    {"background_delete", F_BackgroundDelete, 1, 0},
    {"background_duplicate", F_BackgroundDuplicate, 1, 0},
    {"background_assign", F_BackgroundAssign, 2, 0},
    {"background_save", F_BackgroundSave, 2, 0},
    {"background_prefetch", F_BackgroundPrefetch, 1, 0},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, 0},
};

void InitFunctions_Backgrounds()
{
    Function_AddTable(kBackgroundFunctions);
}
