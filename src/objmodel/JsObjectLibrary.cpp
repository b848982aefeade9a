// The Object prototype and constructor: the root of every prototype chain
// and the statics that examine and fix an object's properties.
#include <string>
#include <utility>
#include <vector>

#include "core/CompiledUnit.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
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

// The text of the TypeErrors raised through ThrowNoMessage; the few routines that need a more
// telling message call JS_ThrowTypeError themselves.
constexpr const char* kNoMessage = "NoMessage";

// Throwing here only marks a script exception as in flight and then returns to the C++ caller, so
// each caller must leave by its own return and do no further work on the object.
void ThrowNoMessage()
{
    JS_ThrowTypeError(kNoMessage);
}

// The first argument as the object the static works on; null (with the
// TypeError thrown) when it is none.
ZxObjectBase* TargetObject(int argc, ScriptValue* args)
{
    ZxObjectBase* object = JS_ObjectOrNull(JS_Argument(argc, args, 0));
    if (object == nullptr) ThrowNoMessage();
    return object;
}

void SetObjectResult(ScriptValue& result, ZxObjectBase* object)
{
    // Whatever result held is released before it is overwritten.
    result.Free();
    result = ScriptValue::Object(object);
}

// The names the iterator yields under `mask`, in its order.
std::vector<std::string> PropertyNames(ZxObjectBase* object, uint32_t mask)
{
    // The names are copied out in full before any caller acts on them, so the callers can run
    // getters or redefine properties without an iterator still open on the object.
    std::vector<std::string> names;
    JS_PropertyIterator iterator(object, mask);
    UnitValue name;
    while (iterator.Next(&name))
    {
        UnitValue text;
        F_JS_ToString(&text, name);
        // GetText may answer null, which std::string cannot be built from, so such a name becomes
        // an empty one.
        names.emplace_back(text.GetText() != nullptr ? text.GetText() : "");
    }
    return names;
}

// The descriptor values to define, in order; the pairs own their values.
using DescriptorList = std::vector<std::pair<std::string, UnitValue>>;

// Whether the Properties argument of defineProperties and create is an
// object; anything else ends in a TypeError.
ZxObjectBase* PropertiesObject(const ScriptValue& properties)
{
    switch (properties.Kind())
    {
    case VALUE_KIND_OBJECT:
        return properties.obj;
    case VALUE_KIND_REAL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
        // Numbers and strings are not wrapped here: they log a line, leave the switch and meet the
        // same TypeError as undefined and null.
        g_RunnerLog->Output("should be converting this to a Boolean or Number but they don't exist yet\n");
        break;
    case VALUE_KIND_STRING:
        g_RunnerLog->Output("should be converting this to a String but they don't exist yet\n");
        break;
    case VALUE_KIND_UNDEFINED:
    case VALUE_KIND_NULL:
        break;
    // Kinds not listed above, VALUE_KIND_BOOL among them, are reported through Error_Raise and
    // return at once, without passing ThrowNoMessage.
    default:
        Error_Raise("unhandled type for F_JS_ToObject");
        return nullptr;
    }
    ThrowNoMessage();
    return nullptr;
}

// Defines on `object` every enumerable property `properties` describes;
// false with the TypeError thrown, or with what a getter of `properties`
// threw left in flight. Definitions made before a refused one stay.
bool DefineProperties(ZxObjectBase* object, const ScriptValue& properties)
{
    ZxObjectBase* source = PropertiesObject(properties);
    if (source == nullptr) return false;
    // Two passes: every descriptor is read and converted before the first one is defined. If the
    // third of three descriptors is malformed, the object has gained none of them; only a refusal
    // in the second pass can leave a part of them defined.
    DescriptorList list;
    for (const std::string& name : PropertyNames(source, VALUE_FLAG_ENUMERABLE))
    {
        UnitValue value;
        JS_Get(source, &value, name.c_str());
        // JS_Get can run a script getter, so the exception check comes before the value is looked
        // at; the getter's own exception is passed on, not replaced.
        if (JS_ExceptionUnwinding()) return false;
        // An unset kind means there is no such property, which can happen when an earlier getter
        // in this loop removed it. A property that holds undefined is a different case and goes on
        // to the conversion.
        if (value.Kind() == VALUE_KIND_UNSET) continue;
        UnitValue descriptor;
        if (JS_ToPropertyDescriptor(&descriptor, value) != 0)
        {
            ThrowNoMessage();
            return false;
        }
        list.emplace_back(name, descriptor);
    }
    for (const auto& [name, descriptor] : list)
    {
        // With throwOnReject set, 2 is the answer for a refused definition.
        if (JS_DefineOwnProperty(object, name.c_str(), descriptor, true) == 2)
        {
            // Whatever exception the refused definition left is dropped first, so the script sees
            // the single NoMessage TypeError.
            JS_ClearException();
            ThrowNoMessage();
            return false;
        }
    }
    return true;
}

