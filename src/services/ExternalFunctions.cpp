#include "services/ExternalFunctions.h"

#include <climits>
#include <cmath>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "services/ExternalLibrary.h"

namespace
{

constexpr const char* kDefineFailed = "Error defining an external function.";

int32_t TypeFlag(int32_t type)
{
    return type == 1 ? 1 : 0;
}

// A value's payload read as a real and rounded to the nearest integer (ties to
// even), whatever its kind; -1 for a number no index can be.
int32_t RoundedPayload(const ScriptValue& value)
{
    const double rounded = std::nearbyint(value.real);
    if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) return -1;
    return static_cast<int32_t>(rounded);
}

// The numbered defines: the index as a real, reported when it is -1.
void DefineNumbered(ScriptValue& result, const ScriptValue* args, int32_t argumentCount, const int32_t* flags,
                    int32_t resultType)
{
    const int32_t index =
        ExternalDefine(ZXGS(args, 0), ZXGS(args, 1), 0, argumentCount, flags, resultType == 1);
    result.SetReal(index);
    if (index == -1) Error_Report(kDefineFailed, false);
}

// external_define1 to external_define3: the types after the names, then restype.
template <int Count> void DefineMixed(ScriptValue& result, ScriptValue* args)
{
    int32_t flags[Count];
    for (int i = 0; i < Count; ++i)
        flags[i] = TypeFlag(ZXGI32(args, 2 + i));
    DefineNumbered(result, args, Count, flags, ZXGI32(args, 2 + Count));
}

// external_define5 to external_define8: reals only.
template <int Count> void DefineReals(ScriptValue& result, ScriptValue* args)
{
    const int32_t flags[Count] = {};
    DefineNumbered(result, args, Count, flags, ZXGI32(args, 2));
}

template <int Count> void CallNumbered(ScriptValue& result, ScriptValue* args)
{
    ExternalCall(ZXGI32(args, 0), Count, args + 1, result);
}

} // namespace

void F_ExternalDefine(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int32_t argumentCount = argc >= 5 ? ZXGI32(args, 4) : -1;
    if (argc < 5 || argc - 5 != argumentCount)
    {
        Error_Report("Wrong number of arguments to external_define()", false);
        return;
    }
    if (argumentCount > kExternalMaxArguments)
    {
        Error_Report("DLL functions can have at most 16 arguments", false);
        return;
    }
    int32_t flags[kExternalMaxArguments] = {};
    bool anyText = false;
    for (int32_t i = 0; i < argumentCount; ++i)
    {
        const int32_t type = ZXGI32(args, 5 + i);
        anyText = anyText || type != 0;
        flags[i] = TypeFlag(type);
    }
    if (argumentCount > kExternalMaxMixedArguments && anyText)
    {
        Error_Report("DLL functions with more than 4 arguments cannot have string arguments", false);
        return;
    }
    const int32_t index = ExternalDefine(ZXGS(args, 0), ZXGS(args, 1), ZXGI32(args, 2), argumentCount, flags,
                                         ZXGI32(args, 3) == 1);
    result.SetReal(index);
    if (index == -1) Error_Report(kDefineFailed, false);
}

// The arguments after the index are passed as they stand: the call only
// reads them, and they outlive it. More than a definition can take matches
// no definition and answers real 0.
void F_ExternalCall(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc < 1)
    {
        result.SetReal(0.0);
        return;
    }
    ExternalCall(RoundedPayload(args[0]), argc - 1, args + 1, result);
}

void F_ExternalFree(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ExternalFree(ZXGS(args, 0));
}

void F_ExternalDefine0(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DefineNumbered(result, args, 0, nullptr, ZXGI32(args, 2));
}

void F_ExternalDefine1(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DefineMixed<1>(result, args);
}

void F_ExternalDefine2(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DefineMixed<2>(result, args);
}

void F_ExternalDefine3(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DefineMixed<3>(result, args);
}

// The five types are read as rounded reals without a kind test.
void F_ExternalDefine4(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    int32_t flags[4];
    for (int i = 0; i < 4; ++i)
        flags[i] = TypeFlag(RoundedPayload(args[2 + i]));
    DefineNumbered(result, args, 4, flags, RoundedPayload(args[6]));
}

void F_ExternalDefine5(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DefineReals<5>(result, args);
}

void F_ExternalDefine6(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DefineReals<6>(result, args);
}

void F_ExternalDefine7(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DefineReals<7>(result, args);
}

void F_ExternalDefine8(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DefineReals<8>(result, args);
}

void F_ExternalCall0(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<0>(result, args);
}

void F_ExternalCall1(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<1>(result, args);
}

void F_ExternalCall2(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<2>(result, args);
}

void F_ExternalCall3(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<3>(result, args);
}

void F_ExternalCall4(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<4>(result, args);
}

void F_ExternalCall5(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<5>(result, args);
}

void F_ExternalCall6(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<6>(result, args);
}

void F_ExternalCall7(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<7>(result, args);
}

void F_ExternalCall8(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CallNumbered<8>(result, args);
}

// external_define and external_call, the rows that open the external library
// rows of the "Misc.." family (compiled game code calls built-ins by index).
// They stand apart because the start-up leaves them out while native
// extensions are off. They carry the flag 1.
const FunctionTableEntry kExternalDefineCallFunctions[] = {
    {"external_define", F_ExternalDefine, -1, 1},
    {"external_call", F_ExternalCall, -1, 1},
};

void InitFunctions_ExternalDefineCall()
{
    Function_AddTable(kExternalDefineCallFunctions);
}

// The other external library rows of the "Misc.." family, in the family's
// fixed order: compiled game code calls built-ins by index. They carry the
// flag 1.
const FunctionTableEntry kExternalFunctions[] = {
    {"external_free", F_ExternalFree, 1, 1},   {"external_define0", F_ExternalDefine0, 3, 1},
    {"external_call0", F_ExternalCall0, 1, 1}, {"external_define1", F_ExternalDefine1, 4, 1},
    {"external_call1", F_ExternalCall1, 2, 1}, {"external_define2", F_ExternalDefine2, 5, 1},
    {"external_call2", F_ExternalCall2, 3, 1}, {"external_define3", F_ExternalDefine3, 6, 1},
    {"external_call3", F_ExternalCall3, 4, 1}, {"external_define4", F_ExternalDefine4, 7, 1},
    {"external_call4", F_ExternalCall4, 5, 1}, {"external_define5", F_ExternalDefine5, 3, 1},
    {"external_call5", F_ExternalCall5, 6, 1}, {"external_define6", F_ExternalDefine6, 3, 1},
    {"external_call6", F_ExternalCall6, 7, 1}, {"external_define7", F_ExternalDefine7, 3, 1},
    {"external_call7", F_ExternalCall7, 8, 1}, {"external_define8", F_ExternalDefine8, 3, 1},
    {"external_call8", F_ExternalCall8, 9, 1},
};

void InitFunctions_External()
{
    Function_AddTable(kExternalFunctions);
}
