// The object model's standard library: the prototypes, constructors and
// native functions that object-model scripts see through the global object,
// built once when the game data switch the object model on.
#pragma once

class CInstance;
struct ScriptValue;

// Builds the library, family by family: each family reads the well-known
// objects the earlier ones set.
void JS_InitStandardLibrary();

// The families, in the order the library builds them.
void JS_Function_Init();
void JS_Global_Init();
void JS_Object_Init();
void JS_Array_Init();
void JS_String_Init();
void JS_Math_Init();
void JS_Boolean_Init();
void JS_Error_Init();
void JS_Number_Init();
void JS_Date_Init();
void JS_RegExp_Init();
void JS_JSON_Init();

// `out` (holding nothing to release) becomes a new String object of the
// string value `text`.
void JS_NewStringObject(ScriptValue& out, const ScriptValue& text);
// `out` (holding nothing to release) becomes a new Date object of the time value.
void JS_NewDateObject(ScriptValue& out, double time);

// Whether a built-in variable of that name is shown on the namespace object.
bool IsBuiltinVariableName(const char* name);

void JS_Global_isNaN(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Global_isFinite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Global_parseInt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Global_parseFloat(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
