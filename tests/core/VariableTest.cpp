/*
 * Checks how variables are reached by number, first as rows of the built-in table, then as slots
 * or named variables of an instance, and lastly through a target that names an object, an instance
 * or all of them. The fixture registers two rows of its own, x and id, whose handlers work on g_x
 * and on the instance. A test then spawns instances in a World and reads or writes through the
 * target functions. Reads stop at the first instance that qualifies, writes go to every one, and a
 * failed search shows in the return value, in g_NoInstanceFound or in a raised error.
 */
#include "core/Variable.h"
#include "core/ScriptArray.h"

#include <map>

#include "CodeTestSupport.h"
#include "core/MemoryManager.h"
#include "core/VariableList.h"
#include "platform/MessageBox.h"

namespace
{

using codetest::CodeTest;
using codetest::World;

// A built-in "x" that reads and writes a per-instance double kept beside the test.
std::map<const CInstance*, double> g_x;
// An instance that has no entry in the map yet reads as 0, because the lookup adds one.
bool GetX(CInstance* self, int, ScriptValue* out)
{
    out->SetReal(g_x[self]);
    return true;
}
bool SetX(CInstance* self, int, const ScriptValue* in)
{
    g_x[self] = in->real;
    return true;
}
bool GetId(CInstance* self, int, ScriptValue* out)
{
    out->SetReal(self->id);
    return true;
}

// The order of these calls fixes the row numbers the tests use: x is row 0 and id is row 1. The
// null setter makes id read-only.
void RegisterRows()
{
    Variable_BuiltIn_Add("x", GetX, SetX);
    Variable_BuiltIn_Add("id", GetId, nullptr);
}

class VariableTest : public CodeTest
{
  protected:
    void SetUp() override
    {
        CodeTest::SetUp();
        // The rows must be registered before Variable_BuiltIn_Init, which fills the table from
        // them.
        static const BuiltInVariableRegistration kRows[] = {RegisterRows};
        Variable_BuiltIn_SetRegistrations(kRows, 1);
        Variable_BuiltIn_Init();
        // Gives instances the slots 0 to 3. It has to be set before a test spawns any, as the
        // tests write to those slots.
        g_UserVariables.instanceSlotCount = 4;
        // The map is keyed by address, and a later test's instance may get the address of an
        // earlier one.
        g_x.clear();
    }
    void TearDown() override
    {
        Variable_BuiltIn_SetRegistrations(nullptr, 0);
        CodeTest::TearDown();
    }
    // Ignores whether the read succeeded. A failed read leaves the -999 in place, so it fails the
    // caller's comparison.
    static double ReadReal(bool (*read)(int, VariableId, int, ScriptValue*), int target, VariableId id)
    {
        ScriptValue out = ScriptValue::Real(-999);
        read(target, id, ARRAY_INDEX_NONE, &out);
        return out.real;
    }
};

TEST_F(VariableTest, TableHoldsFiveHundredRowsAndRefusesMore)
{
    // Drops the fixture's two rows, since with them in the table the loop below would run out of
    // room two rows early.
    codetest::ResetCodeState();
    Variable_BuiltIn_SetRegistrations(nullptr, 0);
    Variable_BuiltIn_Init();
    ScriptedMessageBoxes boxes;
    for (int i = 0; i < kBuiltInVariableCapacity; ++i)
        Variable_BuiltIn_Add(("v" + std::to_string(i)).c_str(), GetId, nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
    Variable_BuiltIn_Add("one_too_many", GetId, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "INTERNAL ERROR: Adding too many variables");
    // The refused row is not stored, so its name finds nothing and the count stays at the
    // capacity.
    EXPECT_EQ(Variable_BuiltIn_Find("one_too_many"), -1);
    EXPECT_EQ(g_BuiltInVariableCount, kBuiltInVariableCapacity);
}

TEST_F(VariableTest, FindAndNameOfRows)
{
    EXPECT_EQ(Variable_BuiltIn_Find("x"), 0);
    EXPECT_EQ(Variable_BuiltIn_Find("X"), -1);
    EXPECT_STREQ(Variable_BuiltIn_Name(1), "id");
    EXPECT_STREQ(Variable_BuiltIn_Name(-1), "<unknown built-in variable>");
    // The count is the first index past the table: with two rows, 0 and 1 have names and 2 does
    // not.
    EXPECT_STREQ(Variable_BuiltIn_Name(g_BuiltInVariableCount), "<unknown built-in variable>");
}

// A second start-up without a shut-down between keeps no names of the first.
TEST_F(VariableTest, InitAgainReleasesTheEarlierNames)
{
    const uint32_t blocksAfterFirstInit = MemoryManager::BlocksInUse();
    Variable_BuiltIn_Init();
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocksAfterFirstInit);
    // Two rows, not four: a second start fills the table afresh instead of adding to it.
    EXPECT_EQ(g_BuiltInVariableCount, 2);
    EXPECT_EQ(Variable_BuiltIn_Find("id"), 1);
}

TEST_F(VariableTest, AccessByIdReachesRowsSlotsAndNamedVariables)
{
    World world;
    CInstance* self = world.Spawn(100001, 0);
    ScriptValue value = ScriptValue::Real(12);
    EXPECT_TRUE(Variable_SetValue(self, 0, ARRAY_INDEX_NONE, &value));
    EXPECT_DOUBLE_EQ(g_x[self], 12);
    // A read-only row refuses the write and changes nothing.
    EXPECT_FALSE(Variable_SetValue(self, 1, ARRAY_INDEX_NONE, &value));

    // A user id within the slot array lands in its slot.
    value.SetReal(5);
    EXPECT_TRUE(Variable_SetValue(self, kUserVariableBase + 2, ARRAY_INDEX_NONE, &value));
    EXPECT_DOUBLE_EQ(self->slots[2].real, 5);
    // An id beyond the slot array never indexes past it: it lives in the named variables.
    value.SetReal(9);
    EXPECT_TRUE(Variable_SetValue(self, kUserVariableBase + 400, ARRAY_INDEX_NONE, &value));
    EXPECT_NE(self->properties->FindById(kUserVariableBase + 400), nullptr);
    ScriptValue out;
    EXPECT_TRUE(Variable_GetValue(self, kUserVariableBase + 400, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.real, 9);

    // A whole array read from a slot shares the array.
    ScriptValue& slot = self->slots[3];
    // Writing an element turns the slot into an array, which the whole-variable read below then
    // hands out.
    slot.ElementForWrite(0).SetReal(1);
    ASSERT_TRUE(Variable_GetValue(self, kUserVariableBase + 3, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.Kind(), VALUE_KIND_ARRAY);
    EXPECT_EQ(out.arr, slot.arr);
    // One reference belongs to the slot and one to out, which gives its own back with the Free
    // below.
    EXPECT_EQ(slot.arr->refCount, 2);
    out.Free();
}

TEST_F(VariableTest, ReadsByTargetPickTheFirstQualifyingInstance)
{
    World world;
    world.Object(0, "oShip");
    world.Object(1, "oRock");
    CInstance* a = world.Spawn(100001, 0);
    CInstance* b = world.Spawn(100002, 1);
    g_x[a] = 10;
    g_x[b] = 20;
    // Both instances qualify for all, and the one spawned first answers.
    EXPECT_DOUBLE_EQ(ReadReal(Variable_GetBuiltInOf, kTargetAll, 0), 10);
    EXPECT_DOUBLE_EQ(ReadReal(Variable_GetBuiltInOf, 1, 0), 20);

    // Deactivated: not found through its object, found through its id.
    b->deactivated = true;
    ScriptValue out = ScriptValue::Real(-999);
    EXPECT_FALSE(Variable_GetBuiltInOf(1, 0, ARRAY_INDEX_NONE, &out));
    EXPECT_TRUE(g_NoInstanceFound);
    // A read that finds no instance leaves the caller's value as it was.
    EXPECT_DOUBLE_EQ(out.real, -999);
    EXPECT_DOUBLE_EQ(ReadReal(Variable_GetBuiltInOf, 100002, 0), 20);
    EXPECT_FALSE(g_NoInstanceFound);

    // Marked: answers to nothing, not even its id.
    a->marked = true;
    EXPECT_FALSE(Variable_GetBuiltInOf(100001, 0, ARRAY_INDEX_NONE, &out));
    EXPECT_FALSE(Variable_GetSlotOf(100001, 0, ARRAY_INDEX_NONE, &out));
    // With a marked and b deactivated, no instance is left for all to pick.
    EXPECT_FALSE(Variable_GetBuiltInOf(kTargetAll, 0, ARRAY_INDEX_NONE, &out));

    // Special ids other than all name nothing here.
    for (int special : {kTargetSelf, kTargetOther, kTargetNoone, kTargetGlobal, kTargetLocal})
        EXPECT_FALSE(Variable_GetBuiltInOf(special, 0, ARRAY_INDEX_NONE, &out));
}

TEST_F(VariableTest, PendingObjectChangesAndActivationsAreFoundByObject)
{
    World world;
    world.Object(3, "oTarget");
    // A loose instance is in none of the lists a spawned one is in, so only the change list can
    // lead to it.
    CInstance* changed = world.Loose(100010, 3);
    g_x[changed] = 33;
    g_ObjectChangeList.AddUnique(changed);
    EXPECT_DOUBLE_EQ(ReadReal(Variable_GetBuiltInOf, 3, 0), 33);

    // Empties the change list, so that the 44 read next can only come through the activation list.
    g_ObjectChangeList.count = 0;
    CInstance* activated = world.Loose(100011, 3);
    g_x[activated] = 44;
    g_ActivationList.AddUnique(activated);
    EXPECT_DOUBLE_EQ(ReadReal(Variable_GetBuiltInOf, 3, 0), 44);
    // Writes do not look at the activation list.
    ScriptValue value = ScriptValue::Real(1);
    EXPECT_FALSE(Variable_SetBuiltInOf(3, 0, ARRAY_INDEX_NONE, &value));
    EXPECT_DOUBLE_EQ(g_x[activated], 44);
}

TEST_F(VariableTest, WritesByTargetReachEveryInstanceOrRaise)
{
    World world;
    world.Object(0, "oParent");
    world.Object(1, "oChild", 0);
    CInstance* parent = world.Spawn(100001, 0);
    CInstance* child = world.Spawn(100002, 1);
    ScriptValue value = ScriptValue::Real(7);
    // oChild has oParent as its parent, so a write to object 0 reaches the instances of both.
    EXPECT_TRUE(Variable_SetBuiltInOf(0, 0, ARRAY_INDEX_NONE, &value));
    EXPECT_DOUBLE_EQ(g_x[parent], 7);
    EXPECT_DOUBLE_EQ(g_x[child], 7);

    value.SetReal(8);
    EXPECT_TRUE(Variable_SetSlotOf(kTargetAll, 1, ARRAY_INDEX_NONE, &value));
    EXPECT_DOUBLE_EQ(parent->slots[1].real, 8);
    EXPECT_DOUBLE_EQ(child->slots[1].real, 8);
    // Slots the instances do not have are not written.
    EXPECT_TRUE(Variable_SetSlotOf(kTargetAll, 99, ARRAY_INDEX_NONE, &value));

    // An object without instances: a slot write does nothing, a built-in write raises.
    world.Object(5, "oEmpty");
    EXPECT_TRUE(Variable_SetSlotOf(5, 1, ARRAY_INDEX_NONE, &value));
    EXPECT_FALSE(Variable_SetBuiltInOf(5, 0, ARRAY_INDEX_NONE, &value));
    EXPECT_NE(std::string(Error_LastText()).find("Unable to find any instance for object index '5'"),
              std::string::npos);
    // The raised error also asks the program to end, once and with code 1.
    EXPECT_EQ(codetest::ExitCodes(), std::vector<int>{1});
}

TEST_F(VariableTest, TargetObjectName)
{
    World world;
    world.Object(2, "oLander");
    world.Spawn(100005, 2);
    EXPECT_STREQ(Variable_TargetObjectName(kTargetAll), "oLander");
    EXPECT_STREQ(Variable_TargetObjectName(2), "oLander");
    // An index without an object gives a different text from an instance id or special id that
    // leads to no instance.
    EXPECT_STREQ(Variable_TargetObjectName(9), "<undefined>");
    EXPECT_STREQ(Variable_TargetObjectName(100005), "oLander");
    EXPECT_STREQ(Variable_TargetObjectName(100777), "<unknown_object>");
    EXPECT_STREQ(Variable_TargetObjectName(kTargetSelf), "<unknown_object>");
}

} // namespace
