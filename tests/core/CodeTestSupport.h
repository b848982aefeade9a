#pragma once
// Shared set-up of the code, variable and script tests: every process-wide
// table they touch starts empty, errors never show a dialog nor end the process.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/CallFrame.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Constant.h"
#include "core/Error.h"
#include "core/Script.h"
#include "core/Variable.h"
#include "platform/Headless.h"
#include "tests/core/ContainerBuilder.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"

namespace codetest
{

inline std::vector<int>& ExitCodes()
{
    static std::vector<int> codes;
    return codes;
}
inline void RecordExit(int code)
{
    ExitCodes().push_back(code);
}

inline void ResetCodeState()
{
    Error_ResetState();
    Platform_SetHeadless(true);
    Error_SetExitHook(RecordExit);
    ExitCodes().clear();
    Function_Free();
    Script_Clear();
    Code_Reset();
    Code_Constant_Free();
    Variable_BuiltIn_Free();
    Variable_ResetUserState();
    CompiledCode_Free();
    CompiledCode_SetProvider(nullptr);
    Object_Free();
    g_RunRoom = nullptr;
    g_ObjectChangeList.count = 0;
    g_ActivationList.count = 0;
    g_CallFrameTop = nullptr;
    g_BytecodeVersion = 15;
    g_UseCompiledCode = true;
    g_CodeExecutionEnabled = true;
}

// A getter for a read-only built-in variable that a test only needs by name;
// it reads 0.
inline bool GetZero(CInstance*, int, ScriptValue* out)
{
    out->SetReal(0);
    return true;
}

class CodeTest : public ::testing::Test
{
  protected:
    void SetUp() override { ResetCodeState(); }
    void TearDown() override { ResetCodeState(); }
};

// A run room with objects and instances, torn down with the fixture.
class World
{
  public:
    World() { g_RunRoom = &room; }
    ~World()
    {
        g_RunRoom = nullptr;
        Object_Free();
        room.active = InstanceList{}; // the fixture, not the room, owns them
        for (CInstance* instance : instances)
            delete instance;
    }
    CObjectQB* Object(int index, const char* name, int parent = -1)
    {
        auto* object = new CObjectQB(index);
        object->SetName(name);
        Object_Insert(object);
        object->SetParent(parent);
        return object;
    }
    // A new instance in the room and in its object's lists.
    CInstance* Spawn(int id, int objectIndex)
    {
        auto* instance = new CInstance(0, 0, id, objectIndex, true);
        instances.push_back(instance);
        InstanceList_Append(room.active, instance);
        InstanceHash_Insert(id, instance);
        return instance;
    }
    // An instance that is in no list yet (pending object change or activation).
    CInstance* Loose(int id, int objectIndex)
    {
        auto* instance = new CInstance(0, 0, id, objectIndex, false);
        instances.push_back(instance);
        InstanceHash_Insert(id, instance);
        return instance;
    }
    CRoom room;
    std::vector<CInstance*> instances;
};

} // namespace codetest
