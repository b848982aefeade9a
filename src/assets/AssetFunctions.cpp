#include "assets/AssetFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Constant.h"
#include "core/ScriptValue.h"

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

// Stands in for the kind of the resource with a name.
void F_AssetGetType(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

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
