#include "scene/AssetFunctions.h"

#include "assets/Background.h"
#include "assets/Font.h"
#include "assets/Sprite.h"
#include "audio/AudioQueries.h"
#include "audio/LegacySound.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Constant.h"
#include "core/Script.h"
#include "core/ScriptValue.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/RoomList.h"
#include "world/TimeLine.h"

namespace
{

// The index of the first resource with the name, else a constant's value, else
// -1. An argument that is no text names nothing.
void F_AssetGetIndex(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (name == nullptr)
    {
        result.SetReal(-1);
        return;
    }
    Asset_GetIndex(name, result);
}

// The lists asked in turn for a name, each with the kind it answers.
const struct
{
    int (*find)(const char* name);
    int32_t kind;
} kAssetKinds[] = {
    {Object_Find, 0}, {Sprite_Find, 1}, {Sound_Find, 2},    {Audio_FindSound, 2}, {Background_Find, 4},
    {Path_Find, 5},   {Font_Find, 7},   {TimeLine_Find, 8}, {Script_Find, 6},     {Room_Find, 3},
};

// The kind of the first resource with exactly that name, -1 when none.
void F_AssetGetType(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1);
    const char* name = ZXGS(args, 0);
    if (name == nullptr) return;
    for (const auto& list : kAssetKinds)
        if (list.find(name) >= 0)
        {
            result.SetReal(list.kind);
            return;
        }
}

} // namespace

// The asset lookup rows of the "Resource.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kAssetFunctions[] = {
    {"asset_get_index", F_AssetGetIndex, 1, 0},
    {"asset_get_type", F_AssetGetType, 1, 0},
};

void InitFunctions_Assets()
{
    Function_AddTable(kAssetFunctions);
}
