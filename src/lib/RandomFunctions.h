#pragma once
// Script built-ins of the random generator, rows of the "Math.." family.

struct ScriptValue;
class CInstance;

void F_Random(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RandomRange(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IRandom(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IRandomRange(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RandomUseOldVersion(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_RandomSetSeed(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RandomGetSeed(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Randomize(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the random rows of the "Math.." family.
void InitFunctions_Random();
