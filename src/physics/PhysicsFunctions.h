// The physics family of built-in functions, registered as one block in its
// fixed order: the world, fixture and body rows, the joint rows, then the
// liquid-particle rows.
#pragma once

#include "core/BuiltInArguments.h"
#include "core/BuiltInVariableRows.h"
#include "core/ScriptValue.h"

void InitFunctions_Physics();
void InitFunctions_PhysicsJoints();
void InitFunctions_PhysicsParticles();

// How the family reads its arguments: converted by the core's converters
// (a string converts by the number rule or raises their error), and an
// argument past the count the call passed reads as 0.
inline double PhysicsArg_Real(int argc, const ScriptValue* args, int n)
{
    return n < argc ? ZXGR(args, n) : 0.0;
}
inline float PhysicsArg_Float(int argc, const ScriptValue* args, int n)
{
    return static_cast<float>(PhysicsArg_Real(argc, args, n));
}
// Ids, indices, codes and flags: rounded to the nearest integer, halves to even.
inline int32_t PhysicsArg_Int(int argc, const ScriptValue* args, int n)
{
    return Var_Round(PhysicsArg_Real(argc, args, n));
}
// On when the value exceeds 0.5.
inline bool PhysicsArg_On(int argc, const ScriptValue* args, int n)
{
    return PhysicsArg_Real(argc, args, n) > 0.5;
}
// On when the value rounded to an integer exceeds 0.5.
inline bool PhysicsArg_RoundedOn(int argc, const ScriptValue* args, int n)
{
    return PhysicsArg_Int(argc, args, n) > 0;
}
