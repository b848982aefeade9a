/*
 * Checks the object list: reading records from a packed container, resolving parents and events,
 * and adding, deleting and freeing records while instances still refer to them. The loading tests
 * pack objects into a container in memory and pass its OBJT chunk to Object_Load, which lets them
 * cut or overwrite bytes between loads. The others make objects through the fixture and work on
 * them directly or through the script built-ins. The format version is global state that a load
 * sets and the teardown clears.
 */
#include <gtest/gtest.h>

#include "core/GameHeader.h"
#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "tools/pack/ContainerWriter.h"
#include "tools/pack/GameData.h"
#include "world/ObjectFunctions.h"
#include "world/RoomChange.h"

namespace
{

using worldtest::WorldTest;

class ObjectTest : public WorldTest
{
  protected:
    // The tests load at different format versions, so the global is reset here; otherwise the next
    // test would start with the version of the last one.
    void TearDown() override
    {
        g_GameHeader.formatVersion = 0;
        WorldTest::TearDown();
    }
    // Packs the objects at a format version and reads their OBJT chunk.
    bool Load(const std::vector<std::optional<pack::Object>>& objects, int version = 15)
    {
        pack::Game game;
        game.header.formatVersion = static_cast<uint8_t>(version);
        game.objects = objects;
        bytes = pack::PackGame(game);
        // Object_Load is given just the OBJT chunk, not the container's header, so the version it
        // reads by has to be set here to match the packed one.
        g_GameHeader.formatVersion = version;
        return LoadBytes();
    }
    // Reads `bytes` as they stand, so a test can alter them after Load and try again. The OBJT
    // chunk must still be findable in them.
    bool LoadBytes()
    {
        std::optional<pack::ChunkSpan> span = pack::FindChunk(bytes, "OBJT");
        std::optional<ChunkData> data = ChunkData_Make(bytes.data(), bytes.size(), span->offset, span->size);
        return Object_Load(*data);
    }
    // The default parent of -100 names no object, and loading keeps the number as it is instead of
    // turning it into -1.
    static pack::Object Named(const char* name, int parent = -100)
    {
        pack::Object object;
        object.name = name;
        object.parent = parent;
        return object;
    }
    std::vector<uint8_t> bytes;
};

TEST_F(ObjectTest, ReadsRecordsWithPhysicsPointsAndEvents)
{
    // The parent, index 2, comes later in the list than this object. Its record does not exist yet
    // when this one is read, so parentRecord can be right only if links are resolved after the
    // records.
    pack::Object lander = Named("oLander", 2);
    lander.sprite = static_cast<int32_t>(0x80000005u); // bit 31 alone is dropped
    lander.solid = true;
    lander.visible = false;
    lander.persistent = true;
    lander.depth = -20;
    lander.mask = 7;
    lander.physicsOn = true;
    lander.shape = 2;
    lander.density = 2.5f;
    lander.friction = 0.75f;
    lander.kinematic = true;
    lander.points = {{1, 2}, {3, 4}};
    lander.events[EVENT_STEP] = {{0, 11}, {2, 12}};
    lander.events[EVENT_COLLISION] = {{2, 13}};
    pack::Object base = Named("oBase");
    // -1 has bit 31 set too, and dropping the bit would give 0x7FFFFFFF. It must come through
    // whole, unlike 0x80000005, which becomes 5.
    base.sprite = -1;
    ASSERT_TRUE(Load({lander, std::nullopt, base}));

    // The empty slot counts, so oBase keeps index 2 and parent numbers stay valid.
    EXPECT_EQ(g_ObjectCount, 3);
    EXPECT_FALSE(Object_Exists(1));
    const CObjectQB* o = Object_FindByIndex(0);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->name, "oLander");
    EXPECT_EQ(o->sprite, 5);
    EXPECT_EQ(o->flags, OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT);
    EXPECT_EQ(o->depth, -20);
    EXPECT_EQ(o->mask, 7);
    EXPECT_EQ(o->parent, 2);
    EXPECT_EQ(o->parentRecord, Object_FindByIndex(2));
    EXPECT_TRUE(o->physicsOn);
    EXPECT_EQ(o->shape, 2);
    EXPECT_FLOAT_EQ(o->density, 2.5f);
    EXPECT_FLOAT_EQ(o->friction, 0.75f);
    EXPECT_TRUE(o->kinematic);
    EXPECT_EQ(o->points, (std::vector<float>{1, 2, 3, 4}));
    // Events are looked up by subtype, not by position: subtype 2 is the second entry, with code
    // 12, and the unused subtype 1 gives null.
    ASSERT_NE(o->GetEvent(EVENT_STEP, 2), nullptr);
    EXPECT_EQ(o->GetEvent(EVENT_STEP, 2)->code->index, 12);
    EXPECT_EQ(o->GetEvent(EVENT_STEP, 1), nullptr);
    EXPECT_EQ(o->GetEvent(EVENT_COLLISION, 2)->code->index, 13);
    EXPECT_EQ(Object_FindByIndex(2)->sprite, -1);
    EXPECT_EQ(Object_FindByIndex(2)->flags, OBJECT_FLAG_VISIBLE); // visible word first, then solid
    EXPECT_EQ(Object_FindByIndex(2)->parent, -100);
    EXPECT_EQ(Object_Find("oBase"), 2);
    // A name that is merely the beginning of another must not match.
    EXPECT_EQ(Object_Find("oBas"), -1);
    EXPECT_STREQ(Object_Name(1), "<undefined>");
}

