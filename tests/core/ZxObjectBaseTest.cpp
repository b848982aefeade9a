#include "core/ZxObjectBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "core/UserVariable.h"
#include "core/VariableList.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

class ZxObjectBaseTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ObjectPool_Reset();
        Variable_ResetUserState();
    }
    void TearDown() override
    {
        for (ZxObjectBase* object : live_)
            ObjectPool_Release(object);
        g_GlobalObject = nullptr;
        ObjectPool_Reset();
        Variable_ResetUserState();
    }
    ZxObjectBase* Alloc(int n, uint32_t kind = VALUE_KIND_UNSET)
    {
        live_.push_back(ObjectPool_Alloc(n, kind));
        return live_.back();
    }
    void Release(ZxObjectBase* object)
    {
        std::erase(live_, object);
        ObjectPool_Release(object);
    }
    std::vector<ZxObjectBase*> live_;
};

// The first `count` slots of `object` hold nothing: unset, flags and payload 0.
void ExpectClearSlots(const ZxObjectBase* object, int count)
{
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(object->slots[i].kind, VALUE_KIND_UNSET);
        EXPECT_EQ(object->slots[i].flags, 0u);
        EXPECT_EQ(object->slots[i].v64, 0);
    }
}

TEST_F(ZxObjectBaseTest, NewObjectHasUnsetSlotsAnEmptyListAndATableEntry)
{
    ZxObjectBase* object = Alloc(3);
    EXPECT_EQ(object->slotCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(object->slots[i].kind, VALUE_KIND_UNSET);
    EXPECT_EQ(object->properties->count, 0);
    EXPECT_EQ(object->objectId, 0);
    EXPECT_EQ(g_ObjectSlotTable.items[0], object);
    EXPECT_EQ(g_ObjectSlotTable.count, 1);
}

TEST_F(ZxObjectBaseTest, ReleasedPlainObjectIsReusedWithItsTableIndex)
{
    Alloc(1);
    ZxObjectBase* object = Alloc(2);
    object->slots[0] = ScriptValue::String("held");
    object->FindOrAddProperty("extra")->SetReal(5.0);
    object->modelMarks = 1;
    const int32_t id = object->objectId;
    Release(object);
    EXPECT_EQ(object->objectId, -1);
    EXPECT_EQ(object->modelMarks, 0) << "a reused object has no marks yet";
    EXPECT_EQ(g_ObjectSlotTable.items[id], nullptr);
    EXPECT_FALSE(object->slots[0].NeedsRelease());
    EXPECT_EQ(object->properties->count, 0);

    ZxObjectBase* again = Alloc(4, VALUE_KIND_REAL);
    EXPECT_EQ(again, object);
    EXPECT_EQ(again->objectId, id);
    EXPECT_EQ(again->slotCount, 4);
    EXPECT_EQ(again->slotCapacity, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(again->slots[i].Kind(), VALUE_KIND_REAL);
        EXPECT_EQ(again->slots[i].real, 0.0);
    }
}

// What a released object held, one slot of each kind that needs releasing
// and some that do not, given back exactly once (the sanitizers see a
// second release), with the text and array also held outside.
class HeldSlots
{
  public:
    struct OwnedMark : ScriptOwnedObject
    {
        explicit OwnedMark(int& deletions) : deletions_(deletions) {}
        ~OwnedMark() override { ++deletions_; }
        int& deletions_;
    };
    static constexpr int kCount = 7;

    HeldSlots()
    {
        array_.MakeRealArray({1, 2});
        marked_.kind |= 1u << 31; // a nested entry's mark
    }
    ~HeldSlots()
    {
        text_.Free();
        array_.Free();
        marked_.Free();
    }
    HeldSlots(const HeldSlots&) = delete;
    HeldSlots& operator=(const HeldSlots&) = delete;

    // Fills the first `count` slots of the object, cycling through the kinds.
    void Fill(ZxObjectBase* object, int count)
    {
        for (int i = 0; i < count; ++i)
            object->slots[i] = ValueOfKind(i % kCount);
    }
    // Whether every fill's references have gone back.
    void ExpectAllGivenBack() const
    {
        EXPECT_EQ(text_.str->refCount, 1);
        EXPECT_EQ(array_.arr->refCount, 1);
        EXPECT_EQ(marked_.str->refCount, 1);
        EXPECT_EQ(deletions_, owned_);
    }

  private:
    ScriptValue ValueOfKind(int which)
    {
        switch (which)
        {
        case 0:
            return text_;
        case 1:
            return array_;
        case 2:
            ++owned_;
            return ScriptValue::OwnedPointer(new OwnedMark(deletions_));
        case 3:
            return ScriptValue::Pointer(&deletions_);
        case 4:
        {
            ScriptValue flagged = ScriptValue::Bool(true);
            flagged.flags = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_WRITABLE;
            return flagged;
        }
        case 5:
            return ScriptValue::Real(2.5);
        default:
            return marked_;
        }
    }

    ScriptValue text_ = ScriptValue::String("shared");
    ScriptValue array_;
    ScriptValue marked_ = ScriptValue::String("marked");
    int deletions_ = 0;
    int owned_ = 0;
};

TEST_F(ZxObjectBaseTest, ReleaseGivesBackWhatEverySlotOfTheCapacityHolds)
{
    // Slots past the count in use are released too.
    HeldSlots held;
    ZxObjectBase* object = Alloc(HeldSlots::kCount);
    held.Fill(object, HeldSlots::kCount);
    object->slotCount = 2;
    Release(object);
    held.ExpectAllGivenBack();
    for (int i = 0; i < object->slotCapacity; ++i)
        EXPECT_FALSE(object->slots[i].NeedsRelease()) << i;
}

// A released block of plain values with one slot that holds something, at
// the start, inside or at the end of the block, or with a named property
// besides: what is held goes back once, and the object taken again shows
// unset slots whatever they held.
TEST_F(ZxObjectBaseTest, ReleaseFindsWhatIsHeldAnywhereAmongPlainSlots)
{
    constexpr int kSlots = 14;
    struct Case
    {
        const char* name;
        int textAt;        // the slot holding a shared text; -1 for none
        bool withProperty; // a named property holding the text too
    };
    const Case cases[] = {
        {"first slot", 0, false}, {"inside the first four", 3, false}, {"after four plain slots", 4, false},
        {"last four", 12, false}, {"last slot", kSlots - 1, false},    {"a property only", -1, true},
        {"both", 9, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectPool_Reset();
        ScriptValue text = ScriptValue::String("held");
        ZxObjectBase* object = Alloc(kSlots);
        for (int i = 0; i < kSlots; ++i)
            object->slots[i] = i == c.textAt ? text : ScriptValue::Real(i + 0.5);
        if (c.withProperty) *object->FindOrAddProperty("extra") = text;
        ASSERT_GT(text.str->refCount, 1);
        Release(object);
        EXPECT_EQ(text.str->refCount, 1);
        EXPECT_EQ(object->properties->count, 0);

        ZxObjectBase* again = Alloc(kSlots);
        ASSERT_EQ(again, object);
        ExpectClearSlots(again, kSlots);
        Release(again);
        text.Free();
    }
}

// A pooled object taken again shows what a new object of its capacity
// would: the slots in use of the kind asked for, payload and flags 0, and
// those past the count undefined, whatever the object held before and
// however many slots its earlier user had; a growth adds real 0 slots
// where the kind asked for is undefined.
TEST_F(ZxObjectBaseTest, ReusedObjectShowsFreshSlotsWhateverItHeld)
{
    struct Case
    {
        const char* name;
        int firstCount;  // slots of the object's first user, all filled
        int secondCount; // slots of the user that takes it again
        uint32_t kind;   // the kind the second user asks for
        int capacity;    // the block the second user finds
        int realFrom;    // asked for undefined, a growth's slots read real 0 from here
    };
    const Case cases[] = {
        {"fewer slots", 7, 2, VALUE_KIND_UNSET, 7, 7},
        {"as many slots", 5, 5, VALUE_KIND_UNSET, 5, 5},
        {"more slots", 3, 6, VALUE_KIND_UNSET, 6, 6},
        {"no slots", 4, 0, VALUE_KIND_UNSET, 4, 4},
        {"fewer slots of another kind", 7, 3, VALUE_KIND_REAL, 7, 7},
        {"more slots of another kind", 2, 5, VALUE_KIND_NULL, 5, 5},
        {"undefined slots", 6, 3, VALUE_KIND_UNDEFINED, 6, 6},
        {"more undefined slots", 2, 5, VALUE_KIND_UNDEFINED, 5, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectPool_Reset();
        HeldSlots held;
        ZxObjectBase* first = Alloc(c.firstCount);
        held.Fill(first, c.firstCount);
        Release(first);
        held.ExpectAllGivenBack();

        ZxObjectBase* again = Alloc(c.secondCount, c.kind);
        ASSERT_EQ(again, first);
        EXPECT_EQ(again->slotCount, c.secondCount);
        ASSERT_EQ(again->slotCapacity, c.capacity);
        for (int i = 0; i < c.capacity; ++i)
        {
            SCOPED_TRACE(i);
            uint32_t expected = i < c.secondCount ? c.kind : VALUE_KIND_UNDEFINED;
            if (i >= c.realFrom) expected = VALUE_KIND_REAL;
            EXPECT_EQ(again->slots[i].kind, expected);
            EXPECT_EQ(again->slots[i].flags, 0u);
            EXPECT_EQ(again->slots[i].v64, 0);
        }
        Release(again);
    }
}

// A call level's locals given back with a bound on the slots its code can
// have written: what those hold goes back, and the object taken again for
// its whole capacity shows every slot unset, also those past the count the
// level took, and those past the bound when the object was lent to another
// run, whose code may have written them, or entered in the slot table.
// Only past the widths pooled apart can a take find a wider object.
TEST_F(ZxObjectBaseTest, LocalsReleasedUpToTheirWrittenBoundShowFreshSlotsAgain)
{
    constexpr int kCapacity = 8;
    constexpr int kWide = kLocalsPoolWidths + 8;
    struct Case
    {
        const char* name;
        int capacity;  // the pooled object's slots
        int count;     // slots the level takes
        int written;   // the bound given on the take
        int textAt;    // the slot given a shared text, if any
        bool lent;     // given to another run as its locals
        bool property; // a named property holding the text too
        bool entered;  // entered in the slot table
    };
    const Case cases[] = {
        {"written slots of the whole capacity", kCapacity, kCapacity, 3, 1, false, false, false},
        {"the last written slot", kCapacity, kCapacity, 5, 4, false, false, false},
        {"the last slot of a whole group", kCapacity, kCapacity, 4, 3, false, false, false},
        {"fewer slots than the capacity", kWide, kWide - 4, 2, 0, false, false, false},
        {"a bound of every slot", kCapacity, kCapacity, INT32_MAX, 7, false, false, false},
        {"a bound past the count", kCapacity, kCapacity, kCapacity + 2, 7, false, false, false},
        {"a bound of just the count", kCapacity, kCapacity, kCapacity, 7, false, false, false},
        {"a bound past a count below the capacity", kWide, kWide - 4, kWide - 2, 3, false, false, false},
        {"lent, written past the bound", kCapacity, kCapacity, 2, 6, true, false, false},
        {"a named property", kCapacity, kCapacity, 2, 1, false, true, false},
        {"a named property over plain slots", kCapacity, kCapacity, 2, -1, false, true, false},
        {"entered, written past the bound", kCapacity, kCapacity, 2, 5, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectPool_Reset();
        ObjectPool_Release(ObjectPool_TakeLocals(c.capacity, c.capacity));
        ScriptValue text = ScriptValue::String("held");
        ZxObjectBase* locals = ObjectPool_TakeLocals(c.count, c.written);
        ASSERT_EQ(locals->slotCapacity, c.capacity);
        for (int i = 0; i < c.count && i < c.written; ++i)
            locals->slots[i] = ScriptValue::Real(i + 0.5);
        if (c.textAt >= 0) locals->slots[c.textAt] = text;
        if (c.property) *locals->FindOrAddProperty("extra") = text;
        if (c.lent) ZxObjectBase_LendAsLocals(locals);
        if (c.entered) ZxObjectBase_Enter(locals);
        ObjectPool_ReleaseLocals(locals);
        EXPECT_EQ(text.str->refCount, 1);
        EXPECT_EQ(locals->properties->count, 0);
        EXPECT_EQ(g_ObjectSlotTable.count, 0);

        ZxObjectBase* again = ObjectPool_TakeLocals(c.capacity, 1);
        ASSERT_EQ(again, locals);
        EXPECT_EQ(again->objectId, -1);
        ExpectClearSlots(again, c.capacity);
        ObjectPool_Release(again);
        text.Free();
    }
}

// Locals given back at every written bound up to past three runs of four
// slots, their written slots plain values of kinds that hold nothing, unset
// ones among them, with one text at any written slot, or every slot holding
// something: what is held goes back once, the object goes back to the list
// of its width, and it shows every slot unset when taken again.
TEST_F(ZxObjectBaseTest, LocalsGiveBackWhatTheyHoldAtEveryBoundAndEverySlot)
{
    constexpr int kWidth = 16;
    constexpr int kBounds = 14;
    static_assert(kBounds <= kWidth);
    // Plain values that hold nothing, unset left as the take leaves it.
    auto plain = [](int i)
    {
        ScriptValue value = ScriptValue::Bool(true);
        value.flags = VALUE_FLAG_ENUMERABLE;
        const ScriptValue values[] = {ScriptValue::Real(i + 0.5), value, ScriptValue::Null()};
        return values[i % 3];
    };
    for (int written = 0; written < kBounds; ++written)
    {
        // Where the text goes: nowhere (-1), each written slot, or every
        // slot holding something (written).
        for (int textAt = -1; textAt <= written; ++textAt)
        {
            SCOPED_TRACE(testing::Message() << "bound " << written << ", text at " << textAt);
            ObjectPool_Reset();
            HeldSlots held;
            ScriptValue text = ScriptValue::String("held");
            ZxObjectBase* locals = ObjectPool_TakeLocals(kWidth, written);
            for (int i = 0; i < written; ++i)
            {
                if (i % 4 != 3) locals->slots[i] = plain(i);
            }
            if (textAt == written)
                held.Fill(locals, written);
            else if (textAt >= 0)
                locals->slots[textAt] = text;
            ObjectPool_ReleaseLocals(locals);
            EXPECT_EQ(text.str->refCount, 1);
            held.ExpectAllGivenBack();

            ZxObjectBase* again = ObjectPool_TakeLocals(kWidth, 1);
            ASSERT_EQ(again, locals);
            ExpectClearSlots(again, kWidth);
            ObjectPool_ReleaseLocals(again);
            text.Free();
        }
    }
}

// Locals of every width released in one order are taken back in the same
// order, each finding the object of just its width, with the bound it was
// taken with; past the widths pooled apart they share the other objects'
// pool and go the general way. Clearing the pool gives back every one.
TEST_F(ZxObjectBaseTest, LocalsOfEachWidthAreTakenBackFromTheirOwnList)
{
    const int32_t widths[] = {0, 1, 2, 4, kLocalsPoolWidths, kLocalsPoolWidths + 1};
    const size_t bytesBefore = MemoryManager::BytesInUse();
    std::vector<ZxObjectBase*> released;
    for (const int32_t width : widths)
        released.push_back(ObjectPool_TakeLocals(width, width));
    for (ZxObjectBase* locals : released)
        ObjectPool_ReleaseLocals(locals);
    for (size_t k = 0; k < released.size(); ++k)
    {
        const int32_t width = widths[k];
        SCOPED_TRACE(width);
        ZxObjectBase* again = ObjectPool_TakeLocals(width, 1);
        EXPECT_EQ(again, released[k]);
        EXPECT_EQ(again->slotCapacity, width);
        EXPECT_EQ(again->levelWrittenSlots,
                  width > kLocalsPoolWidths ? ZxObjectBase::kReleasedWhole : std::min(width, 1));
        ExpectClearSlots(again, width);
        ObjectPool_ReleaseLocals(again);
    }
    ObjectPool_Clear();
    EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
}

// A take of locals whose list is empty takes the other pool's first object
// (released there the general way, the collector's among them), its slot
// block made just the width when it is wider or narrower, or makes one when
// that pool is empty: each goes the common way and back into the list.
// Leaving an object of another width in that pool would have a new one made
// at every such take while that pool grew.
TEST_F(ZxObjectBaseTest, LocalsOfAnEmptyListAreOfJustTheirWidth)
{
    ZxObjectBase* narrow = Alloc(3);
    ZxObjectBase* wide = Alloc(5);
    narrow->slots[2] = ScriptValue::Real(2.5);
    wide->slots[4] = ScriptValue::Real(4.5);
    Release(narrow);
    Release(wide);
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t written;
        ZxObjectBase* expected; // null for one made anew
    };
    const Case cases[] = {
        {"a wider object narrowed", 3, 3, wide},
        {"a narrower object widened", 5, 2, narrow},
        {"none left to take", 4, 4, nullptr},
        {"none left to take, no slots", 0, 1, nullptr},
    };
    std::vector<ZxObjectBase*> taken;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZxObjectBase* locals = ObjectPool_TakeLocals(c.width, c.written);
        if (c.expected != nullptr)
        {
            EXPECT_EQ(locals, c.expected);
        }
        EXPECT_EQ(locals->slotCapacity, c.width);
        EXPECT_EQ(locals->slotCount, c.width);
        EXPECT_EQ(locals->levelWrittenSlots, std::min(c.written, c.width));
        ExpectClearSlots(locals, c.width);
        taken.push_back(locals);
    }
    EXPECT_EQ(g_ObjectPool, nullptr);
    for (ZxObjectBase* locals : taken)
        ObjectPool_ReleaseLocals(locals);
    EXPECT_EQ(g_ObjectPool, nullptr);
    for (size_t k = 0; k < taken.size(); ++k)
    {
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(ObjectPool_TakeLocals(cases[k].width, 1), taken[k]);
        ObjectPool_Release(taken[k]);
    }
}

// A level's locals are named by nothing outside it, so they stay out of the
// slot table (and of the collector's reach) until they escape it.
TEST_F(ZxObjectBaseTest, LocalsEnterTheTableOnlyWhenTheyEscapeTheirLevel)
{
    g_UserVariables.objectModelActive = true;
    ZxObjectBase* global = Alloc(0);
    g_GlobalObject = global;
    for (const bool pooledFirst : {false, true})
    {
        SCOPED_TRACE(pooledFirst ? "taken from the pool" : "made anew");
        if (pooledFirst) ObjectPool_Release(ObjectPool_TakeLocals(4, 4));
        ZxObjectBase* locals = ObjectPool_TakeLocals(3, 1);
        EXPECT_EQ(locals->objectId, -1);
        EXPECT_EQ(g_ObjectSlotTable.count, 1);
        EXPECT_EQ(ZxObjectBase_AtAddress(locals), nullptr);
        locals->slots[0] = ScriptValue::Real(2.5);
        // Out of the collector's reach, they are not released under the level.
        GC_Collect(nullptr);
        EXPECT_EQ(locals->slots[0].real, 2.5);
        EXPECT_NE(g_ObjectPool, locals);

        ZxObjectBase_Enter(locals);
        const int32_t id = locals->objectId;
        ASSERT_GE(id, 0);
        ZxObjectBase_Enter(locals);
        EXPECT_EQ(locals->objectId, id);
        EXPECT_EQ(g_ObjectSlotTable.count, 2);
        EXPECT_EQ(ZxObjectBase_AtAddress(locals), locals);

        ObjectPool_ReleaseLocals(locals);
        EXPECT_EQ(g_ObjectSlotTable.count, 1);
        EXPECT_EQ(g_ObjectSlotTable.items[id], nullptr);
        ZxObjectBase* again = ObjectPool_TakeLocals(3, 1);
        ASSERT_EQ(again, locals);
        EXPECT_EQ(again->objectId, -1);
        EXPECT_EQ(again->slotCount, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(again->slots[i].kind, VALUE_KIND_UNSET) << i;
        // A slot of a wider pooled object past the count reads as a released one.
        if (again->slotCapacity > 3)
        {
            EXPECT_EQ(again->slots[3].kind, VALUE_KIND_UNDEFINED);
        }
        ObjectPool_Release(again);
    }
}

TEST_F(ZxObjectBaseTest, CountRaisedOverAReusedObjectsUnwrittenSlotsShowsThemUndefined)
{
    // The object model raises a count to reach slot 1 (an array's element
    // store) without writing slot 0.
    HeldSlots held;
    ZxObjectBase* first = Alloc(3);
    held.Fill(first, 3);
    Release(first);
    ZxObjectBase* again = Alloc(0);
    ASSERT_EQ(again, first);
    again->slotCount = 2;
    EXPECT_EQ(again->slots[0].kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(again->slots[0].v64, 0);
}

TEST_F(ZxObjectBaseTest, NonPlainObjectIsDeletedNotPooled)
{
    ZxObjectBase* object = Alloc(1);
    object->objectClass = 2;
    Release(object);
    EXPECT_EQ(g_ObjectPool, nullptr);
    EXPECT_EQ(g_ObjectSlotTable.count, 0);
}

TEST_F(ZxObjectBaseTest, TableGrowsByHalfWhenFull)
{
    for (int i = 0; i < 128; ++i)
        Alloc(0);
    EXPECT_EQ(g_ObjectSlotTable.capacity, 128);
    ZxObjectBase* extra = Alloc(0);
    EXPECT_EQ(g_ObjectSlotTable.capacity, 192);
    EXPECT_EQ(extra->objectId, 128);
    EXPECT_EQ(g_ObjectSlotTable.count, 129);
    for (int i = 129; i < 192; ++i)
        EXPECT_EQ(g_ObjectSlotTable.items[i], nullptr);
}

TEST_F(ZxObjectBaseTest, TheSearchForAFreeEntryGoesOnFromTheCursorAndWrapsToTheStart)
{
    std::vector<ZxObjectBase*> objects;
    for (int i = 0; i < 128; ++i)
        objects.push_back(Alloc(0));
    Release(objects[5]);
    Release(objects[100]);
    EXPECT_EQ(Alloc(0)->objectId, 100) << "the last entry freed";
    EXPECT_EQ(Alloc(0)->objectId, 5) << "past the end, from the start";
    EXPECT_EQ(g_ObjectSlotTable.capacity, 128);
}

// Call levels take and release their locals like a stack: each level's
// object keeps the entry it took, and a callee after a returned one takes
// the entry that one gave back.
TEST_F(ZxObjectBaseTest, LevelsTakingAndReleasingInTurnReuseTheEntryAboveTheirCaller)
{
    ZxObjectBase* caller = Alloc(0);
    ZxObjectBase* first = Alloc(0);
    ZxObjectBase* nested = Alloc(0);
    EXPECT_EQ(nested->objectId, 2);
    Release(nested);
    Release(first);
    ZxObjectBase* second = Alloc(0);
    EXPECT_EQ(second->objectId, 1);
    EXPECT_EQ(Alloc(0)->objectId, 2) << "the entry past the one just taken";
    EXPECT_EQ(caller->objectId, 0);
    EXPECT_EQ(g_ObjectSlotTable.count, 3);
}

TEST_F(ZxObjectBaseTest, TheTableEndsTakenTheSearchWrapsToTheStart)
{
    std::vector<ZxObjectBase*> objects;
    for (int i = 0; i < 128; ++i)
        objects.push_back(Alloc(0));
    Release(objects[5]);
    Release(objects[127]);
    EXPECT_EQ(Alloc(0)->objectId, 127);
    EXPECT_EQ(Alloc(0)->objectId, 5) << "nothing free past the last entry";
    EXPECT_EQ(g_ObjectSlotTable.capacity, 128);
    EXPECT_EQ(Alloc(0)->objectId, 128) << "a full table grows";
}

TEST_F(ZxObjectBaseTest, TableOfNoCapacityAnswersMinusOne)
{
    ObjectSlotTable empty{nullptr, 0, 0, 0};
    ZxObjectBase object(0, VALUE_KIND_UNSET);
    EXPECT_EQ(ObjectSlotTable_Add(empty, &object), -1);
}

TEST_F(ZxObjectBaseTest, DeletedObjectLeavesTheTable)
{
    ZxObjectBase* object = Alloc(0);
    const int32_t id = object->objectId;
    std::erase(live_, object);
    delete object;
    EXPECT_EQ(g_ObjectSlotTable.items[id], nullptr);
    EXPECT_EQ(g_ObjectSlotTable.count, 0);
}

TEST_F(ZxObjectBaseTest, FindOrAddPropertyPrefersDeclaredSlots)
{
    Variable_SizeNameTables(0, 2);
    Variable_RegisterName("hp", kScopeInstance, 0);
    Variable_RegisterName("speed", kScopeInstance, 1);
    ZxObjectBase* object = Alloc(2);
    ASSERT_EQ(Variable_InstanceSlotByName("speed"), 1);
    EXPECT_EQ(object->FindOrAddProperty("speed"), &object->slots[1]);
    EXPECT_EQ(object->properties->count, 0);

    ScriptValue* added = object->FindOrAddProperty("undeclared");
    EXPECT_EQ(added->real, 0.0);
    EXPECT_EQ(object->properties->count, 1);
    EXPECT_EQ(object->FindOrAddProperty("undeclared"), added);
    EXPECT_EQ(object->properties->count, 1);
}

TEST_F(ZxObjectBaseTest, PropertySetters)
{
    ZxObjectBase* object = Alloc(0);
    ZxObjectBase* child = Alloc(0);
    EXPECT_EQ(object->AddObjectProperty("child", child, 7), child);
    EXPECT_TRUE(object->AddBoolProperty("b", true, 1));
    EXPECT_TRUE(object->AddIntProperty("i", 42, 1));
    EXPECT_STREQ(object->AddStringProperty("s", "text", 4), "text");
    EXPECT_TRUE(object->AddNullProperty("n", 0));
    int target = 0;
    EXPECT_EQ(object->AddPointerProperty("p", &target, 0), &target);
    ScriptValue value = ScriptValue::String("copied");
    ScriptValue* stored = object->AddValueProperty("v", value, 2);
    value.Free();
    EXPECT_STREQ(stored->GetText(), "copied");
    EXPECT_EQ(stored->flags, 2u);

    EXPECT_EQ(object->FindOrAddProperty("child")->Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(object->FindOrAddProperty("child")->flags, 7u);
    EXPECT_EQ(object->FindOrAddProperty("b")->Kind(), VALUE_KIND_REAL);
    EXPECT_EQ(object->FindOrAddProperty("b")->real, 1.0);
    EXPECT_EQ(object->FindOrAddProperty("i")->real, 42.0);
    EXPECT_EQ(object->FindOrAddProperty("n")->Kind(), VALUE_KIND_NULL);
    EXPECT_EQ(object->FindOrAddProperty("p")->Kind(), VALUE_KIND_POINTER);

    // Replacing a string releases the old one.
    EXPECT_TRUE(object->AddRealProperty("s", 1.5, 0));
    EXPECT_EQ(object->FindOrAddProperty("s")->real, 1.5);
}

TEST_F(ZxObjectBaseTest, NonExtensibleObjectStoresNothing)
{
    ZxObjectBase* object = Alloc(0);
    EXPECT_TRUE(object->IsExtensible());
    ASSERT_TRUE(object->AddRealProperty("[[Extensible]]", 0.0, 0));
    EXPECT_FALSE(object->IsExtensible());
    EXPECT_FALSE(object->AddRealProperty("x", 3.0, 0));
    EXPECT_EQ(object->AddStringProperty("y", "t", 0), nullptr);
    EXPECT_EQ(object->properties->FindByName("x"), nullptr);
}

TEST_F(ZxObjectBaseTest, CollectorIsOffWithoutTheObjectModel)
{
    Alloc(0);
    EXPECT_FALSE(GC_Collect(nullptr));
    EXPECT_EQ(g_ObjectSlotTable.count, 1);
    EXPECT_EQ(g_GCPass, 0u);
}

TEST_F(ZxObjectBaseTest, CollectorReleasesWhatNothingReaches)
{
    g_UserVariables.objectModelActive = true;
    ZxObjectBase* global = Alloc(1);
    g_GlobalObject = global;
    ZxObjectBase* reached = Alloc(0);
    global->slots[0] = ScriptValue::Object(reached);
    ZxObjectBase* nested = Alloc(0);
    reached->AddObjectProperty("inner", nested, 7);
    ZxObjectBase* lost = Alloc(0);

    EXPECT_TRUE(GC_Collect(lost));
    EXPECT_FALSE(GC_Collect(nested));
    EXPECT_EQ(g_ObjectSlotTable.count, 4);

    EXPECT_FALSE(GC_Collect(nullptr));
    std::erase(live_, lost);
    EXPECT_EQ(g_ObjectSlotTable.count, 3);
    EXPECT_EQ(lost->objectId, -1);
    EXPECT_EQ(g_ObjectPool, lost);
    global->slots[0].kind = VALUE_KIND_UNDEFINED; // the object is released by the fixture
}

TEST_F(ZxObjectBaseTest, CollectorKeepsWhatDeactivatedInstancesReach)
{
    g_UserVariables.objectModelActive = true;
    CRoom room;
    auto* sleeper = new CInstance(0, 0, 100001, 0, false);
    room.deactivated.head = room.deactivated.tail = sleeper;
    room.deactivated.count = 1;
    g_RunRoom = &room;
    ZxObjectBase* held = Alloc(0);
    sleeper->AddObjectProperty("held", held, 7);

    const int32_t id = held->objectId;
    ASSERT_FALSE(GC_Collect(held));
    GC_Collect(nullptr);
    EXPECT_EQ(held->objectId, id);
    EXPECT_EQ(g_ObjectSlotTable.items[id], held);
    EXPECT_EQ(g_ObjectSlotTable.items[sleeper->objectId], sleeper);
    g_RunRoom = nullptr; // the room deletes its instance
}

} // namespace
