// The JSON object: parse through json-c's tokener into object-model
// objects, stringify through the runner's JSON value converter and json-c's
// printer.
#include <json-c/json.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/CompiledUnit.h"
#include "core/ZxObjectBase.h"
#include "data/DsJson.h"
#include "lib/Json.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsPropertyIterator.h"
#include "objmodel/JsStandardLibrary.h"

namespace
{

struct TokenerRelease
{
    void operator()(json_tokener* tokener) const { json_tokener_free(tokener); }
};
struct JsonRelease
{
    void operator()(json_object* json) const { json_object_put(json); }
};
using JsonHandle = std::unique_ptr<json_object, JsonRelease>;

void FillObject(ZxObjectBase* object, json_object* json);
void FillArray(ZxObjectBase* array, json_object* json);

// `out` (holding nothing to release) becomes the object-model form of a JSON
// value: objects and arrays are made afresh, scalars go through the runner's
// converter (so true and false are the reals 1 and 0, null is undefined).
void ValueOf(json_object* json, ScriptValue* out)
{
    switch (json_object_get_type(json))
    {
    case json_type_object:
        JS_NewObject(*out);
        FillObject(out->obj, json);
        return;
    case json_type_array:
        JS_NewArray(*out, 0);
        FillArray(out->obj, json);
        return;
    default:
        Json_ToValue(json, out);
        return;
    }
}

// Members in the text's order; a null member makes no property.
void FillObject(ZxObjectBase* object, json_object* json)
{
    json_object_object_foreach(json, name, member)
    {
        if (json_object_get_type(member) == json_type_null) continue;
        UnitValue value;
        ValueOf(member, &value);
        object->AddValueProperty(name, value, kAllAttributes);
    }
}

void FillArray(ZxObjectBase* array, json_object* json)
{
    ZxObjectBase* store = JS_ElementStoreOf(array);
    const auto count = static_cast<int32_t>(json_object_array_length(json));
    for (int32_t i = 0; i < count; ++i)
    {
        UnitValue value;
        ValueOf(json_object_array_get_idx(json, static_cast<size_t>(i)), &value);
        JS_ElementStoreSet(store, i, value);
    }
}

void JSON_parse(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    std::string input;
    if (!JS_ToText(JS_Argument(argc, args, 0),
                   "Could not convert JSON.parse argument to string before parsing", &input))
        return;
    std::unique_ptr<json_tokener, TokenerRelease> tokener(json_tokener_new());
    JsonHandle json(json_tokener_parse_ex(tokener.get(), input.c_str(), static_cast<int>(input.size())));
    const size_t stop = json_tokener_get_parse_end(tokener.get());
    if (stop < input.size())
    {
        char message[96];
        std::snprintf(message, sizeof message,
                      "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      static_cast<int>(stop));
        JS_ThrowSyntaxError(message);
        return;
    }
    if (json_tokener_get_error(tokener.get()) != json_tokener_success)
    {
        JS_ThrowSyntaxError("JSON.parse - error parsing input data");
        return;
    }
    // The result is always an object; a text whose top level is anything
    // else is refused rather than read as an object it is not.
    if (json_object_get_type(json.get()) != json_type_object)
    {
        JS_ThrowSyntaxError("JSON.parse - the top level of the input is not an object");
        return;
    }
    result.Free();
    ValueOf(json.get(), &result);
}

void JSON_stringify(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const ScriptValue& value = JS_Argument(argc, args, 0);
    ZxObjectBase* object = JS_ObjectOrNull(value);
    JsonHandle json(object != nullptr ? json_object_new_object() : Json_FromValue(value));
    if (object != nullptr)
    {
        JS_PropertyIterator iterator(object, VALUE_FLAG_ENUMERABLE);
        UnitValue name;
        while (iterator.Next(&name))
        {
            UnitValue nameText;
            F_JS_ToString(&nameText, name);
            const char* key = nameText.GetText() != nullptr ? nameText.GetText() : "";
            UnitValue property;
            JS_GetProperty(object, &property, key);
            if (JS_ExceptionUnwinding()) return;
            json_object_object_add(json.get(), key, Json_FromValue(property));
        }
    }
    result.SetString(json_object_to_json_string(json.get()));
}

constexpr JsNativeEntry kJsonFunctions[] = {
    {"parse", JSON_parse, 0},
    {"stringify", JSON_stringify, 0},
};

} // namespace

void JS_JSON_Init()
{
    UnitValue json;
    JS_NewObject(json);
    JS_AddNativeFunctions(json.obj, kJsonFunctions, kJsWritableConfigurable);
    JS_AddGlobal("JSON", json.obj);
}