TEST_F(ObjectTest, OlderFormatsLeavePhysicsOffAndDefaultFriction)
{
    pack::Object old = Named("oOld");
    old.physicsOn = true;
    old.points = {{1, 1}};
    old.friction = 0.9f;
    // At version 5 the physics values set above do not reach the record. At version 8 physics is
    // on, but friction still takes its default of 0.2 instead of the 0.9 given; the version 15
    // test before this one reads friction from the data.
    ASSERT_TRUE(Load({old}, 5));
    EXPECT_FALSE(Object_FindByIndex(0)->physicsOn);
    EXPECT_EQ(Object_FindByIndex(0)->pointCount, 0);
    Object_Free();
    ASSERT_TRUE(Load({old}, 8));
    EXPECT_TRUE(Object_FindByIndex(0)->physicsOn);
    EXPECT_FLOAT_EQ(Object_FindByIndex(0)->friction, 0.2f);
    EXPECT_TRUE(Object_FindByIndex(0)->awake);
}

TEST_F(ObjectTest, EveryTruncationOfTheContainerIsRefused)
{
    pack::Object object = Named("oThing", 1);
    object.points = {{1, 2}};
    object.events[EVENT_ALARM] = {{3, 4}};
    ASSERT_TRUE(Load({object, Named("oOther")}));
    const std::vector<uint8_t> whole = bytes;
    const size_t chunkEnd = pack::FindChunk(whole, "OBJT")->offset + pack::FindChunk(whole, "OBJT")->size;
    const size_t chunkStart = pack::FindChunk(whole, "OBJT")->offset;
    // The records and texts lie after the chunk's offset table; cutting the
    // container anywhere before its end must answer false, never read past it.
    for (size_t cut = chunkStart + 4; cut < whole.size(); cut += 3)
    {
        Object_Free();
        bytes.assign(whole.begin(), whole.begin() + static_cast<long>(cut));
        // The chunk's size shrinks with the buffer, so ChunkData_Make accepts the span and the
        // refusal has to come from Object_Load itself.
        std::optional<ChunkData> data =
            ChunkData_Make(bytes.data(), bytes.size(), chunkStart, std::min(cut, chunkEnd) - chunkStart);
        ASSERT_TRUE(data.has_value());
        const bool loaded = Object_Load(*data);
        // From chunkEnd on, the chunk is complete and just what follows it is cut, so the result
        // is left open.
        if (cut < chunkEnd)
        {
            EXPECT_FALSE(loaded) << cut;
        }
    }
}

TEST_F(ObjectTest, CorruptCountsAndNumbersAreRefused)
{
    pack::Object object = Named("oThing");
    object.events[EVENT_STEP] = {{0, 1}};
    ASSERT_TRUE(Load({object}));
    const size_t chunk = pack::FindChunk(bytes, "OBJT")->offset;
    const std::vector<uint8_t> whole = bytes;
    // With 4 bytes for each offset this count needs 2^32 bytes, which wraps to 0 in 32-bit
    // arithmetic; a size check done that way would let it pass.
    pack::PutU32At(bytes, chunk, 0x40000000u); // object count far beyond the chunk
    Object_Free();
    EXPECT_FALSE(LoadBytes());
    bytes = whole;
    // The table after the count holds positions from the start of the container, so the entry
    // indexes `bytes` directly.
    const uint32_t record = pack::GetU32At(bytes, chunk + 4);
    // The point count is word 16 of the record, at byte 64. Read as signed, 0xFFFFFFF0 is -16,
    // which a test against an upper limit alone would accept.
    pack::PutU32At(bytes, record + 16 * 4, 0xFFFFFFF0u); // negative point count
    Object_Free();
    EXPECT_FALSE(LoadBytes());
}

