/*
 * Builds two script-visible views of runner data: instance accessors made from the table of
 * built-in variables, and one object filled by a callback that receives each named resource and
 * its index.
 */
#include "objmodel/JsRunnerObjects.h"

#include "core/CompiledUnit.h"
#include "core/Constant.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"

namespace
{

// A later kind's resource of the same name takes the name over.
void AddResourceIndex(const char* name, int index, void* context)
{
    static_cast<ZxObjectBase*>(context)->AddRealProperty(name, index, kJsEnumerable);
}

} // namespace

void JS_AddInstanceAccessors(ZxObjectBase* instance)
{
    for (int i = 0; i < g_BuiltInVariableCount; ++i)
    {
        const BuiltInVariable& variable = g_BuiltInVariables[i];
        // Entries without a name have nothing to be found under, and names the namespace object
        // shows are left to it.
        if (variable.name == nullptr || IsBuiltinVariableName(variable.name)) continue;
        instance->AddObjectProperty(variable.name, JS_NewAccessorProperty(variable.getter, variable.setter),
                                    kJsEnumerable);
    }
}

void JS_CreateResourceObject()
{
    if (g_GlobalObject == nullptr) return;
    UnitValue resources;
    JS_NewObject(resources);
    // The new object travels as the callback's context, which AddResourceIndex casts back.
    Asset_ForEachNamed(AddResourceIndex, resources.obj);
    g_GlobalObject->AddObjectProperty("resource", resources.obj, kJsEnumerable);
}
