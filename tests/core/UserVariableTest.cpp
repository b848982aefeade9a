/*
 * Checks how variable ids, names and slots map onto each other, and how reads, writes and deletes
 * choose between an object's slot array and its named properties. A user id is kUserVariableBase
 * plus a slot or table index, while built-ins have lower ids. The functions work on shared
 * globals, among them g_UserVariables, g_BytecodeVersion, g_GlobalObject and g_CurrentScope. Order
 * therefore matters: slot counts are set before the global object is created, and name tables are
 * sized before names are registered.
 */
#include "core/UserVariable.h"

#include "CodeTestSupport.h"
#include "core/VariableList.h"
#include "core/ZxObjectBase.h"

namespace
{

using codetest::CodeTest;
using codetest::ContainerBuilder;

class UserVariableTest : public CodeTest
{
  protected:
    void SetUp() override
    {
        CodeTest::SetUp();
        // Added after the base set-up, this built-in takes id 0, which the tests below rely on.
        Variable_BuiltIn_Add("x", codetest::GetZero, nullptr);
    }
};

TEST_F(UserVariableTest, IdsByNameAreBuiltInsOrStableUserIds)
{
    EXPECT_EQ(Variable_IdByName("x"), 0);
    // Variable_FindName just looks and answers -1 for a new name, whereas Variable_IdByName adds
    // it with the next free id.
    EXPECT_EQ(Variable_FindName("fuel"), -1);
    EXPECT_EQ(Variable_FindName("fuel"), -1); // asking did not add it
    EXPECT_EQ(Variable_IdByName("fuel"), kUserVariableBase);
    EXPECT_EQ(Variable_IdByName("oxygen"), kUserVariableBase + 1);
    EXPECT_EQ(Variable_IdByName("fuel"), kUserVariableBase);
    EXPECT_EQ(Variable_FindName("oxygen"), kUserVariableBase + 1);
}

TEST_F(UserVariableTest, NamesById)
{
    Variable_IdByName("fuel");
    // In version 14 user names come from the one table that Variable_IdByName fills, whatever the
    // scope; version 15 reads the separate tables filled by Variable_RegisterName.
    g_BytecodeVersion = 14;
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeGlobal, kUserVariableBase), "fuel");
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeGlobal, kUserVariableBase + 1), "<unknown variable>");
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeGlobal, 99999), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeGlobal, 0), "x");

    g_BytecodeVersion = 15;
    // The same id that was "fuel" a moment ago has no name here, as the version 15 global table is
    // still empty.
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeGlobal, kUserVariableBase), "<unknown variable>");
    // The global count comes first, then the instance count, so slots 1 and 2 registered below are
    // the last ones of their tables.
    Variable_SizeNameTables(2, 3);
    EXPECT_EQ(Variable_RegisterName("score", kScopeGlobal, 1), kUserVariableBase + 1);
    EXPECT_EQ(Variable_RegisterName("hp", kScopeInstance, 2), kUserVariableBase + 2);
    // For a built-in the slot argument 7 plays no part: the name is looked up, giving its existing
    // id or -1.
    EXPECT_EQ(Variable_RegisterName("x", kScopeBuiltIn, 7), 0);
    EXPECT_EQ(Variable_RegisterName("nope", kScopeBuiltIn, 7), -1);
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeGlobal, kUserVariableBase + 1), "score");
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeInstance, kUserVariableBase + 2), "hp");
    // A scope number that is none of the named scopes, such as an object's id, is answered from
    // the instance table.
    EXPECT_STREQ(Variable_NameById(nullptr, 100005, kUserVariableBase + 2), "hp");
    // The global table has two entries, so index 2 is past its end although the instance table
    // names it.
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeGlobal, kUserVariableBase + 2), "<unknown variable>");
    // These two return the bare slot, without kUserVariableBase added.
    EXPECT_EQ(Variable_GlobalSlotByName("score"), 1);
    EXPECT_EQ(Variable_InstanceSlotByName("hp"), 2);
    EXPECT_EQ(Variable_InstanceSlotByName("score"), -1);
}

