#pragma once
// Fixture of the standard library's tests: a global object with the library
// built on it, and calls of library functions by their path from the global
// object ("Math.round", "Number.prototype.toFixed").

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ObjModelTest.h"
#include "core/UserVariable.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsHelperFunctions.h"
#include "objmodel/JsStandardLibrary.h"
#include "support/BuiltInCall.h"

class LibraryTest : public ObjModelTest
{
  protected:
    void SetUp() override
    {
        ObjModelTest::SetUp();
        Variable_CreateGlobalObject();
        JS_InitStandardLibrary();
    }
    void TearDown() override
    {
        g_JSWellKnown = JsWellKnownObjects{};
        ObjModelTest::TearDown();
    }

    // The object a dotted path names; "prototype" reads a constructor's
    // prototype slot. Null when a step is no object.
    static ZxObjectBase* Find(const std::string& path)
    {
        ZxObjectBase* at = g_GlobalObject;
        std::stringstream steps(path);
        std::string step;
        while (at != nullptr && std::getline(steps, step, '.'))
        {
            if (step == "prototype")
            {
                at = at->slotCount > 0 && at->slots[0].Kind() == VALUE_KIND_OBJECT ? at->slots[0].obj
                                                                                   : nullptr;
                continue;
            }
            UnitValue value = Get(at, step.c_str());
            at = value.Kind() == VALUE_KIND_OBJECT ? value.obj : nullptr;
        }
        return at;
    }

    // Calls `function` with `thisObject` on bit copies of `args`.
    static HeldValue Invoke(ZxObjectBase* thisObject, ZxObjectBase* function,
                            const std::vector<HeldValue>& args)
    {
        std::vector<ScriptValue> copies(args.size());
        for (size_t i = 0; i < args.size(); ++i)
            std::memcpy(static_cast<void*>(&copies[i]), static_cast<const void*>(&args[i]),
                        sizeof(ScriptValue));
        HeldValue result;
        EXPECT_NE(function, nullptr);
        if (function != nullptr)
            JS_CallFunctionObject(thisObject, &result, function, static_cast<int>(copies.size()),
                                  copies.data());
        return result;
    }

    // Calls the function at `path`; this is `thisObject`, else the object
    // that holds the function.
    static HeldValue Call(const std::string& path, const std::vector<HeldValue>& args = {},
                          ZxObjectBase* thisObject = nullptr)
    {
        const size_t dot = path.rfind('.');
        ZxObjectBase* owner = dot == std::string::npos ? g_GlobalObject : Find(path.substr(0, dot));
        return Invoke(thisObject != nullptr ? thisObject : owner, Find(path), args);
    }

    // `new` of the constructor at `path`, as compiled code asks for it.
    static HeldValue New(const std::string& path, std::vector<HeldValue> args = {})
    {
        args.insert(args.begin(), HeldValue(ScriptValue::Object(Find(path))));
        return CallBuiltIn(F_JS_New, args);
    }

    static HeldValue ObjectValue(ZxObjectBase* object) { return HeldValue(ScriptValue::Object(object)); }
    static HeldValue Undefined() { return HeldValue(ScriptValue::Undefined()); }

    // The text form of a result: strings as they are, numbers and bools
    // through their ToString.
    static std::string TextOf(const ScriptValue& value)
    {
        if (value.Kind() == VALUE_KIND_STRING) return value.GetText();
        UnitValue text;
        F_JS_ToString(&text, value);
        return text.GetText() != nullptr ? text.GetText() : "";
    }
};
