// What object-model bytecode sees of the runner: an instance's built-in
// variables read and written through an object value of the instance, for-in
// over an instance, and the global "resource" object of a loaded game.

#include "objmodel/JsRunnerObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/Code.h"
#include "core/Crc32.h"
#include "core/GameHeader.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "data/Buffer.h"
#include "data/BufferTable.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsHelperFunctions.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"
#include "runner/BuiltInVariables.h"
#include "runner/GameData.h"
#include "tests/support/PackedGameTest.h"
#include "tests/vm/VMTestSupport.h"
#include "tools/pack/GameData.h"
#include "world/GameSaveRecords.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/SaveStream.h"

namespace
{

using namespace vmtest;

constexpr int32_t kRunnerObjectsFirstId = 100001;
constexpr uint32_t kRunnerObjectsEqual = 3; // the comparison kind of set for ==

// The names a program hands to test_note, in order; undefined as "<undefined>".
std::vector<std::string> s_notedNames;

void F_NoteName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    s_notedNames.push_back(args[0].Kind() == VALUE_KIND_UNDEFINED ? "<undefined>" : TextOf(args[0]));
    result = ScriptValue::Real(0);
}

// Deletes every script object left in the object table and empties the pool;
// instances must be gone first (their rooms own them).
void DeleteRunnerObjectsScriptObjects()
{
    for (int32_t i = 0; i < g_ObjectSlotTable.capacity && g_ObjectSlotTable.items != nullptr; ++i)
        delete g_ObjectSlotTable.items[i];
    ObjectPool_Reset();
}

