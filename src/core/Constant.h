#pragma once
// The table of named constants: the built-in constants of the scripting
// language, the platform constants, and those of the game options and the
// extensions. Compiled units carry constants as numbers; the table serves
// lookups by name at run time (virtual-key names, asset_get_index).

#include <string>
#include <type_traits>

#include "core/ScriptValue.h"

// A run of constants: the names (separated by blanks) take `first`, first + 1, ...
struct ConstantRun
{
    double first;
    const char* names;
};

// The built-in constants, then the platform's.
void Code_Constant_Init();
void Code_Constant_Add(const char* name, const ScriptValue& value);
void Code_Constant_AddReal(const char* name, double value);
// Adds every run of a table, in order.
void Code_Constant_AddRuns(const ConstantRun* runs, int count);
bool Code_Constant_IsValidName(const char* name);
// Defines the trimmed name with the value 0; shows "Constant name %s  is not
// valid." and answers false for an invalid name. The value text is not read.
bool Code_Constant_Define(const char* name, const char* valueText);
// Defines the constants of the game options in order; false at the first invalid one.
struct OptionConstant
{
    const char* name;
    const char* valueText;
};
bool Code_Constant_Prepare(const OptionConstant* constants, int count);
// The latest value whose name equals `name` ignoring case; null when none.
const ScriptValue* Code_Constant_Find(const char* name);
int Code_Constant_Count();
// The constant at `index` in definition order and its name; null outside the table.
const ScriptValue* Code_Constant_At(int index, const char** name);
void Code_Constant_Free();

// The platform constants come from the platform services, which install the
// hook at start-up.
struct ConstantHooks
{
    void (*addPlatformConstants)() = nullptr;
};
void Code_Constant_SetHooks(const ConstantHooks& hooks);

// Resource lookups by name, tried by Asset_GetIndex in this order.
enum class AssetKind
{
    Object,
    Sprite,
    LegacySound,
    Sound,
    Background,
    Path,
    Font,
    Timeline,
    Script,
    Room,
    Shader,
    Count,
};
using AssetFinder = int (*)(const char* name); // index, or -1
// Each resource subsystem installs the lookup of its kind; scripts are built in.
void Asset_SetFinder(AssetKind kind, AssetFinder finder);
// The index of the first resource of that name, else a constant's value
// (exact case); false and real -1 when nothing bears the name.
bool Asset_GetIndex(const char* name, ScriptValue& value);

// Each kind also names its resources one by one, for the object model's
// object of resource names: how many indices the kind spans, and the name of
// the resource at an index (empty where there is none).
struct AssetNames
{
    int (*count)() = nullptr;
    std::string (*nameAt)(int index) = nullptr;
};
void Asset_SetNames(AssetKind kind, const AssetNames& names);
// Visits every named resource, kind by kind in the order above and index by
// index within a kind.
void Asset_ForEachNamed(void (*visit)(const char* name, int index, void* context), void* context);
// The name of a kind's resource, empty where the index holds none; the kinds'
// own name readers answer a text, or a placeholder, for any index.
template <auto Exists, auto Name> std::string Asset_NameIfExists(int index)
{
    if (!Exists(index)) return {};
    if constexpr (std::is_pointer_v<decltype(Name(index))>)
    {
        const char* name = Name(index);
        return name != nullptr ? name : "";
    }
    else
    {
        return Name(index);
    }
}

// Copies source without the leading and trailing bytes of signed value 32 or
// less into destination (manager block), releasing what destination held.
void String_TrimCopy(char** destination, const char* source);
