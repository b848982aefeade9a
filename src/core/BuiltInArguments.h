#pragma once
// The built-in argument converters: each reads args[n] as the kind a built-in
// accepts; a wrong kind raises an error naming g_CurrentFunction.

#include <cstdint>

struct ScriptValue;

bool ZXGB(const ScriptValue* args, int n);
int32_t ZXGI32(const ScriptValue* args, int n);
uint32_t ZXGU32(const ScriptValue* args, int n);
int64_t Arg_GetInt64(const ScriptValue* args, int n);
double ZXGR(const ScriptValue* args, int n);
float ZXGF(const ScriptValue* args, int n);
// The text held by the argument, not a copy; null for an object or null holder.
const char* ZXGS(const ScriptValue* args, int n);
// A pointer's address or a number; -1 on error.
intptr_t Arg_GetPointerOrNumber(const ScriptValue* args, int n);