TEST_F(ObjectTest, ParentCyclesFromTheContainerAreCutAndWalksEnd)
{
    // The parents form the loop a, b, c and back to a, while d names an index far outside the
    // list.
    ASSERT_TRUE(Load({Named("a", 1), Named("b", 2), Named("c", 0), Named("d", 150000)}));
    int linked = 0;
    for (int i = 0; i < 3; ++i)
        linked += Object_FindByIndex(i)->parentRecord != nullptr ? 1 : 0;
    EXPECT_EQ(linked, 2); // one link of the loop is cut
    EXPECT_EQ(Object_FindByIndex(0)->parent, -1);
    EXPECT_EQ(Object_FindByIndex(3)->parentRecord, nullptr); // outside the index range
    EXPECT_FALSE(Object_FindByIndex(0)->IsDescendantOf(0));
    EXPECT_EQ(FindEventRecursive(0, EVENT_STEP, 0, nullptr), nullptr);
    // A loop made behind the checks still ends every walk.
    Object_FindByIndex(0)->SetParent(1);
    EXPECT_FALSE(Object_FindByIndex(2)->HasEventRecursive(EVENT_STEP, 0));
    EXPECT_EQ(FindEventRecursive(2, EVENT_COLLISION, 1, nullptr), nullptr);
}

TEST_F(ObjectTest, AddAndDeleteKeepIndicesAndForgetTheRecord)
{
    ASSERT_TRUE(Load({Named("a"), Named("b", 0)}));
    EXPECT_EQ(Object_Add(), 2);
    EXPECT_STREQ(Object_Name(2), "__newobject2");
    EXPECT_EQ(Object_Add(), 3);
    CInstance* ofParent = Create(0);
    CInstance* ofChild = Create(1);
    // Deleting the parent must clear the pointers to its record, both in its instance and in the
    // child object b.
    EXPECT_EQ(CallBuiltIn(F_ObjectDelete, {0}).real, 1);
    EXPECT_EQ(CallBuiltIn(F_ObjectExists, {0}).real, 0);
    EXPECT_EQ(ofParent->object, nullptr);
    EXPECT_EQ(Object_FindByIndex(1)->parentRecord, nullptr);
    // The emptied slot 0 is not reused: a new object goes to the end, so an old index never comes
    // to mean another object.
    EXPECT_EQ(Object_Add(), 4);
    EXPECT_EQ(CallBuiltIn(F_ObjectDelete, {0}).real, 0);
    EXPECT_NE(std::string(Error_LastText()).find("Trying to delete non-existing object."), std::string::npos);
    room->DeleteInstance(ofParent); // the instances still leave their lists safely
    room->DeleteInstance(ofChild);
    EXPECT_EQ(Object_FindByIndex(1)->instances.count, 0);
}

TEST_F(ObjectTest, RecordsThatGoAreForgottenByEveryInstanceThatHoldsThem)
{
    MakeObject(0);
    MakeObject(1);
    // Instances of both objects held outside the objects' own lists.
    auto loose = [](int id, int object) { return new CInstance(0, 0, id, object, false); };
    std::vector<CInstance*> held[2];
    for (int object : {0, 1})
    {
        CInstance* activating = loose(100100 + object, object);
        g_ActivationList.AddUnique(activating);
        CInstance* changing = loose(100110 + object, object);
        // An instance changing its object holds two record pointers, and both have to be cleared.
        changing->previousObject = Object_FindByIndex(object);
        g_ObjectChangeList.AddUnique(changing);
        CInstance* carried = loose(100120 + object, object);
        g_PersistentCarry.push_back(carried);
        CInstance* hashed = loose(100130 + object, object); // known by its id only
        InstanceHash_Insert(hashed->id, hashed);
        held[object] = {activating, changing, carried, hashed};
    }
    auto* kept = new CRoom; // a persistent room set aside for the next visit
    // The null entry stands for a room without a saved state, which the search has to pass over.
    g_RunRooms = {nullptr, kept};
    for (int object : {0, 1})
    {
        CInstance* asleep = loose(100140 + object, object);
        InstanceList_Append(kept->deactivated, asleep);
        held[object].push_back(asleep);
    }
    auto forgotten = [](const std::vector<CInstance*>& instances)
    {
        for (const CInstance* instance : instances)
            if (instance->object != nullptr || instance->previousObject != nullptr) return false;
        return true;
    };

    Object_Delete(0);
    EXPECT_TRUE(forgotten(held[0]));
    // Deleting object 0 must leave instances of other objects alone; those of object 1 are cleared
    // by Object_Free below.
    EXPECT_EQ(held[1][0]->object, Object_FindByIndex(1));
    Object_Free();
    EXPECT_TRUE(forgotten(held[1]));

    // Leaving now reaches no freed record.
    g_RunRooms.clear();
    delete kept;
    PersistentCarry_Clear();
    // Index 2 was in the persistent carry and index 4 in the kept room, both disposed of above;
    // the remaining three are deleted here.
    for (int object : {0, 1})
        for (size_t i : {0, 1, 3})
            delete held[object][i];
}