// Clears `clearedFlags` of every own property, then makes the object
// inextensible; false with the TypeError thrown.
bool RestrictProperties(ZxObjectBase* object, uint32_t clearedFlags)
{
    for (const std::string& name : PropertyNames(object, 0))
    {
        UnitValue descriptor;
        JS_GetOwnProperty(object, &descriptor, name.c_str());
        // Only the cleared bits change; the value and the other attributes go back as they were
        // read. Freezing a writable, enumerable, configurable property leaves it enumerable only,
        // while sealing it leaves it writable and enumerable.
        descriptor.flags &= ~clearedFlags;
        // This calls the default routine directly, so a [[DefineOwnProperty]] routine of the
        // object's own, such as that of an array, is not consulted.
        if (JS_DefaultDefineOwnProperty(object, name.c_str(), descriptor, true) == 2)
        {
            JS_ClearException();
            ThrowNoMessage();
            return false;
        }
    }
    // Extensibility goes last, so a refused property returns before this line: the object then
    // stays extensible, though properties handled earlier keep their reduced attributes.
    JS_PreventExtensions(object);
    return true;
}

// isSealed and isFrozen: enumerable properties only are examined.
bool IsRestricted(ZxObjectBase* object, bool frozen)
{
    for (const std::string& name : PropertyNames(object, VALUE_FLAG_ENUMERABLE))
    {
        UnitValue descriptor;
        JS_GetOwnProperty(object, &descriptor, name.c_str());
        // Writability counts for data properties only, as an accessor pair has no writable state
        // of its own; the configurable test below applies to both sorts.
        if (frozen && JS_IsDataDescriptor(descriptor) && (descriptor.flags & VALUE_FLAG_WRITABLE) != 0)
            return false;
        if ((descriptor.flags & VALUE_FLAG_CONFIGURABLE) != 0) return false;
    }
    // Passing the loop is not enough. An object without enumerable properties answers false while
    // it can still grow, and true once its extensions are prevented.
    return !object->IsExtensible();
}

// Builds the result of getOwnPropertyNames and keys: an array sized from the names, then filled
// through its element store. Three names give length 3 and elements 0 to 2, in the iterator's
// order.
void NewNamesArray(ScriptValue& result, ZxObjectBase* object, uint32_t mask)
{
    const std::vector<std::string> names = PropertyNames(object, mask);
    result.Free();
    JS_NewArray(result, static_cast<int32_t>(names.size()));
    ZxObjectBase* store = JS_ElementStoreOf(result.obj);
    for (size_t i = 0; i < names.size(); ++i)
    {
        ScriptValue name = ScriptValue::String(names[i].c_str());
        JS_ElementStoreSet(store, static_cast<int32_t>(i), name); // the store holds its own reference
        name.Free();
        // Elements written through the store are only configurable and writable
        // (kElementStoreFlags), so the flags are replaced afterwards to match those of literal
        // elements. Setting them before the store call would leave them open to being overwritten.
        store->slots[i].flags = kAllAttributes;
    }
}

// ---- constructor ----

void Object_Call(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const ValueKind kind = JS_Argument(argc, args, 0).Kind();
    // The argc test also guards the use of args[0] below, which is reached only when an argument
    // was passed.
    if (argc < 1 || kind == VALUE_KIND_UNDEFINED || kind == VALUE_KIND_NULL)
    {
        result.Free();
        JS_NewObject(result);
        return;
    }
    if (F_JS_ToObject(&result, args[0]) != 0) ThrowNoMessage();
}

