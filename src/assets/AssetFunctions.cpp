#include "assets/AssetFunctions.h"

#include "core/BuiltInFunction.h"

namespace {

// Stands in for the index of the resource with a name.
void F_AssetGetIndex(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for the kind of the resource with a name.
void F_AssetGetType(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

}  // namespace

// The asset lookup rows of the "Resource.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kAssetFunctions[] = {
    {"asset_get_index", F_AssetGetIndex, 1, 0},
    {"asset_get_type", F_AssetGetType, 1, 0},
};

void InitFunctions_Assets() { Function_AddTable(kAssetFunctions); }
