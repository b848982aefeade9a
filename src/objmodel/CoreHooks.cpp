/*
 * Adapts the object model's conversions to the signatures core calls: three local functions and
 * JS_AddInstanceAccessors go into one ObjectModelHooks table, which is handed over whole.
 */
#include "objmodel/CoreHooks.h"

#include <limits>

#include "core/CompiledUnit.h"
#include "core/ObjectModelHooks.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsRunnerObjects.h"

namespace
{

// A conversion that reports a nonzero code and one that yields another kind than a real both
// answer NaN, so number.real is read only when it holds the result.
double ObjectToNumber(const ScriptValue& object)
{
    UnitValue number;
    if (F_JS_ToNumber(&number, object) != 0 || number.Kind() != VALUE_KIND_REAL)
        return std::numeric_limits<double>::quiet_NaN();
    return number.real;
}

void ObjectToText(ZxObjectBase* object, ScriptValue* text)
{
    UnitValue method;
    JS_GetProperty(object, &method, "toString");
    // Without a callable toString, text keeps whatever the caller put there.
    if (!JS_IsCallable(method)) return;
    JS_CallValue(object, text, method, 0, nullptr);
}

// Internal entries are plain table entries, so the chain is read directly:
// the same answer as [[GetProperty]], also for objects without routines.
void FindExtensible(ZxObjectBase* object, ScriptValue* out)
{
    // When no object on the chain has the entry, out is left untouched.
    if (const ScriptValue* found = JS_FindInternal(object, js_names::kExtensible)) *out = *found;
}

} // namespace

void ObjModel_InstallCoreHooks()
{
    ObjectModelHooks hooks;
    hooks.toNumber = ObjectToNumber;
    hooks.toText = ObjectToText;
    hooks.findExtensible = FindExtensible;
    hooks.addInstanceAccessors = JS_AddInstanceAccessors;
    ObjectModel_SetHooks(hooks);
}
