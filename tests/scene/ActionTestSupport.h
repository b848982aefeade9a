#pragma once
// A world whose run room holds one instance of object 0 at (100, 50), the
// self of the actions under test, with the relative flag clear.

#include <vector>

#include "core/Error.h"
#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Action.h"

namespace worldtest
{

class ActionTest : public WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        g_ActionRelative = false;
        object = MakeObject(0);
        self = Create(0, 100, 50);
    }
    void TearDown() override
    {
        g_ActionRelative = false;
        Error_ResetState();
        WorldTest::TearDown();
    }
    // The action with self as both self and other.
    void Call(BuiltInRoutine routine, const std::vector<HeldValue>& args)
    {
        CallBuiltIn(routine, args, self, self);
    }

    CObjectQB* object = nullptr;
    CInstance* self = nullptr;
};

} // namespace worldtest