// Two instances of one object in a run room, made with the object model on
// and the standard built-in variables registered.
class InstanceAccessorsTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        Variable_ResetUserState();
        g_UserVariables.globalSlotCount = 4;
        g_UserVariables.instanceSlotCount = 4;
        Variable_CreateGlobalObject();
        g_Code.maxLocalsCount = 4;
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        g_UserVariables.objectModelActive = true;
        world_.emplace();
        world_->Object(0, "obj_probe");
        first_ = world_->Spawn(kRunnerObjectsFirstId, 0);
        twin_ = world_->Spawn(kRunnerObjectsFirstId + 1, 0);
        s_notedNames.clear();
    }
    void TearDown() override
    {
        world_.reset();
        DeleteRunnerObjectsScriptObjects();
        Variable_BuiltIn_Free();
        Variable_BuiltIn_SetRegistrations(nullptr, 0);
        Variable_FreeGlobalObject();
        Variable_ResetUserState();
        g_Code.maxLocalsCount = 0;
        VMTest::TearDown();
    }
    static UnitValue Run(const Assembler& program, CInstance* self)
    {
        const std::vector<uint8_t> bytes = program.Bytes();
        BytecodeCode code(bytes);
        UnitValue result = UnitValue(ScriptValue::Unset());
        VM_ExecCode(&code.code, self, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        return result;
    }
    // Pushes self as an object value.
    static Assembler& PushThis(Assembler& code) { return code.Call(BuiltInIndex("@@This@@", F_JS_This), 0); }
    // self.<variable> = value, written through self's object value (or, with
    // `classic`, as an instance variable of self).
    static Assembler Write(int32_t variable, double value, bool classic)
    {
        Assembler code;
        code.PushD(value).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
        if (classic) return code.PopV(VM_TYPE_VARIABLE, kTargetSelf, variable);
        return PushThis(code).PopV(VM_TYPE_VARIABLE, -9, variable);
    }
    static Assembler Read(int32_t variable, bool classic)
    {
        Assembler code;
        if (classic) return code.PushV(kTargetSelf, variable);
        return PushThis(code).PushV(-9, variable);
    }
    // The names for-in over self yields, in order.
    std::vector<std::string> ForInNames(CInstance* self)
    {
        const int32_t next = BuiltInIndex("@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext);
        const int32_t note = BuiltInIndex("test_note", F_NoteName);
        Assembler code;
        PushThis(code).Call(BuiltInIndex("@@ForInIterator@@", F_JS_ForInIterator), 1);
        code.Label("next").Dup(VM_TYPE_VARIABLE).Call(next, 1).Dup(VM_TYPE_VARIABLE);
        code.Call(BuiltInIndex("@@typeof@@", F_JS_TypeOf), 1).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
        code.Set(kRunnerObjectsEqual, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Bt("done");
        code.Call(note, 1).Popz(VM_TYPE_VARIABLE).B("next");
        code.Label("done").Popz(VM_TYPE_VARIABLE);
        code.Call(BuiltInIndex("@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete), 1)
            .Popz(VM_TYPE_VARIABLE);
        g_Code.strings = {"", "undefined"};
        s_notedNames.clear();
        Run(code, self);
        return s_notedNames;
    }

    // The room's save record.
    static std::vector<uint8_t> SaveRoom(const CRoom& room)
    {
        const int32_t index = CreateBuffer(1024, eBuffer_Grow, 1);
        {
            SaveWriter out(GetIBuffer(index));
            Room_Serialise(out, room);
        }
        const IBuffer* buffer = GetIBuffer(index);
        std::vector<uint8_t> bytes(buffer->GetData(), buffer->GetData() + buffer->GetPosition());
        DeleteBuffer(index);
        return bytes;
    }
    // A detached room read from a save record.
    static CRoom* LoadRoom(const std::vector<uint8_t>& bytes)
    {
        const int32_t index = CreateBuffer(static_cast<int32_t>(bytes.size()), eBuffer_Grow, 1);
        std::memcpy(GetIBuffer(index)->GetData(), bytes.data(), bytes.size());
        CRoom* room = nullptr;
        {
            SaveReader in(GetIBuffer(index));
            room = Room_Deserialise(in);
        }
        DeleteBuffer(index);
        return room;
    }

    std::optional<codetest::World> world_;
    CInstance* first_ = nullptr;
    CInstance* twin_ = nullptr;
};

// A write through the object value reaches the instance's own variable, with
// the conversion the instance-variable write makes (the twin gets the same
// value the classic way), and reads back as that read does.
TEST_F(InstanceAccessorsTest, BuiltInVariablesAreReadAndWrittenThroughAnObjectValue)
{
    struct Case
    {
        const char* name;
        double written;
        bool readOnly;
    };
    const Case cases[] = {
        {"x", 12.5, false},
        {"y", -3.25, false},
        {"depth", 7, false},
        {"direction", 450, false},
        {"speed", 4, false},
        {"hspeed", -3, false},
        {"image_alpha", 0.25, false},
        {"image_xscale", 2, false},
        {"visible", -1, false},
        {"solid", 0.4, false},
        {"alarm", 5.6, false},
        {"friction", 0.5, false},
        {"image_index", 2, false},
        {"persistent", 1, false},
        {"gravity", 0.75, false},
        {"timeline_speed", 2, false},
        {"id", 5, true},
        {"object_index", 3, true},
        {"bbox_left", 40, true},
        {"path_index", 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t variable = Variable_BuiltIn_Find(c.name);
        ASSERT_GE(variable, 0);
        // A read-only variable takes no write through the object value, and
        // none is reported; the classic write would report one.
        Run(Write(variable, c.written, false), first_);
        if (!c.readOnly) Run(Write(variable, c.written, true), twin_);
        ASSERT_STREQ(Error_LastText(), "");
        const UnitValue throughObject = Run(Read(variable, false), first_);
        const UnitValue ofTwin = Run(Read(variable, true), twin_);
        ASSERT_EQ(throughObject.Kind(), VALUE_KIND_REAL);
        if (!c.readOnly)
        {
            EXPECT_EQ(throughObject.real, ofTwin.real);
        }
        UnitValue ofFirst;
        Variable_GetValue(first_, variable, ARRAY_INDEX_NONE, &ofFirst);
        EXPECT_EQ(ofFirst.real, throughObject.real);
    }
    EXPECT_EQ(first_->x, 12.5f);
    EXPECT_EQ(first_->y, -3.25f);
    EXPECT_EQ(first_->depth, 7.0f);
    EXPECT_EQ(first_->direction, twin_->direction);
    EXPECT_EQ(first_->id, kRunnerObjectsFirstId); // read-only: the write changed nothing
    EXPECT_EQ(first_->object_index, 0);
}

// for-in over an instance names the built-in variables it shows, each once,
// in the order of its property table: bucket by bucket (the name's CRC-32
// register, low six bits), the latest added first within a bucket. With the
// object model off an instance has no properties at all.
TEST_F(InstanceAccessorsTest, ForInOverAnInstanceNamesItsBuiltInVariables)
{
    struct Shown
    {
        std::string name;
        uint32_t bucket;
        int added;
    };
    std::vector<Shown> shown;
    for (int i = 0; i < g_BuiltInVariableCount; ++i)
    {
        const char* name = g_BuiltInVariables[i].name;
        if (IsBuiltinVariableName(name)) continue;
        shown.push_back(
            {name, CRC32_Buffer(reinterpret_cast<const uint8_t*>(name), std::strlen(name)) & 63u, i});
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b)
                     { return a.bucket != b.bucket ? a.bucket < b.bucket : a.added > b.added; });
    std::vector<std::string> expected;
    for (const Shown& s : shown)
        expected.push_back(s.name);
    ASSERT_GT(expected.size(), 50u);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "x"), expected.end());
    EXPECT_EQ(std::find(expected.begin(), expected.end(), "room"), expected.end()); // the namespace shows it

    EXPECT_EQ(ForInNames(first_), expected);
    EXPECT_STREQ(Error_LastText(), "");

    g_UserVariables.objectModelActive = false;
    CInstance* plain = world_->Spawn(kRunnerObjectsFirstId + 2, 0);
    g_UserVariables.objectModelActive = true;
    EXPECT_EQ(ForInNames(plain), std::vector<std::string>{});
}

// An object made with an instance as its prototype inherits the instance's
// accessors; they act on that instance, never on the object, which is no
// instance record. A read-only variable takes no write either way.
TEST_F(InstanceAccessorsTest, InheritedAccessorsActOnTheInstance)
{
    first_->x = 30;
    UnitValue heir;
    JS_NewObject(heir);
    JS_SetPrototype(heir.obj, first_);
    s_held = {UnitValue(heir)};
    const int32_t x = Variable_BuiltIn_Find("x");
    Assembler read;
    PushHeld(read, 0).PushV(-9, x);
    EXPECT_EQ(Run(read, twin_).real, 30.0);
    Assembler write;
    PushHeld(write.PushD(8).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE), 0).PopV(VM_TYPE_VARIABLE, -9, x);
    Run(write, twin_);
    EXPECT_EQ(first_->x, 8.0f);
    EXPECT_EQ(twin_->x, 0.0f);
}

// A user variable of an instance is written through an object value of the
// instance as the classic write writes it, whether it held a value or not,
// and for-in lists the instance's variables that hold one, however written,
// before its built-in variables. A name that is no variable of the instance
// is still refused: an instance takes no new properties.
TEST_F(InstanceAccessorsTest, UserVariablesAreWrittenThroughAnObjectValueAndListed)
{
    // From format 15 on an instance variable is named by its slot.
    const int savedVersion = g_BytecodeVersion;
    g_BytecodeVersion = 15;
    const char* const names[] = {"score", "lives", "shield", "fuel"};
    Variable_SizeNameTables(0, 4);
    for (int slot = 0; slot < 4; ++slot)
        Variable_RegisterName(names[slot], kScopeInstance, slot);
    struct Case
    {
        int slot;
        std::optional<double> before; // written the classic way first
        double written;
    };
    const Case cases[] = {{0, std::nullopt, 5}, {1, 3, 2}, {3, 40, 12.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(names[c.slot]);
        const int32_t variable = kUserVariableBase + c.slot;
        if (c.before) Run(Write(variable, *c.before, true), first_);
        Run(Write(variable, c.written, false), first_);
        EXPECT_EQ(Run(Read(variable, true), first_).real, c.written);
        EXPECT_EQ(Run(Read(variable, false), first_).real, c.written);
    }
    const std::vector<std::string> listed = ForInNames(first_);
    ASSERT_GE(listed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 3),
              (std::vector<std::string>{"score", "lives", "fuel"}));

    Run(Write(kUserVariableBase + 1, 9, true), twin_);
    EXPECT_EQ(ForInNames(twin_).front(), "lives");

    JS_Put(first_, ScriptValue::Real(1), "bonus", false);
    UnitValue bonus;
    JS_Get(first_, &bonus, "bonus");
    EXPECT_TRUE(JS_IsAbsent(bonus));
    EXPECT_EQ(first_->properties->FindByName("bonus"), nullptr);
    EXPECT_STREQ(Error_LastText(), "");
    g_BytecodeVersion = savedVersion;
}

// A saved room holds an instance's data, not its accessors: they are the
// runner's routines, and the loaded instance gets them again as a new one does.
TEST_F(InstanceAccessorsTest, ASavedAndLoadedInstanceKeepsItsAccessorsAndSavesNoneOfThem)
{
    Run(Write(Variable_BuiltIn_Find("x"), 12.5, false), first_);
    const std::vector<std::string> twinNames = ForInNames(twin_);
    const std::vector<uint8_t> saved = SaveRoom(world_->room);
    const std::string savedText(saved.begin(), saved.end());
    EXPECT_EQ(savedText.find("image_alpha"), std::string::npos) << "an accessor was saved";

    CRoom* loaded = LoadRoom(saved);
    ASSERT_NE(loaded, nullptr);
    CInstance* first = loaded->active.head;
    ASSERT_NE(first, nullptr);
    CInstance* twin = first->next;
    if (first->id != kRunnerObjectsFirstId) std::swap(first, twin);
    ASSERT_NE(twin, nullptr);
    UnitValue x;
    JS_Get(first, &x, "x");
    EXPECT_EQ(x.Kind(), VALUE_KIND_REAL);
    EXPECT_EQ(x.real, 12.5);
    EXPECT_EQ(ForInNames(twin), twinNames);
    EXPECT_EQ(SaveRoom(*loaded), saved);
    Room_DiscardDetached(loaded);
}

// A game whose header switches the object model on, with resources of most
// kinds, some sharing a name.
class ResourceObjectTest : public packedtest::PackedGameTest
{
  protected:
    void TearDown() override
    {
        g_JSWellKnown = JsWellKnownObjects{};
        Function_Free();
        PackedGameTest::TearDown();
        DeleteRunnerObjectsScriptObjects();
    }
    static pack::Game ResourceGame(uint32_t infoFlags)
    {
        pack::Game game;
        game.header.infoFlags = infoFlags;
        game.objects = {pack::Object{.name = "obj_ship"}, std::nullopt, pack::Object{.name = "obj_rock"}};
        game.sprites = {pack::Sprite{.name = "spr_ship"}, pack::Sprite{.name = "spr_rock"},
                        pack::Sprite{.name = "spr_star"}};
        game.paths = {pack::Path{.name = "path_orbit", .points = {{0, 0, 100}, {10, 0, 100}}}};
        game.timelines = {pack::TimeLine{.name = "tl_intro"}, pack::TimeLine{.name = "tl_outro"}};
        game.scripts = {pack::Script{"scr_launch", -1}, pack::Script{"obj_rock", -1}};
        game.rooms = {pack::Room{.name = "rm_title"}, pack::Room{.name = "rm_flight"}};
        return game;
    }
    // global["resource"][<name>] read by bytecode.
    static UnitValue ResourceIndex(const std::string& name)
    {
        g_Code.strings = {"", "resource", name.c_str()};
        Assembler code;
        code.PushS(2).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
        code.Call(BuiltInIndex("@@GlobalScope@@", F_JS_GlobalScope), 0);
        code.PushV(-10, kUserVariableBase).PushV(-10, kUserVariableBase);
        return RunCode(code);
    }
};

TEST_F(ResourceObjectTest, ResourceNamesGiveTheirIndices)
{
    std::vector<uint8_t> bytes = pack::PackGame(ResourceGame(kInfoScriptObjectModel));
    ASSERT_TRUE(Code_Load(bytes.data(), bytes.size()));
    ASSERT_TRUE(LoadChunks(bytes.data(), bytes.size()));
    ASSERT_TRUE(g_UserVariables.objectModelActive);
    const struct
    {
        const char* name;
        double index;
    } cases[] = {
        {"obj_ship", 0},   {"spr_ship", 0}, {"spr_star", 2},  {"path_orbit", 0}, {"tl_outro", 1},
        {"scr_launch", 0}, {"rm_title", 0}, {"rm_flight", 1}, {"obj_rock", 1}, // the script of that name
                                                                               // comes after the objects and
                                                                               // replaces object 2
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UnitValue index = ResourceIndex(c.name);

        ASSERT_EQ(index.Kind(), VALUE_KIND_REAL);
        EXPECT_EQ(index.real, c.index);
    }
    // A name no resource bears reads as undefined; so does the empty object slot.
    EXPECT_EQ(ResourceIndex("spr_missing").Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(ResourceIndex("<undefined>").Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_STREQ(Error_LastText(), "");
    // The object is an enumerable property of the global object.
    const ScriptValue* resource = JS_FindOwnValue(g_GlobalObject, "resource");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(resource->flags, VALUE_FLAG_ENUMERABLE);
}

// Without the object model there is no resource object.
TEST_F(ResourceObjectTest, AGameWithoutTheObjectModelHasNone)
{
    std::vector<uint8_t> bytes = pack::PackGame(ResourceGame(0));
    ASSERT_TRUE(Code_Load(bytes.data(), bytes.size()));
    ASSERT_TRUE(LoadChunks(bytes.data(), bytes.size()));
    EXPECT_EQ(JS_FindOwnValue(g_GlobalObject, "resource"), nullptr);
}

} // namespace