// Runs for new Object(x): a number, string or boolean is converted by F_JS_ToObject, an object
// comes back as itself and not as a copy, and anything else, including no argument, gives a new
// empty object.
void Object_Construct(ScriptValue& result, ZxObjectBase*, CInstance*, int argc, ScriptValue* args)
{
    const ScriptValue& value = JS_Argument(argc, args, 0);
    switch (argc > 0 ? value.Kind() : VALUE_KIND_UNDEFINED)
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_STRING:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
    case VALUE_KIND_BOOL:
        if (F_JS_ToObject(&result, value) != 0) JS_ThrowTypeError("Could not convert argument to new Object");
        return;
    case VALUE_KIND_OBJECT:
        SetObjectResult(result, value.obj);
        return;
    default:
        result.Free();
        JS_NewObject(result);
        return;
    }
}

// ---- statics ----

void Object_getPrototypeOf(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = TargetObject(argc, args);
    if (object == nullptr) return;
    // Only the object's own entry is read; an inherited one would answer with the prototype of a
    // prototype.
    const ScriptValue* entry = JS_OwnInternal(object, js_names::kPrototype);
    result.Free();
    result = entry != nullptr ? *entry : ScriptValue::Null();
    // The copied value brings the flags of the internal entry with it. They describe that property
    // and not the returned value, so they are cleared.
    result.flags = 0;
}

void Object_getOwnPropertyDescriptor(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = TargetObject(argc, args);
    if (object == nullptr) return;
    UnitValue name;
    const int code = F_JS_ToString(&name, JS_Argument(argc, args, 1));
    // Only code 1 raises the TypeError here; any other nonzero code just returns, with result left
    // as it came.
    if (code == 1) JS_ThrowTypeError("Could not convert property name to a string");
    if (code != 0) return;
    UnitValue descriptor;
    JS_GetOwnProperty(object, &descriptor, name.GetText());
    result.Free();
    result = ScriptValue::Undefined();
    // An absent property leaves undefined as the answer. A property whose value is undefined is
    // not absent and still gets a descriptor object.
    if (!JS_IsAbsent(descriptor)) JS_FromPropertyDescriptor(&result, descriptor);
}

// Mask 0 asks for no attribute, so names that are not enumerable are listed too; keys differs only
// in its mask.
void Object_getOwnPropertyNames(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (ZxObjectBase* object = TargetObject(argc, args)) NewNamesArray(result, object, 0);
}

void Object_keys(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (ZxObjectBase* object = TargetObject(argc, args)) NewNamesArray(result, object, VALUE_FLAG_ENUMERABLE);
}

void Object_create(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const ScriptValue& prototype = JS_Argument(argc, args, 0);
    const ValueKind kind = prototype.Kind();
    if (argc < 1 || (kind != VALUE_KIND_OBJECT && kind != VALUE_KIND_NULL))
    {
        ThrowNoMessage();
        return;
    }
    // The new object stays in this local until its properties are defined, so when
    // DefineProperties fails result has not been touched.
    UnitValue made;
    JS_NewObject(made);
    JS_SetPrototype(made.obj, kind == VALUE_KIND_OBJECT ? prototype.obj : nullptr);
    if (argc > 1 && !DefineProperties(made.obj, args[1])) return;
    SetObjectResult(result, made.obj);
}

void Object_defineProperty(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = TargetObject(argc, args);
    if (object == nullptr) return;
    UnitValue name;
    UnitValue descriptor;
    // The order matters, since each step needs the one before: name to text, value to descriptor,
    // then the definition. The first failure skips the rest.
    if (F_JS_ToString(&name, JS_Argument(argc, args, 1)) != 0 ||
        JS_ToPropertyDescriptor(&descriptor, JS_Argument(argc, args, 2)) != 0 ||
        JS_DefineOwnProperty(object, name.GetText(), descriptor, true) == 2)
    {
        // One exit serves all three failures, so an exception raised while converting the name or
        // reading the descriptor is also replaced by the NoMessage TypeError.
        JS_ClearException();
        ThrowNoMessage();
        return;
    }
    SetObjectResult(result, object);
}