// Every id Variable_NameById names comes back from its name in the same
// scope; its stand-in for an unnamed id gives none.
TEST_F(UserVariableTest, IdByNameInScopeInvertsNameById)
{
    Variable_IdByName("fuel");
    Variable_IdByName("hp"); // in both tables, at different ids
    // Five instance entries make room for index 4; the later shrink to three then hides it.
    Variable_SizeNameTables(2, 5);
    Variable_RegisterName("late", kScopeInstance, 4);
    Variable_SizeNameTables(2, 3); // "late" stays in the table but past its named count
    Variable_RegisterName("score", kScopeGlobal, 1);
    Variable_RegisterName("hp", kScopeInstance, 2);

    struct Case
    {
        int version;
        int scope;
        VariableId id;
        const char* name;
    };
    const Case cases[] = {
        {14, kScopeInstance, kUserVariableBase, "fuel"},
        {14, kScopeGlobal, kUserVariableBase + 1, "hp"},
        {14, kScopeInstance, 0, "x"},
        {15, kScopeInstance, kUserVariableBase + 2, "hp"},
        {15, kScopeGlobal, kUserVariableBase + 1, "score"},
        {15, kScopeInstance, 0, "x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " in version " + std::to_string(c.version));
        // Both directions must run under the same version: "hp" is base + 1 in version 14 but base
        // + 2 in the version 15 instance table.
        g_BytecodeVersion = c.version;
        EXPECT_STREQ(Variable_NameById(nullptr, c.scope, c.id), c.name);
        EXPECT_EQ(Variable_IdByNameInScope(c.scope, c.name), c.id);
    }
    // Names no id carries in that scope, and the stand-ins for unnamed ids.
    g_BytecodeVersion = 15;
    // "fuel" exists just in the version 14 table, "score" is global rather than instance, and
    // "late" sits at index 4 of a table now counting 3.
    const std::pair<int, const char*> unnamed[] = {
        {kScopeGlobal, "fuel"},
        {kScopeInstance, "score"},
        {kScopeInstance, "late"},
        {kScopeInstance, kUnknownVariableName},
        {kScopeGlobal, kUnknownBuiltInVariableName},
    };
    for (const auto& [scope, name] : unnamed)
        EXPECT_EQ(Variable_IdByNameInScope(scope, name), -1) << name;
}

TEST_F(UserVariableTest, DeclaredFlagsAreBoundsChecked)
{
    Variable_ResetGlobalDeclared();
    EXPECT_EQ(g_UserVariables.globalDeclared.size(), 10000u);
    // Flags are indexed by the offset from kUserVariableBase, so this one belongs to base + 3.
    g_UserVariables.globalDeclared[3] = 1;
    EXPECT_TRUE(Variable_GlobalIsDeclared(kUserVariableBase + 3));
    // One id lies below the user range and the other beyond the 10000 flags; both answer false
    // instead of indexing the vector.
    EXPECT_FALSE(Variable_GlobalIsDeclared(99999));
    EXPECT_FALSE(Variable_GlobalIsDeclared(110000));
}

TEST_F(UserVariableTest, GlobalSlotsTakeNewVariableFlagsOnFirstAssignment)
{
    // Variable_CreateGlobalObject takes its slot count from here, so a later change would not
    // match the array.
    g_UserVariables.globalSlotCount = 4;
    g_UserVariables.instanceSlotCount = 2;
    Variable_CreateGlobalObject();
    ASSERT_EQ(g_GlobalObject->slotCount, 4);
    // Creating the global object also makes it the current scope.
    EXPECT_EQ(g_CurrentScope, g_GlobalObject);

    ScriptValue value = ScriptValue::Real(3);
    // A flag on the incoming value shows that the slot gets its flags from the assignment and not
    // from the value copied in.
    value.flags = 1;
    EXPECT_TRUE(Variable_SetGlobal(kUserVariableBase + 1, ARRAY_INDEX_NONE, &value));
    EXPECT_EQ(g_GlobalObject->slots[1].flags, VALUE_FLAGS_NEW_VARIABLE);
    // A second write with other flags must leave those of the existing variable as they are.
    value.flags = 0;
    Variable_SetGlobal(kUserVariableBase + 1, ARRAY_INDEX_NONE, &value);
    EXPECT_EQ(g_GlobalObject->slots[1].flags, VALUE_FLAGS_NEW_VARIABLE);

    ScriptValue out;
    EXPECT_TRUE(Variable_GetGlobal(kUserVariableBase + 1, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.real, 3);
    // An id past the global slots goes to the named variables, never past the array.
    Variable_SetGlobal(kUserVariableBase + 50, ARRAY_INDEX_NONE, &value);
    EXPECT_TRUE(g_GlobalObject->properties->Contains(kUserVariableBase + 50));
    // ... and reads back from there.
    out = ScriptValue::Unset();
    EXPECT_TRUE(Variable_GetGlobal(kUserVariableBase + 50, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.real, 3);
}

TEST_F(UserVariableTest, GlobalReadOfAnUnsetSlotFallsBackToNamedVariables)
{
    g_UserVariables.globalSlotCount = 2;
    Variable_CreateGlobalObject();
    Variable_SizeNameTables(2, 1);
    Variable_RegisterName("lives", kScopeGlobal, 0);
    // Slot 0 stays unset, so the 3 read below can come from nowhere but this node, reached by
    // turning the id into the name "lives".
    CVariableNode* node = CVariableList_NewNamedNode("lives");
    node->value.SetReal(3);
    g_GlobalObject->properties->Insert(node);
    ScriptValue out;
    EXPECT_TRUE(Variable_GetGlobal(kUserVariableBase, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.real, 3);
    // Nothing anywhere: the answer is unset.
    Variable_GetGlobal(kUserVariableBase + 1, ARRAY_INDEX_NONE, &out);
    EXPECT_EQ(out.Kind(), VALUE_KIND_UNSET);
}

TEST_F(UserVariableTest, ScopedAccessAlongTheChain)
{
    g_UserVariables.globalSlotCount = 3;
    Variable_CreateGlobalObject();
    ZxObjectBase inner(3, VALUE_KIND_UNSET);
    // The outer link forms the chain: lookups start at inner and go on to the global object.
    inner.outer = g_GlobalObject;
    g_CurrentScope = &inner;

    ScriptValue value = ScriptValue::Real(5);
    // Stored straight into the outer slot while inner.slots[1] stays unset, so the read has to
    // pass through inner to find 5.
    g_GlobalObject->slots[1] = value;
    ScriptValue out;
    EXPECT_TRUE(Variable_GetScoped(kUserVariableBase + 1, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.real, 5);
    // A write finds the outer variable; a new one is made in the current scope.
    value.SetReal(6);
    Variable_SetScoped(kUserVariableBase + 1, ARRAY_INDEX_NONE, &value);
    EXPECT_DOUBLE_EQ(g_GlobalObject->slots[1].real, 6);
    // Slot 2 is unset in both objects, so there is nothing to overwrite and the value lands in
    // inner with new-variable flags.
    Variable_SetScoped(kUserVariableBase + 2, ARRAY_INDEX_NONE, &value);
    EXPECT_DOUBLE_EQ(inner.slots[2].real, 6);
    EXPECT_EQ(inner.slots[2].flags, VALUE_FLAGS_NEW_VARIABLE);

    // A variable that is not configurable cannot be deleted.
    inner.slots[2].flags = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_WRITABLE;
    // A refused delete returns false and leaves the value 6 in place; with the full flags
    // restored, the same call succeeds and unsets the slot.
    EXPECT_FALSE(Variable_DeleteScoped(kUserVariableBase + 2, ARRAY_INDEX_NONE));
    EXPECT_DOUBLE_EQ(inner.slots[2].real, 6);
    inner.slots[2].flags = VALUE_FLAGS_NEW_VARIABLE;
    EXPECT_TRUE(Variable_DeleteScoped(kUserVariableBase + 2, ARRAY_INDEX_NONE));
    EXPECT_EQ(inner.slots[2].Kind(), VALUE_KIND_UNSET);
    // inner is about to go out of scope, and the global pointer must not be left aimed at it.
    g_CurrentScope = g_GlobalObject;
}

// A scope may be a script object whose marks tell what its "length" is; a
// write or delete of that entry by name forgets them.
TEST_F(UserVariableTest, ScopedWritesOfLengthForgetTheScopeMarks)
{
    Variable_SizeNameTables(0, 8);
    Variable_RegisterName("length", kScopeInstance, 3);
    // With no slots at all, index 3 cannot be stored in an array, so "length" is found among the
    // named properties.
    ZxObjectBase scope(0, VALUE_KIND_UNSET);
    g_CurrentScope = &scope;
    CVariableNode* node = CVariableList_NewNamedNode("length");
    node->value = ScriptValue::Real(1);
    // A node built by hand needs these flags, or the delete further down would be refused.
    node->value.flags = VALUE_FLAGS_NEW_VARIABLE;
    scope.properties->Insert(node);

    const ScriptValue value = ScriptValue::Real(2);
    scope.modelMarks = 0x41;
    EXPECT_TRUE(Variable_SetScoped(kUserVariableBase + 3, ARRAY_INDEX_NONE, &value));
    EXPECT_EQ(scope.modelMarks, 0);
    // The write has just cleared the marks; they are set again so that the delete is tested by
    // itself.
    scope.modelMarks = 0x41;
    EXPECT_TRUE(Variable_DeleteScoped(kUserVariableBase + 3, ARRAY_INDEX_NONE));
    EXPECT_EQ(scope.properties->FindByName("length"), nullptr);
    EXPECT_EQ(scope.modelMarks, 0);
    // scope is a local object, so the global pointer is cleared before it is destroyed.
    g_CurrentScope = nullptr;
}

TEST_F(UserVariableTest, AccessByNameNeverIndexesPastTheSlots)
{
    // The object has two slots: "fuel" at index 1 fits, "far" at index 7 does not, and "loose" is
    // not registered. The last two must become named properties.
    g_UserVariables.instanceSlotCount = 2;
    Variable_SizeNameTables(0, 8);
    Variable_RegisterName("fuel", kScopeInstance, 1);
    Variable_RegisterName("far", kScopeInstance, 7); // a slot this object does not have
    ZxObjectBase object(2, VALUE_KIND_UNSET);
    ScriptValue value = ScriptValue::Real(4);
    Variable_SetNamed(&object, "fuel", ARRAY_INDEX_NONE, &value);
    EXPECT_DOUBLE_EQ(object.slots[1].real, 4);
    Variable_SetNamed(&object, "far", ARRAY_INDEX_NONE, &value);
    Variable_SetNamed(&object, "loose", ARRAY_INDEX_NONE, &value);
    EXPECT_NE(object.properties->FindByName("far"), nullptr);
    EXPECT_NE(object.properties->FindByName("loose"), nullptr);
    ScriptValue out;
    EXPECT_TRUE(Variable_GetNamed(&object, "far", ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.real, 4);
    // With neither a slot nor a property of that name, the read reports failure.
    EXPECT_FALSE(Variable_GetNamed(&object, "missing", ARRAY_INDEX_NONE, &out));
}

TEST_F(UserVariableTest, LocalNamesKeepTheirStoredOrder)
{
    ContainerBuilder c;
    uint32_t code = c.String("qbl_Script_a");
    uint32_t first = c.String("speedUp");
    uint32_t second = c.String("i");
    // The chunk starts after the strings, so its entries can refer to them by the values String
    // returned.
    size_t chunk = c.Size();
    // One script with two local names follows: the script's name, then a number and a name for
    // each local. The numbers 5 and 3 run downwards, so a loader that sorted by them would put "i"
    // first.
    c.U32(1);
    c.U32(2);
    c.U32(code);
    c.U32(5);
    c.U32(first);
    c.U32(3);
    c.U32(second);
    ASSERT_TRUE(Variable_LoadLocalNames(c.Chunk(chunk), 0));
    ASSERT_EQ(g_UserVariables.localNames.size(), 1u);
    EXPECT_EQ(g_UserVariables.localNames[0].names, (std::vector<std::string>{"speedUp", "i"}));
    // For locals the script's name picks the list and the offset from the base picks the entry,
    // here the second.
    EXPECT_STREQ(Variable_NameById("qbl_Script_a", kScopeLocal, kUserVariableBase + 1), "i");
    EXPECT_STREQ(Variable_NameById("other", kScopeLocal, kUserVariableBase + 1), "<unknown variable>");

    // A count that runs past the chunk is refused.
    c.Set(chunk + 4, 1000);
    EXPECT_FALSE(Variable_LoadLocalNames(c.Chunk(chunk), 0));
}

} // namespace
