/*
 * Provides the building blocks with which library objects are set up and their native routines
 * check input. Setup typically makes an object, hangs native functions on it and publishes it with
 * JS_AddGlobal, as Math does. At call time, routines read arguments through JS_Argument and
 * convert them with helpers that leave an exception in flight on failure, so the caller only has
 * to return.
 */
#include "objmodel/JsLibrary.h"

#include "core/CompiledUnit.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"

ZxObjectBase* JS_AddNativeFunction(ZxObjectBase* owner, const char* name, BuiltInRoutine routine, int length,
                                   uint32_t flags)
{
    ZxObjectBase* function = JS_NewNativeFunction(routine, length, false);
    owner->AddObjectProperty(name, function, flags);
    return function;
}

ZxObjectBase* JS_NewClassObject(const char* className)
{
    UnitValue value;
    JS_NewObject(value);
    JS_SetClass(value.obj, className);
    return value.obj;
}

void JS_SetConstructorPrototype(ZxObjectBase* constructor, ZxObjectBase* prototype)
{
    JS_SetSlotZero(constructor, prototype, kJsWritableConfigurable);
}

void JS_AddGlobal(const char* name, ZxObjectBase* object)
{
    g_GlobalObject->AddObjectProperty(name, object, kJsNoAttributes);
}

const ScriptValue& JS_Argument(int argc, const ScriptValue* args, int index)
{
    static const ScriptValue kUndefined = ScriptValue::Undefined();
    return index < argc ? args[index] : kUndefined;
}

bool JS_SelfHasClass(CInstance* self, const char* className)
{
    // A this-value without an object gives false instead of reaching JS_HasClass.
    ZxObjectBase* object = JS_ObjectOfSelf(self);
    return object != nullptr && JS_HasClass(object, className);
}

ZxObjectBase* JS_ObjectOrNull(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_OBJECT ? value.obj : nullptr;
}

bool JS_ToText(const ScriptValue& value, const char* error, std::string* text)
{
    UnitValue converted;
    const int code = F_JS_ToString(&converted, value);
    // Code 2 or an unwinding exception means the conversion itself threw, so no TypeError is added
    // on top. On either failure the caller's text is left unchanged.
    if (code == 2 || JS_ExceptionUnwinding()) return false;
    if (code != 0)
    {
        JS_ThrowTypeError(error);
        return false;
    }
    *text = converted.GetText() != nullptr ? converted.GetText() : "";
    return true;
}

void JS_Unimplemented(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    JS_ThrowReferenceError("unimplemented function");
}

void JS_UnimplementedConstruct(ScriptValue&, ZxObjectBase*, CInstance*, int, ScriptValue*)
{
    JS_ThrowReferenceError("unimplemented function");
}