TEST_F(ObjectTest, SetParentRefusesCyclesAndMissingParents)
{
    MakeObject(0);
    MakeObject(1, 0);
    MakeObject(2);
    auto setParent = [](int object, int parent) { CallBuiltIn(F_ObjectSetParent, {object, parent}); };
    auto isAncestor = [](int object, int parent) {
        return CallBuiltIn(F_ObjectIsAncestor, {object, parent}).real;
    };
    // Object 1 already has 0 as its parent, so this would close a loop. A refused change leaves
    // the old parent in place.
    setParent(0, 1);
    EXPECT_NE(std::string(Error_LastText()).find("Creating a cycle in the parent relation."),
              std::string::npos);
    EXPECT_EQ(Object_FindByIndex(0)->parent, -1);
    setParent(2, 9);
    EXPECT_NE(std::string(Error_LastText()).find("Setting a non-existing parent."), std::string::npos);
    EXPECT_EQ(Object_FindByIndex(2)->parent, -1);
    // Object 1 now reaches 2 through 0, which shows that the ancestor test follows more than one
    // link. An object is not its own ancestor.
    setParent(0, 2);
    EXPECT_EQ(isAncestor(1, 2), 1);
    EXPECT_EQ(isAncestor(1, 1), 0);
    // A negative parent removes the link without needing an existing object, and object 1 loses
    // its ancestor 2 with it.
    setParent(0, -5);
    EXPECT_EQ(Object_FindByIndex(0)->parentRecord, nullptr);
    EXPECT_EQ(isAncestor(1, 2), 0);
}

TEST_F(ObjectTest, GettersAndSettersOnRecordsAndMissingOnes)
{
    ASSERT_TRUE(Load({Named("a")}));
    struct Case
    {
        BuiltInRoutine get;
        BuiltInRoutine set;
        double value, expected, missing;
    } cases[] = {
        {F_ObjectGetSprite, F_ObjectSetSprite, 4, 4, -1},
        {F_ObjectGetSolid, F_ObjectSetSolid, 1, 1, 0},
        {F_ObjectGetVisible, F_ObjectSetVisible, 0, 0, 0},
        {F_ObjectGetDepth, F_ObjectSetDepth, -7, -7, -1},
        {F_ObjectGetPersistent, F_ObjectSetPersistent, 1, 1, 0},
        {F_ObjectGetMask, F_ObjectSetMask, 3, 3, -1},
    };
    for (const Case& c : cases)
    {
        CallBuiltIn(c.set, {0, c.value});
        EXPECT_EQ(CallBuiltIn(c.get, {0}).real, c.expected);
        // Setting a property of a missing object must not create it: the read that follows still
        // gives the missing answer, -1 for numbers and 0 for flags.
        CallBuiltIn(c.set, {5, c.value});
        EXPECT_EQ(CallBuiltIn(c.get, {5}).real, c.missing);
    }
    EXPECT_EQ(CallBuiltIn(F_ObjectGetParent, {0}).real, -100);
    EXPECT_STREQ(CallBuiltIn(F_ObjectName, {0}).GetText(), "a");
}

TEST_F(ObjectTest, TheFirstLiveInstanceIsItsOwnOrItsChildrensFirstNeitherDestroyedNorDeactivated)
{
    MakeObject(1);
    MakeObject(2, 1);
    MakeObject(3);
    Create(1)->marked = true;
    Create(1)->deactivated = true;
    // The child's instance is created before the last one of object 1. Object 1 answers with the
    // child's, so the order of creation counts, not whether an instance is its own.
    CInstance* const child = Create(2);
    Create(1);
    Create(3)->deactivated = true;
    EXPECT_EQ(Object_FirstLiveInstance(1), child);
    EXPECT_EQ(Object_FirstLiveInstance(2), child);
    EXPECT_EQ(Object_FirstLiveInstance(3), nullptr); // none live
    EXPECT_EQ(Object_FirstLiveInstance(4), nullptr); // no such object
    EXPECT_EQ(Object_FirstLiveInstance(-1), nullptr);
}

} // namespace
