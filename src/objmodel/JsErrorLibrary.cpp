// The Error constructor and its six native error types, each with a
// prototype of its own below the Error prototype.
#include <array>
#include <iterator>
#include <string>
#include <utility>

#include "core/CompiledUnit.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"

namespace
{

// Pairs a type's name with a member pointer, not with the prototype itself: the prototypes exist
// only after JS_Error_Init, while this table is a compile-time constant.
struct ErrorType
{
    const char* name;
    ZxObjectBase* JsWellKnownObjects::*prototype;
};

// In the order the library makes them; Error first, as the parent of the rest.
constexpr ErrorType kErrorTypes[] = {
    {"Error", &JsWellKnownObjects::errorPrototype},
    {"EvalError", &JsWellKnownObjects::evalErrorPrototype},
    {"RangeError", &JsWellKnownObjects::rangeErrorPrototype},
    {"ReferenceError", &JsWellKnownObjects::referenceErrorPrototype},
    {"SyntaxError", &JsWellKnownObjects::syntaxErrorPrototype},
    {"TypeError", &JsWellKnownObjects::typeErrorPrototype},
    {"URIError", &JsWellKnownObjects::uriErrorPrototype},
};
constexpr int kErrorTypeCount = static_cast<int>(std::size(kErrorTypes));

// Called or constructed alike: a new error object of the type.
template <int Type>
void ErrorTypeCall(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
{
    // The prototype is looked up through the member pointer at the moment of the call, so the
    // routine finds whatever JS_Error_Init stored last.
    const ErrorType& type = kErrorTypes[Type];
    JS_NewErrorObject(type.name, g_JSWellKnown.*type.prototype, result, self, other, argc, args);
}
template <int Type>
void ErrorTypeConstruct(ScriptValue& result, ZxObjectBase*, CInstance* other, int argc, ScriptValue* args)
{
    // The null self makes no difference, since JS_NewErrorObject ignores both instances; `new
    // TypeError("x")` and `TypeError("x")` build the same object.
    ErrorTypeCall<Type>(result, nullptr, other, argc, args);
}

struct ErrorRoutines
{
    BuiltInRoutine call;
    JsConstructRoutine construct;
};
// A native routine is not told which type it serves, so each type gets its own pair of template
// instances. The sequence 0 to kErrorTypeCount - 1 expands in order, which keeps entry i in step
// with kErrorTypes[i].
template <int... Types> constexpr auto MakeErrorRoutines(std::integer_sequence<int, Types...>)
{
    return std::array<ErrorRoutines, sizeof...(Types)>{
        ErrorRoutines{ErrorTypeCall<Types>, ErrorTypeConstruct<Types>}...};
}
constexpr auto kErrorRoutines = MakeErrorRoutines(std::make_integer_sequence<int, kErrorTypeCount>{});

// The text of a property, an absent one reading as undefined.
std::string PropertyText(ZxObjectBase* object, const char* name, bool* ok)
{
    UnitValue value;
    JS_Get(object, &value, name);
    if (value.Kind() == VALUE_KIND_UNSET) value = ScriptValue::Undefined();
    UnitValue text;
    *ok = *ok && F_JS_ToString(&text, value) == 0;
    // Failure sticks: once *ok is false, later calls skip the conversion and answer an empty
    // string, so the caller may test it once after several reads. The text is copied into the
    // std::string while `text` still holds it.
    return *ok && text.GetText() != nullptr ? text.GetText() : "";
}

void Error_toString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (!JS_SelfHasClass(self, "Error"))
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    bool ok = true;
    const std::string name = PropertyText(JS_ObjectOfSelf(self), "name", &ok);
    const std::string message = PropertyText(JS_ObjectOfSelf(self), "message", &ok);
    // A failed conversion leaves `result` as it came in.
    if (!ok) return;
    // Name "TypeError" with message "bad" gives "TypeError: bad". If either is empty the other
    // stands alone without the colon, and two empty ones give an empty string.
    if (name.empty())
        result.SetString(message.c_str());
    else if (message.empty())
        result.SetString(name.c_str());
    else
        result.SetString((name + ": " + message).c_str());
}

// The prototype and constructor of one type; answers the constructor.
ZxObjectBase* JS_Error_MakeType(const char* name, const ErrorRoutines& routines, ZxObjectBase** prototypeOut,
                                ZxObjectBase* parent)
{
    // The prototype carries the class "Error" itself, so Error_toString accepts it as well as the
    // objects made from it.
    ZxObjectBase* prototype = JS_NewClassObject("Error");
    JS_SetPrototype(prototype, parent);
    prototype->AddStringProperty("name", name, kJsNoAttributes);
    prototype->AddStringProperty("message", "", kJsNoAttributes);
    JS_AddNativeFunction(prototype, "toString", Error_toString, 0, kJsNoAttributes);
    ZxObjectBase* constructor = JS_NewNativeFunction(routines.call, 0, false);
    JS_SetInternalRoutine(constructor, js_names::kConstruct, routines.construct);
    JS_SetConstructorPrototype(constructor, prototype);
    prototype->AddObjectProperty("constructor", constructor, kJsNoAttributes);
    *prototypeOut = prototype;
    return constructor;
}

} // namespace

void JS_Error_Init()
{
    ZxObjectBase* constructors[kErrorTypeCount] = {};
    for (int i = 0; i < kErrorTypeCount; ++i)
    {
        // Entry 0 must be Error: its pass stores errorPrototype, which each later pass reads as
        // its parent.
        ZxObjectBase* parent = i == 0 ? g_JSWellKnown.objectPrototype : g_JSWellKnown.errorPrototype;
        constructors[i] = JS_Error_MakeType(kErrorTypes[i].name, kErrorRoutines[static_cast<size_t>(i)],
                                            &(g_JSWellKnown.*kErrorTypes[i].prototype), parent);
    }
    for (int i = 0; i < kErrorTypeCount; ++i)
        JS_AddGlobal(kErrorTypes[i].name, constructors[i]);
}
