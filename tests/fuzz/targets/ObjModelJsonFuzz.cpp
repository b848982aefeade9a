// JSON text handed to the object model's JSON.parse (script text and
// downloaded text): it either throws or answers an object, and what it
// answers stringifies to a JSON object text that json-c reads back.

#include <json-c/json.h>

#include "core/CompiledUnit.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

// The library is built once; each run's objects are collected after it.
ZxObjectBase* JsonFunction(const char* name)
{
    static const bool built = []
    {
        Variable_CreateGlobalObject();
        JS_InitStandardLibrary();
        return true;
    }();
    (void)built;
    UnitValue json;
    JS_Get(g_GlobalObject, &json, "JSON");
    UnitValue function;
    JS_Get(json.obj, &function, name);
    return function.obj;
}

bool ParseThenStringify(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto text = fuzz::ExactText(data, size);
            ScriptValue argument = ScriptValue::String(text.get());
            UnitValue parsed;
            JS_CallFunctionObject(nullptr, &parsed, JsonFunction("parse"), 1, &argument);
            argument.Free();
            const bool accepted = !g_JSException.throwInProgress && parsed.Kind() == VALUE_KIND_OBJECT;
            JS_ClearException();
            if (accepted)
            {
                UnitValue printed;
                JS_CallFunctionObject(nullptr, &printed, JsonFunction("stringify"), 1, &parsed);
                json_object* back = json_tokener_parse(printed.GetText() != nullptr ? printed.GetText() : "");
                fuzz::Check(back != nullptr && json_object_get_type(back) == json_type_object);
                json_object_put(back);
            }
            parsed.Free();
            const bool wasActive = g_UserVariables.objectModelActive;
            g_UserVariables.objectModelActive = true;
            GC_Collect(nullptr);
            g_UserVariables.objectModelActive = wasActive;
            return accepted;
        });
}

std::vector<Bytes> JsonSeeds()
{
    return {fuzz::BytesOf(R"({"a": 1, "b": "x", "c": true, "d": null, "e": {"f": 2.5}})"),
            fuzz::BytesOf(R"({"list": [1, [2, 3], {"g": "\u00e9"}], "n": -1e300})"),
            fuzz::BytesOf(R"({"k": 1, "k": 2, "": {}})")};
}

const fuzz::Registration kTargets{
    {"objmodel_json", ParseThenStringify, JsonSeeds},
};

} // namespace
