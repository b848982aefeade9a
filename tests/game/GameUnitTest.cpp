// The kit the game's units are written with: names registered once, resolved
// by the link, and reaching the same values as access by name.

#include <cmath>
#include <limits>

#include "game/GameUnit.h"
#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/GameHarness.h"

namespace
{

// Initialised at namespace scope, so these names are registered before a test body calls Start()
// and the game is linked.
const GameVar probeGlobal = GlobalVar("kitProbeGlobal");
const GameVar probeInstance = InstanceVar("kitProbeInstance");
// Kept as a reference: the tests compare the record's address and read its index after Start(),
// and a copy would satisfy neither.
const FunctionNameRecord& point_distance = BuiltIn("point_distance");
using gamevars::xVar;
const VariableNameRecord& alarmVar = BuiltInVar("alarm");

class GameUnitTest : public gametest::GameHarness
{
};

// Variables are the same when their slots match; built-ins are the same only when both lookups
// return one record, hence the compared addresses.
TEST_F(GameUnitTest, ANameRegisteredTwiceIsOneVariable)
{
    EXPECT_EQ(GlobalVar("kitProbeGlobal").slot, probeGlobal.slot);
    EXPECT_EQ(InstanceVar("kitProbeInstance").slot, probeInstance.slot);
    EXPECT_EQ(&BuiltIn("point_distance"), &point_distance);
    EXPECT_EQ(&BuiltInVar("x"), &xVar);
}

TEST_F(GameUnitTest, ListedNamesKeepTheirPlaceAndRecord)
{
    // A unit's constant slot, the registry's slot and the link's name agree,
    // whichever file registered first.
    for (int slot = 0; g_GameInstanceVariableNames[slot]; ++slot)
        EXPECT_EQ(InstanceVar(g_GameInstanceVariableNames[slot]).slot, slot)
            << g_GameInstanceVariableNames[slot];
    // Declared outside the loop because its final value, the number of listed globals, is needed
    // below as the first slot an unlisted name may take.
    int listedGlobals = 0;
    for (; g_GameGlobalNames[listedGlobals]; ++listedGlobals)
        EXPECT_EQ(GlobalVar(g_GameGlobalNames[listedGlobals]).slot, listedGlobals)
            << g_GameGlobalNames[listedGlobals];
    // The record lists end with a null pointer, as the name lists do.
    for (FunctionNameRecord* const* record = g_GameBuiltIns; *record; ++record)
        EXPECT_EQ(&BuiltIn((*record)->name), *record) << (*record)->name;
    for (VariableNameRecord* const* record = g_GameBuiltInVariables; *record; ++record)
        EXPECT_EQ(&BuiltInVar((*record)->name), *record) << (*record)->name;
    EXPECT_STREQ(g_GameInstanceVariableNames[var::thrustpower.slot], "thrustpower");
    EXPECT_STREQ(g_GameGlobalNames[global::mute.slot], "mute");
    // With three listed globals, for example, slots 0 to 2 are taken and the probe must sit at 3
    // or later.
    EXPECT_GE(GlobalVar("kitProbeGlobal").slot, listedGlobals) << "an unlisted name comes after the list";

    const GameNames names = Game_RegisteredNames();
    EXPECT_EQ(names.functions[0], g_GameBuiltIns[0]);
    EXPECT_STREQ(names.instanceSlotNames[var::thrustpower.slot], "thrustpower");
}

TEST_F(GameUnitTest, LinkedNamesReachTheSameValues)
{
    Start();
    ASSERT_GE(point_distance.index, 0);
    // From (0, 0) to (3, 4) the distance is sqrt(9 + 16) = 5.
    EXPECT_DOUBLE_EQ(Real(Call(point_distance, nullptr, nullptr, 0, 0, 3, 4)), 5);

    ::Global(probeGlobal) = ScriptValue::Real(7);
    EXPECT_EQ(Real(GameHarness::Global("kitProbeGlobal")), 7);
    // The reverse direction, from name to slot, with a new value so that the 7 written before
    // cannot satisfy the check.
    SetGlobal("kitProbeGlobal", 9.0);
    EXPECT_EQ(Real(::Global(probeGlobal)), 9);

    CallBuiltIn("instance_create", {0, 0, res::oInit}); // it moves the game on, but lives out this frame
    CInstance* init = Instances(res::oInit).at(0);
    Set(init, xVar, 12.5);
    // The last argument is the array index, so this sets alarm[2], which GetAlarm(2) confirms on
    // the instance itself.
    Set(init, alarmVar, 30, 2);
    EXPECT_EQ(Real(Get(init, xVar)), 12.5);
    // 12.5 is exact in a float, so the script's double and the instance's field can be compared
    // without a tolerance.
    EXPECT_EQ(init->x, 12.5f);
    EXPECT_EQ(init->GetAlarm(2), 30);
    EXPECT_EQ(Real(Get(init, alarmVar, 2)), 30);
    EXPECT_EQ(Real(GetOf(res::oInit, xVar)), 12.5);

    // Written through the object and read back from the instance, which shows both routes end at
    // the same slot.
    SetOf(res::oInit, probeInstance, ScriptValue::Real(4));
    EXPECT_EQ(Real(Var(init, probeInstance)), 4);
    EXPECT_EQ(Real(GetOf(res::oInit, probeInstance)), 4);
}

TEST_F(GameUnitTest, NumbersAndTruthAsConditionsReadThem)
{
    struct Case
    {
        double value;
        int whole;
        bool truth;
    } cases[] = {
        {0.5, 0, false},
        {0.51, 0, true},
        {-3.7, -3, false},
        {1e12, 2147483647, true},
        {-1e12, -2147483648, false},
        {std::numeric_limits<double>::quiet_NaN(), 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const ScriptValue value = ScriptValue::Real(c.value);
        EXPECT_EQ(Int(value), c.whole);
        EXPECT_EQ(Truth(value), c.truth);
    }
    EXPECT_TRUE(Truth(ScriptValue::Bool(true)));
}

} // namespace
