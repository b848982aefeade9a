#pragma once
// A run room with a physics world of scale 0.1 (10 pixels a metre) at room
// speed 30, the physics built-ins registered, and helpers that bind shapes,
// read the phy_* rows and step the world as the motion stage does.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "physics/PhysicsBinding.h"
#include "physics/PhysicsFixture.h"
#include "physics/PhysicsFunctions.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsVariables.h"
#include "physics/PhysicsWorld.h"
#include "tests/support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"

namespace physicstest
{

class PhysicsTest : public worldtest::WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        PhysicsFixture_Reset();
        PhysicsJoint_Reset();
        InitFunctions_Physics();
        InitFunctions_PhysicsJoints();
        InitFunctions_PhysicsParticles();
        room->speed = 30;
        room->physicsWorld = new CPhysicsWorld(0.1f, 30);
    }
    void TearDown() override
    {
        WorldTest::TearDown();
        g_CollisionPairs.clear();
        PhysicsFixture_Reset();
        PhysicsJoint_Reset();
    }

    CPhysicsWorld& World() { return *room->physicsWorld; }

    // A fixture made by the built-ins: a box of half extents (pixels), or a
    // circle when halfHeight is negative, with the density given.
    int Fixture(float halfWidth, float halfHeight, float density)
    {
        const int id = static_cast<int>(CallBuiltIn("physics_fixture_create").Real());
        if (halfHeight < 0)
            CallBuiltIn("physics_fixture_set_circle_shape", {id, halfWidth});
        else
            CallBuiltIn("physics_fixture_set_box_shape", {id, halfWidth, halfHeight});
        CallBuiltIn("physics_fixture_set_density", {id, density});
        return id;
    }
    // Binds the fixture to the instance; the bound fixture index.
    int Bind(int fixture, CInstance* instance)
    {
        return static_cast<int>(CallBuiltIn("physics_fixture_bind", {fixture, -1}, instance).Real());
    }
    // An instance of the object at (x, y) with a body of that fixture.
    CInstance* Body(int object, float x, float y, int fixture)
    {
        CInstance* instance = Create(object, x, y);
        Bind(fixture, instance);
        return instance;
    }

    // The motion stage of one game step.
    void Step(int steps = 1, bool anyPath = false)
    {
        for (int i = 0; i < steps; ++i)
            PhysicsWorldUpdate(room->physicsWorld, room->speed, anyPath);
    }

    // A phy_* row read; nothing when the row answers false.
    static std::optional<double> Read(CInstance* instance, const char* name, int index = 0)
    {
        HeldValue out;
        if (!Row(name).getter(instance, index, &out)) return std::nullopt;
        return out.Real();
    }
    static bool Write(CInstance* instance, const char* name, double value)
    {
        const HeldValue in(value);
        return Row(name).setter(instance, 0, &in);
    }
    static const BuiltInRow& Row(const char* name)
    {
        for (const BuiltInRow& row : g_PhysicsRows)
            if (std::strcmp(row.name, name) == 0) return row;
        ADD_FAILURE() << "no row " << name;
        return g_PhysicsRows[0];
    }

    // The last error report's text, then a clean error state.
    static std::string TakeReport()
    {
        std::string text = Error_LastText();
        Error_ResetState();
        return text;
    }
};

} // namespace physicstest
