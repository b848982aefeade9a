#pragma once
// User variables: the tables that turn names into variable ids and back, the
// slot counts, the global object and its declared flags, and access to a
// variable through the global object or along the chain of scopes.

#include <cstdint>
#include <string>
#include <vector>

struct ScriptValue;
class ZxObjectBase;

using VariableId = int;

constexpr VariableId kUserVariableBase = 100000;

// Scope numbers of the name operations.
constexpr int kScopeBuiltIn = -6;
constexpr int kScopeGlobal = -5;
constexpr int kScopeLocal = -7;
constexpr int kScopeLocalAlt = -12;
constexpr int kScopeInstance = -1;
constexpr int kScopeInstanceAlt1 = -9;
constexpr int kScopeInstanceAlt2 = -11;

constexpr int kGlobalDeclaredSize = 10000;

struct LocalVariableNames
{
    std::string codeName;
    std::vector<std::string> names;
};

// Process-wide state of the user variables; Variable_ResetUserState puts it back
// to its start (tests, and nothing else: the name tables live for the process).
struct UserVariableState
{
    int globalSlotCount = 0;
    int instanceSlotCount = 1;
    std::vector<std::string> variableNames; // entry n has id 100000 + n
    std::vector<std::string> globalNames;   // by global slot; empty: unnamed
    std::vector<std::string> instanceNames; // by instance slot
    int globalNameCount = 0;                // counts recorded by Variable_SizeNameTables
    int instanceNameCount = 0;
    std::vector<LocalVariableNames> localNames;
    std::vector<uint8_t> globalDeclared;
    bool objectModelActive = false; // g_ObjectModelActive
};
extern UserVariableState g_UserVariables;

extern ZxObjectBase* g_GlobalObject;
extern ZxObjectBase* g_CurrentScope;

// Names and ids.
VariableId Variable_FindOrAddName(const char* name);
VariableId Variable_FindName(const char* name);
VariableId Variable_IdByName(const char* name);
void Variable_SizeNameTables(int globalCount, int instanceCount);
VariableId Variable_RegisterName(const char* name, int scope, int slot);
int Variable_GlobalSlotByName(const char* name);
int Variable_InstanceSlotByName(const char* name);
int Variable_SlotByName(const ZxObjectBase* object, const char* name);
// Before bytecode version 15 ids are named by g_VariableNames, from 15 on by slot.
const char* Variable_NameById(const char* codeName, int scope, VariableId id);
// What Variable_NameById answers for an id it has no name for.
constexpr const char* kUnknownVariableName = "<unknown variable>";
constexpr const char* kUnknownBuiltInVariableName = "<unknown built-in variable>";
// The inverse of Variable_NameById in the global or an instance scope: the id
// it gives this name (a built-in row first), or -1 when it names no id so.
VariableId Variable_IdByNameInScope(int scope, const char* name);
// Reads the code-locals table; false when it runs past `size` bytes or a name
// reference does not resolve.
struct ChunkData;
bool Variable_LoadLocalNames(const ChunkData& data, size_t offsetInChunk);
void Variable_Names_Free();

// Declared flags of the globals.
void Variable_ResetGlobalDeclared();
bool Variable_GlobalIsDeclared(VariableId id);

// The global object: made once per game with the larger of the two slot counts.
void Variable_CreateGlobalObject();
void Variable_FreeGlobalObject();

// Global and scoped access.
bool Variable_GetGlobal(VariableId id, int arrayIndex, ScriptValue* out);
bool Variable_SetGlobal(VariableId id, int arrayIndex, const ScriptValue* in);
bool Variable_GetScoped(VariableId id, int arrayIndex, ScriptValue* out);
bool Variable_SetScoped(VariableId id, int arrayIndex, const ScriptValue* in);
bool Variable_DeleteScoped(VariableId id, int arrayIndex);

// Access to a variable of an object by name, for the by-name built-ins: a name
// the compiled code gave a slot reaches that slot (when the object has it);
// every other name lives in the object's named variables. Never indexes past
// the object's slot array.
bool Variable_GetNamed(ZxObjectBase* object, const char* name, int arrayIndex, ScriptValue* out);
void Variable_SetNamed(ZxObjectBase* object, const char* name, int arrayIndex, const ScriptValue* in);

// Puts every table and count back to the process start (tests).
void Variable_ResetUserState();