void Object_defineProperties(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = TargetObject(argc, args);
    if (object != nullptr && DefineProperties(object, JS_Argument(argc, args, 1)))
        SetObjectResult(result, object);
}

void Object_seal(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = TargetObject(argc, args);
    if (object != nullptr && RestrictProperties(object, VALUE_FLAG_CONFIGURABLE))
        SetObjectResult(result, object);
}

void Object_freeze(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = TargetObject(argc, args);
    if (object != nullptr && RestrictProperties(object, VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE))
        SetObjectResult(result, object);
}

void Object_preventExtensions(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = TargetObject(argc, args);
    if (object == nullptr) return;
    // JS_PreventExtensions changes the entry and the cached mark together. Writing the entry alone
    // would let JS_IsExtensible go on answering true from the mark.
    JS_PreventExtensions(object);
    SetObjectResult(result, object);
}

void Object_isSealed(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (ZxObjectBase* object = TargetObject(argc, args)) result.SetBool(IsRestricted(object, false));
}

void Object_isFrozen(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (ZxObjectBase* object = TargetObject(argc, args)) result.SetBool(IsRestricted(object, true));
}

void Object_isExtensible(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = TargetObject(argc, args);
    if (object == nullptr) return;
    // Reads the object's own entry, not the cached mark or a prototype's entry.
    const ScriptValue* entry = JS_OwnInternal(object, js_names::kExtensible);
    if (entry == nullptr)
    {
        Error_Raise("Object is missing [[Extensible]] this should not happen");
        return;
    }
    result.SetBool(JS_ToBoolean(*entry));
}

// ---- prototype functions ----

void Object_toString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    const ScriptValue* entry =
        JS_ObjectOfSelf(self) != nullptr ? JS_OwnInternal(JS_ObjectOfSelf(self), js_names::kClass) : nullptr;
    // A class of Array gives "[object Array]"; with no object, no own class entry or no text in
    // it, the answer is "[object ]".
    const char* className = entry != nullptr && entry->GetText() != nullptr ? entry->GetText() : "";
    result.SetString(("[object " + std::string(className) + "]").c_str());
}

void Object_toLocaleString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    ZxObjectBase* object = JS_ObjectOfSelf(self);
    UnitValue toString;
    // The lookup follows the prototype chain, so a toString defined by a script on the object or
    // on a nearer prototype is the one called, with the object as its self and no arguments.
    if (object != nullptr) JS_GetProperty(object, &toString, "toString");
    if (object == nullptr || !JS_IsCallable(toString))
    {
        ThrowNoMessage();
        return;
    }
    JS_CallFunctionObject(object, &result, toString.obj, 0, nullptr);
}

void Object_valueOf(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    SetObjectResult(result, JS_ObjectOfSelf(self));
}

// The own property the first argument names into `descriptor`; false while
// an exception is in flight.
bool OwnPropertyNamed(CInstance* self, int argc, ScriptValue* args, ScriptValue* descriptor)
{
    UnitValue name;
    // The name is converted before self is checked, so an exception from the conversion arises
    // even when there is no object to ask.
    if (F_JS_ToString(&name, JS_Argument(argc, args, 0)) != 0 || JS_ObjectOfSelf(self) == nullptr)
        return false;
    JS_GetOwnProperty(JS_ObjectOfSelf(self), descriptor, name.GetText());
    return true;
}

void Object_hasOwnProperty(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    UnitValue descriptor;
    // A property that holds undefined counts as present; only an unset descriptor means it is
    // missing. A failed name conversion also sets false.
    result.SetBool(OwnPropertyNamed(self, argc, args, &descriptor) && !JS_IsAbsent(descriptor));
}

void Object_isPrototypeOf(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    bool found = false;
    if (ZxObjectBase* object = JS_ObjectOrNull(JS_Argument(argc, args, 0)))
    {
        // The walk starts at the argument's prototype, so an object is not its own prototype. If b
        // was created from a, a.isPrototypeOf(b) gives 1 and b.isPrototypeOf(b) gives 0.
        for (ZxObjectBase* at = JS_PrototypeOf(object); at != nullptr && !found; at = JS_PrototypeOf(at))
            found = at == JS_ObjectOfSelf(self);
    }
    // The answer is a real 1 or 0, not a boolean value; propertyIsEnumerable answers the same way.
    result.SetReal(found ? 1 : 0);
}

