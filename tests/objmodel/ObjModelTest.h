#pragma once
// Fixture of the object-model tests: runtime errors are caught (see
// ErrorCatchingTest), a throw is caught by a stand-in for the interpreter's
// handler search so the exception stays readable, and every script object
// made by a test is deleted at its end.

#include <string>

#include "core/CompiledUnit.h"
#include "core/UserVariable.h"
#include "core/VariableList.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"
#include "support/ErrorCatchingTest.h"

class ObjModelTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        JsExceptionHooks hooks;
        hooks.findHandler = [] { return true; };
        JS_SetExceptionHooks(hooks);
    }
    void TearDown() override
    {
        JS_ClearException();
        JS_SetExceptionHooks(JsExceptionHooks{});
        for (int32_t i = 0; i < g_ObjectSlotTable.capacity && g_ObjectSlotTable.items != nullptr; ++i)
            delete g_ObjectSlotTable.items[i];
        ObjectPool_Reset();
        Variable_ResetUserState();
        ErrorCatchingTest::TearDown();
    }

    // A new ordinary object.
    static ZxObjectBase* NewObject()
    {
        UnitValue value;
        JS_NewObject(value);
        return value.obj;
    }

    // The property's value as [[Get]] reads it.
    static UnitValue Get(ZxObjectBase* object, const char* name)
    {
        UnitValue value;
        JS_Get(object, &value, name);
        return value;
    }

    // The exception in flight as "name: message"; "" when none.
    static std::string Thrown()
    {
        if (!g_JSException.unwinding || g_JSException.value.Kind() != VALUE_KIND_OBJECT) return "";
        UnitValue name = Get(g_JSException.value.obj, "name");
        UnitValue message = Get(g_JSException.value.obj, "message");
        std::string text = std::string(name.GetText() ? name.GetText() : "") + ": " +
                           (message.GetText() ? message.GetText() : "");
        JS_ClearException();
        return text;
    }

    // A data descriptor: the value with the given attribute flags.
    static ScriptValue Data(ScriptValue value, uint32_t flags)
    {
        value.flags = flags;
        return value;
    }
};