void Object_propertyIsEnumerable(ScriptValue& result, CInstance* self, CInstance*, int argc,
                                 ScriptValue* args)
{
    UnitValue descriptor;
    const bool enumerable = OwnPropertyNamed(self, argc, args, &descriptor) && !JS_IsAbsent(descriptor) &&
                            descriptor.Kind() != VALUE_KIND_UNDEFINED &&
                            (descriptor.flags & VALUE_FLAG_ENUMERABLE) != 0;
    result.SetReal(enumerable ? 1 : 0);
}

// JS_Object_Init installs these on the constructor, and scripts reach a static only through its
// row here. They work on their first argument and ignore self.
constexpr JsNativeEntry kObjectStatics[] = {
    {"getPrototypeOf", Object_getPrototypeOf, 1},
    {"getOwnPropertyDescriptor", Object_getOwnPropertyDescriptor, 2},
    {"getOwnPropertyNames", Object_getOwnPropertyNames, 1},
    {"keys", Object_keys, 1},
    {"create", Object_create, 2},
    {"defineProperty", Object_defineProperty, 3},
    {"defineProperties", Object_defineProperties, 2},
    {"seal", Object_seal, 1},
    {"freeze", Object_freeze, 1},
    {"preventExtensions", Object_preventExtensions, 1},
    {"isSealed", Object_isSealed, 1},
    {"isFrozen", Object_isFrozen, 1},
    {"isExtensible", Object_isExtensible, 1},
};

// Installed on the prototype, so objects whose chain reaches it inherit them; they work on self,
// not on an object passed as the first argument.
constexpr JsNativeEntry kObjectPrototypeFunctions[] = {
    {"toString", Object_toString, 0},
    {"toLocaleString", Object_toLocaleString, 0},
    {"valueOf", Object_valueOf, 0},
    {"hasOwnProperty", Object_hasOwnProperty, 0},
    {"isPrototypeOf", Object_isPrototypeOf, 0},
    {"propertyIsEnumerable", Object_propertyIsEnumerable, 0},
};

} // namespace

// The function prototype, the global object and the namespace object must exist before this runs,
// because its last lines link them to the new prototype.
void JS_Object_Init()
{
    // Made before any Object prototype exists, so it links to nothing.
    UnitValue made;
    JS_NewObject(made);
    ZxObjectBase* prototype = made.obj;
    // A null entry ends the chain: JS_PrototypeOf answers null here, which stops walks such as the
    // one in isPrototypeOf.
    prototype->AddNullProperty(js_names::kPrototype.text, kJsWritableConfigurable);
    // Published before the constructor is made, so whatever is created from here on can find it.
    g_JSWellKnown.objectPrototype = prototype;

    ZxObjectBase* constructor = JS_NewNativeFunction(Object_Call, 1, false);
    // Object(x) and new Object(x) take separate routines: the first was given to
    // JS_NewNativeFunction, the second is kept in the [[Construct]] entry.
    JS_SetInternalRoutine(constructor, js_names::kConstruct, Object_Construct);
    JS_SetConstructorPrototype(constructor, prototype);
    JS_AddNativeFunctions(constructor, kObjectStatics, kJsWritableConfigurable);
    g_JSWellKnown.objectConstructor = constructor;
    prototype->AddObjectProperty("constructor", constructor, kJsWritableConfigurable);
    JS_AddNativeFunctions(prototype, kObjectPrototypeFunctions, kJsWritableConfigurable);
    JS_AddGlobal("Object", constructor);

    // These three were made while there was no Object prototype to link to, so their chains are
    // completed now.
    JS_SetPrototype(g_JSWellKnown.functionPrototype, prototype);
    JS_SetPrototype(g_GlobalObject, prototype);
    JS_SetPrototype(g_JSWellKnown.namespaceObject, prototype);
}
