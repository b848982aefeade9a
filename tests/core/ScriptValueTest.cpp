/*
 * Pins down who owns what a script value holds as it is made, copied, moved, overwritten and
 * released. Strings and arrays are shared through a reference count, an owned pointer belongs to
 * one value only, and other payloads are plain bits. The tests watch this through reference
 * counts, through objects that count their own deletion, and through the memory manager, which
 * must have no blocks left once the values are cleared. The later tests turn to the string holder
 * itself: its kept one-byte mark and CRC, and where its text lives as it grows.
 */
#include "core/ScriptValue.h"
#include "core/ScriptArray.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ValueTestSupport.h"
#include "core/Crc32.h"
#include "core/SharedString.h"

namespace
{

using ScriptValueTest = ValueTest;

// Makes a release visible by adding one to the caller's counter when deleted. The counter is only
// pointed to, so it has to outlive the object.
struct CountedObject : ScriptOwnedObject
{
    explicit CountedObject(int* deletions) : deletions_(deletions) {}
    ~CountedObject() override { ++*deletions_; }
    int* deletions_;
};

TEST_F(ScriptValueTest, RecordIsSixteenBytesAndStartsUndefined)
{
    static_assert(sizeof(ScriptValue) == 16);
    ScriptValue v;
    EXPECT_EQ(v.kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(v.flags, 0u);
    EXPECT_EQ(v.v64, 0);
}

TEST_F(ScriptValueTest, StringCopiesShareOneHolderWithoutAllocating)
{
    ScriptValue a = ScriptValue::String("lantern");
    // Taken after the first string exists, so its own blocks are part of the baseline and a single
    // new one would show.
    const uint32_t blocks = MemoryManager::BlocksInUse();
    ScriptValue b(a);
    ScriptValue c;
    c = a;
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
    EXPECT_EQ(b.str, a.str);
    EXPECT_EQ(a.str->refCount, 3);
    EXPECT_EQ(a.str->length, 7);
    // Free and Clear each give up one reference, taking the count from 3 to 1 and leaving the text
    // to a.
    b.Free();
    c.Clear();
    EXPECT_EQ(a.str->refCount, 1);
    EXPECT_STREQ(a.GetText(), "lantern");
    a.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, ReleasingASharedArrayTwiceDropsOneReference)
{
    ScriptValue kept;
    kept.ElementForWrite(0).SetReal(1);
    ScriptValue copy = kept;
    // The first Free takes the count from 2 to 1. The second must find nothing to release, or it
    // would reach 0 and destroy the array that kept still uses.
    copy.Free();
    copy.Free(); // as a release followed by an assignment over the value does
    ASSERT_NE(kept.arr, nullptr);
    EXPECT_EQ(kept.arr->refCount, 1);
    kept.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, AssignmentReleasesTheOldContentAndCopiesFlagsAndMarks)
{
    ScriptValue v = ScriptValue::String("old");
    ScriptValue source = ScriptValue::Real(2.5);
    source.flags = VALUE_FLAGS_NEW_VARIABLE;
    source.kind |= 0x40000000u; // a data structure's mark travels with the kind word
    v = source;
    // A real's kind number is 0, so the marked word is the mark alone.
    EXPECT_EQ(v.kind, 0x40000000u);
    EXPECT_EQ(v.flags, VALUE_FLAGS_NEW_VARIABLE);
    EXPECT_EQ(v.real, 2.5);
    // v is now a real, so the blocks of "old" must have gone in the assignment itself.
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, RealCopiesKeepFlagsAndMarksButNeverTheOwnedMark)
{
    struct Case
    {
        uint32_t destinationKind, sourceKind, sourceFlags;
    };
    // The rows cover a plain real, a marked source, a marked destination, an undefined destination
    // and an int32 source. All but the second carry the owned mark, which the copy has to drop.
    for (const Case& c : {
             Case{VALUE_KIND_REAL, VALUE_KIND_REAL, VALUE_FLAGS_NEW_VARIABLE | VALUE_FLAG_OWNED},
             Case{VALUE_KIND_REAL, VALUE_KIND_REAL | 0x40000000u, VALUE_FLAGS_NEW_VARIABLE},
             Case{VALUE_KIND_REAL | 0x80000000u, VALUE_KIND_REAL, VALUE_FLAG_OWNED},
             Case{VALUE_KIND_UNDEFINED, VALUE_KIND_REAL, VALUE_FLAG_WRITABLE | VALUE_FLAG_OWNED},
             Case{VALUE_KIND_REAL, VALUE_KIND_INT32, VALUE_FLAG_OWNED},
         })
    {
        ScriptValue source = ScriptValue::Real(0);
        source.v64 = 0x4004000000000000; // 2.5, or an int32 with high bits
        source.flags = c.sourceFlags;
        source.kind = c.sourceKind;
        ScriptValue destination = ScriptValue::Real(-1);
        destination.kind = c.destinationKind;
        destination = source;
        // Compares all 64 bits. The low 32 bits of this payload are 0, so for the int32 row a
        // comparison of v32 alone would miss a lost upper half.
        EXPECT_EQ(destination.v64, source.v64) << c.sourceKind;
        EXPECT_EQ(destination.flags, c.sourceFlags & ~uint32_t(VALUE_FLAG_OWNED)) << c.sourceKind;
        // The kind word is replaced, not merged: in the third row the destination's own 0x80000000
        // disappears.
        EXPECT_EQ(destination.kind, c.sourceKind);
    }
}

// A value of any kind with the given payload bits, flags and kind word.
ScriptValue RecordOf(uint32_t kindWord, int64_t payload, uint32_t flags)
{
    // The fields are written raw and no reference is taken, so string and array kinds, whose
    // payload a release would follow, need their own makers.
    ScriptValue v;
    v.v64 = payload;
    v.flags = flags;
    v.kind = kindWord;
    return v;
}

ScriptValue OwnedObjectCounting(int* deletions, uint32_t flags)
{
    ScriptValue v = ScriptValue::OwnedPointer(new CountedObject(deletions));
    // Added with |= because a plain assignment would wipe the owned mark, and the object would
    // then never be deleted.
    v.flags |= flags;
    return v;
}

// An owned pointer released in place and reused as a real: Free leaves the
// flags as they are, so the real still carries the owned mark.
ScriptValue RealKeepingTheOwnedMark(int* deletions, double value)
{
    ScriptValue v = ScriptValue::OwnedPointer(new CountedObject(deletions));
    // Deletes the object at once, so building this value already adds one to the counter. Callers
    // must take their baseline afterwards.
    v.Free();
    v.kind = VALUE_KIND_REAL;
    v.real = value;
    return v;
}

ScriptValue ArrayOfOneReal(uint32_t flags)
{
    ScriptValue v;
    // Writing element 1 first also takes in element 0 as real 0, so the row is two elements long.
    v.ElementForWrite(1).SetReal(4);
    v.flags = flags;
    return v;
}

// Every kind copied by assignment over every kind of destination, and by
// construction: the copy takes the payload, the kind word and the flags
// without the owned mark, shares strings and arrays, releases what the
// destination held, and never deletes the source's object.
TEST_F(ScriptValueTest, EveryKindCopiesOverEveryDestination)
{
    constexpr uint32_t kMarked = 0x40000000u; // a data structure's nested-list mark
    constexpr uint32_t kFlags = VALUE_FLAGS_NEW_VARIABLE;
    constexpr int64_t kPayload = 0x4004000000000000; // 2.5 as a real
    static int pointee = 0;
    const int64_t pointeeBits = reinterpret_cast<int64_t>(&pointee);
    int deletions = 0;
    std::array<ScriptValue, 19> source = {
        RecordOf(VALUE_KIND_REAL, kPayload, kFlags),
        RecordOf(VALUE_KIND_REAL | kMarked, kPayload, kFlags),
        RealKeepingTheOwnedMark(&deletions, 2.5),
        ScriptValue::String("lantern"),
        ArrayOfOneReal(kFlags),
        RecordOf(VALUE_KIND_POINTER, pointeeBits, kFlags),
        OwnedObjectCounting(&deletions, kFlags),
        RecordOf(VALUE_KIND_VEC3, kPayload, kFlags),
        RecordOf(VALUE_KIND_UNDEFINED, kPayload, kFlags),
        RecordOf(VALUE_KIND_OBJECT, pointeeBits, kFlags),
        RecordOf(VALUE_KIND_INT32, kPayload, kFlags),
        RecordOf(VALUE_KIND_VEC4, kPayload, kFlags),
        RecordOf(VALUE_KIND_MATRIX, kPayload, kFlags),
        RecordOf(VALUE_KIND_INT64, kPayload, kFlags),
        RecordOf(VALUE_KIND_ACCESSOR, kPayload, kFlags),
        RecordOf(VALUE_KIND_NULL, kPayload, kFlags),
        RecordOf(VALUE_KIND_BOOL, kPayload, kFlags),
        RecordOf(VALUE_KIND_ITERATOR, kPayload, kFlags),
        RecordOf(VALUE_KIND_UNSET, kPayload, kFlags),
    };
    // kOwnedDestination is the position of the owned object in the list below; the two have to
    // change together.
    constexpr size_t kDestinationCount = 9, kOwnedDestination = 5;
    // Builds a new set for each source, since the assignment and the clearing use the previous one
    // up.
    auto destinations = [&]
    {
        return std::array<ScriptValue, kDestinationCount>{
            ScriptValue::Real(-1),
            RecordOf(VALUE_KIND_REAL | kMarked, 0, 0),
            ScriptValue(),
            ScriptValue::Int32(3),
            ScriptValue::Pointer(&pointee),
            OwnedObjectCounting(&deletions, 0),
            RealKeepingTheOwnedMark(&deletions, -2),
            ScriptValue::String("old"),
            ArrayOfOneReal(0),
        };
    };
    auto expectCopyOf = [](const ScriptValue& copy, const ScriptValue& original, size_t row)
    {
        EXPECT_EQ(copy.v64, original.v64) << "source " << row;
        EXPECT_EQ(copy.kind, original.kind) << "source " << row;
        EXPECT_EQ(copy.flags, original.flags & ~uint32_t(VALUE_FLAG_OWNED)) << "source " << row;
    };
    // Answers 0 for kinds without a count, which lets the loop below tell shared kinds from plain
    // ones by a nonzero count.
    auto referencesOf = [](const ScriptValue& v)
    {
        if (v.Kind() == VALUE_KIND_STRING) return v.str->refCount;
        return v.Kind() == VALUE_KIND_ARRAY ? v.arr->refCount : 0;
    };

    for (size_t d = 0; d < kDestinationCount; ++d)
    {
        for (size_t s = 0; s < source.size(); ++s)
        {
            std::array<ScriptValue, kDestinationCount> destination = destinations();
            // Read after the destinations are built, because making the real with the owned mark
            // deletes an object of its own.
            const int deletionsBefore = deletions;
            const int referencesBefore = referencesOf(source[s]);
            const uint32_t sourceFlags = source[s].flags;
            destination[d] = source[s];
            expectCopyOf(destination[d], source[s], s);
            // Only the copy loses the owned mark; the source keeps it and remains responsible for
            // its object.
            EXPECT_EQ(source[s].flags, sourceFlags) << "source " << s;
            const int referencesTaken = referencesBefore != 0 ? 1 : 0; // strings and arrays
            EXPECT_EQ(referencesOf(source[s]), referencesBefore + referencesTaken) << "source " << s;
            // Overwriting deletes an object only where the destination owned one. Copying the
            // owned source deletes nothing.
            EXPECT_EQ(deletions, deletionsBefore + (d == kOwnedDestination ? 1 : 0)) << "destination " << d;
            ScriptValue constructed(source[s]);
            expectCopyOf(constructed, source[s], s);
            // Clears the whole set, including the destinations this round did not assign to.
            for (ScriptValue& v : destination)
                v.Clear();
            constructed.Clear();
            EXPECT_EQ(referencesOf(source[s]), referencesBefore) << "source " << s;
            // Each set has one owned object. It goes either in the assignment, when d is 5, or in
            // the clearing above, so the total is one in both cases.
            EXPECT_EQ(deletions, deletionsBefore + 1) << "destination " << d << " source " << s;
        }
    }
    const int deletionsBefore = deletions;
    for (ScriptValue& v : source)
        v.Clear();
    // The copies made in all the rounds left this object alone, so clearing its owner is what
    // finally deletes it.
    EXPECT_EQ(deletions, deletionsBefore + 1); // the source's owned object, once
    EXPECT_TRUE(NoBlocksLeft());
}

// A real set over each kind of value: what the value held is released (an
// owned object deleted, a pointer that owns nothing left alone) and its
// flags stay, all but the owned mark.
TEST_F(ScriptValueTest, ARealSetOverEveryKindReleasesWhatItHeldAndKeepsTheFlags)
{
    constexpr uint32_t kFlags = VALUE_FLAGS_NEW_VARIABLE;
    // Static, so that the lambdas without captures can take its address.
    static int pointee = 0;
    int deletions = 0;
    // Returning the parameter moves it, and a move keeps the owned mark. A copy would strip it,
    // and the second case would no longer test a real that carries it.
    const auto withFlags = [](ScriptValue v)
    {
        v.flags |= kFlags;
        return v;
    };
    const struct
    {
        const char* name;
        std::function<ScriptValue()> make;
        // Deletions expected from SetReal alone, not from building the value.
        int deleted;
    } kCases[] = {
        {"real", [] { return RecordOf(VALUE_KIND_REAL, 0, kFlags); }, 0},
        {"real with the owned mark", [&] { return withFlags(RealKeepingTheOwnedMark(&deletions, -2)); }, 0},
        {"string", [&] { return withFlags(ScriptValue::String("old")); }, 0},
        {"array", [] { return ArrayOfOneReal(kFlags); }, 0},
        {"pointer", [] { return RecordOf(VALUE_KIND_POINTER, reinterpret_cast<int64_t>(&pointee), kFlags); },
         0},
        {"owned pointer", [&] { return OwnedObjectCounting(&deletions, kFlags); }, 1},
        {"int64", [] { return RecordOf(VALUE_KIND_INT64, 5, kFlags); }, 0},
        {"undefined", [] { return RecordOf(VALUE_KIND_UNDEFINED, 0, kFlags); }, 0},
        {"unset", [] { return RecordOf(VALUE_KIND_UNSET, 0, kFlags); }, 0},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(test.name);
        ScriptValue v = test.make();
        // Reset after make, because the case with the owned mark has already deleted an object
        // while being built.
        deletions = 0;
        v.SetReal(2.5);
        EXPECT_EQ(v.kind, VALUE_KIND_REAL);
        EXPECT_EQ(v.real, 2.5);
        // An exact comparison: the owned mark must be gone even from the real that carried it
        // without an object to delete.
        EXPECT_EQ(v.flags, kFlags);
        EXPECT_EQ(deletions, test.deleted);
    }
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, SelfAssignmentAndMovesKeepCountsRight)
{
    ScriptValue a = ScriptValue::String("x");
    ScriptValue& alias = a;
    // Releasing the old content before taking the new would drop the only reference here and free
    // the text being assigned.
    a = alias;
    EXPECT_EQ(a.str->refCount, 1);

    ScriptValue b(std::move(a));
    EXPECT_EQ(a.kind, VALUE_KIND_UNDEFINED);
    // The reference changes hands, so the count stays 1 instead of rising and falling.
    EXPECT_EQ(b.str->refCount, 1);
    ScriptValue c = ScriptValue::String("y");
    c = std::move(b);
    EXPECT_STREQ(c.GetText(), "x");
    EXPECT_EQ(b.kind, VALUE_KIND_UNDEFINED);
    // a and b were emptied by the moves, so c holds the only reference left.
    c.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

// A move takes the source's 16 bytes and leaves it cleared, whatever either
// held; what the destination held is released once, what the source held
// never.
TEST_F(ScriptValueTest, AMoveTakesTheSourceAndReleasesWhatItReplaces)
{
    int deletions = 0;
    // Makers rather than values, because every pair needs fresh ones. The checks below rely on the
    // owned pointer being at position 5.
    const std::vector<std::function<ScriptValue()>> kinds = {
        [] { return ScriptValue::Real(2.5); },
        [] { return ScriptValue(); },
        [] { return ScriptValue::Int64(-7); },
        [] { return ScriptValue::Bool(true); },
        [] { return ScriptValue::String("text"); },
        [&] { return ScriptValue::OwnedPointer(new CountedObject(&deletions)); },
    };
    for (size_t to = 0; to < kinds.size(); ++to)
        for (size_t from = 0; from < kinds.size(); ++from)
        {
            ScriptValue destination = kinds[to]();
            ScriptValue source = kinds[from]();
            // Keeps the expected bits for comparison. Being a copy, it takes a second reference to
            // a string and does not own an object.
            ScriptValue before = source;
            const int deletionsBefore = deletions;
            destination = std::move(source);
            EXPECT_EQ(destination.kind, before.kind) << to << " " << from;
            EXPECT_EQ(destination.v64, before.v64) << to << " " << from;
            // before lost the owned mark when it was copied, so it is added back for the owned
            // pointer: unlike a copy, a move hands ownership over.
            EXPECT_EQ(destination.flags, before.flags | (from == 5 ? uint32_t(VALUE_FLAG_OWNED) : 0u));
            EXPECT_EQ(source.kind, VALUE_KIND_UNDEFINED);
            EXPECT_EQ(source.v64, 0);
            // Only the object the destination owned goes. With both positions at 5, that is one
            // deletion, not two.
            EXPECT_EQ(deletions, deletionsBefore + (to == 5 ? 1 : 0)) << to << " " << from;
            ScriptValue& alias = destination;
            // Moving a value onto itself must not empty it, although a move otherwise clears its
            // source.
            destination = std::move(alias);
            EXPECT_EQ(destination.kind, before.kind) << to << " " << from;
            // Deletes the moved object, if there is one. before may then hold a stale address, but
            // without the owned mark Clear does not delete it again.
            destination.Clear();
            before.Clear();
        }
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, MovedArrayFollowsItsOwner)
{
    ScriptValue a;
    a.ElementForWrite(0) = ScriptValue::Real(1);
    ScriptValue b(std::move(a));
    // owner is the address of the value holding the array. Moving the 16 bytes alone would leave
    // it pointing at a, so the move has to update it.
    EXPECT_EQ(b.arr->owner, &b);
    ScriptValue c;
    c = std::move(b);
    EXPECT_EQ(c.arr->owner, &c);
    c.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

// Two values deleting one object would be a double delete: a copy never owns.
TEST_F(ScriptValueTest, CopyOfAnOwnedPointerDoesNotOwnIt)
{
    int deletions = 0;
    auto* object = new CountedObject(&deletions);
    ScriptValue owner = ScriptValue::OwnedPointer(object);
    ScriptValue copy(owner);
    ScriptValue assigned;
    assigned = owner;
    EXPECT_EQ(copy.ptr, object);
    EXPECT_EQ(copy.flags & VALUE_FLAG_OWNED, 0u);
    EXPECT_EQ(assigned.flags & VALUE_FLAG_OWNED, 0u);
    ScriptValue& alias = owner;
    // Treated as an ordinary copy, this would delete the object or strip the mark from its only
    // owner.
    owner = alias; // still the one owner
    EXPECT_EQ(owner.flags & VALUE_FLAG_OWNED, uint32_t(VALUE_FLAG_OWNED));
    // The copies are cleared while the object still lives, so a wrong deletion by either would
    // show in the counter.
    copy.Clear();
    assigned.Clear();
    EXPECT_EQ(deletions, 0);
    owner.Free();
    EXPECT_EQ(deletions, 1);
    owner.Free(); // a second release finds nothing to delete
    EXPECT_EQ(deletions, 1);
}

TEST_F(ScriptValueTest, OwnedPointerInsideAnArrayIsDeletedWithIt)
{
    int deletions = 0;
    ScriptValue array;
    array.ElementForWrite(3).SetOwnedPointer(new CountedObject(&deletions));
    // This is the array's only holder, so its release goes on to the elements and deletes the
    // object in element 3.
    array.Clear();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, StringMakersAndTheirFlags)
{
    ScriptValue v = ScriptValue::Real(1);
    v.flags = VALUE_FLAGS_NEW_VARIABLE;
    v.SetString("abc");
    // SetString resets the flags to 0, whereas SetReal and SetInt64 keep all but the owned mark.
    EXPECT_EQ(v.flags, 0u);
    EXPECT_EQ(v.Kind(), VALUE_KIND_STRING);
    EXPECT_STREQ(v.GetText(), "abc");

    v.SetString(v.GetText()); // its own text: copied before the release
    EXPECT_STREQ(v.GetText(), "abc");

    ScriptValue fresh;
    fresh.flags = 5;
    // MakeString leaves the flags as they were. Null text still yields a string value: its holder
    // has null text and length 0.
    fresh.MakeString(nullptr);
    EXPECT_EQ(fresh.flags, 5u);
    EXPECT_EQ(fresh.GetText(), nullptr);
    EXPECT_EQ(fresh.str->length, 0);

    ScriptValue copy;
    copy.SetStringCopy(v.str);
    // Unlike an assignment, SetStringCopy makes a separate holder with the same text.
    EXPECT_NE(copy.str, v.str);
    EXPECT_STREQ(copy.GetText(), "abc");
    EXPECT_EQ(ScriptValue::Real(3).GetText(), nullptr);

    v.Clear();
    fresh.Clear();
    copy.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, StringBlocks)
{
    EXPECT_EQ(String_Dup(nullptr), nullptr);
    // Joining two nulls gives null, while a single null counts as empty text.
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
    char* only = String_Concat(nullptr, "tail");
    EXPECT_STREQ(only, "tail");
    char* both = String_Concat("head", "tail");
    EXPECT_STREQ(both, "headtail");
    int32_t length = -1;
    char* dup = String_DupWithLength("four", &length);
    EXPECT_EQ(length, 4);
    EXPECT_TRUE(MemoryManager::IsAllocated(dup));
    // The returned blocks belong to the caller and go back through the memory manager.
    MemoryManager::Free(only);
    MemoryManager::Free(both);
    MemoryManager::Free(dup);
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, HolderKnowsWhetherItsCharactersAreOneByte)
{
    // One byte means that no byte has its high bit set. The last two rows put such a byte at the
    // 8th and the 17th position, where a check by 8-byte words could miss the end of a word or the
    // remainder.
    const struct
    {
        const char* text;
        bool oneByte;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"the quick brown fox", true},
        {"\xC3\xA9", false},
        {"abc\xE2\x82\xAC", false},
        {"abcdefg\x80", false},          // last byte of the first word
        {"abcdefghijklmnop\xFF", false}, // after two words
    };
    for (const auto& c : cases)
    {
        auto* holder = new SharedString(c.text);
        EXPECT_EQ(c.oneByte, holder->IsOneByte()) << c.text;
        // A new holder starts with one reference, so this Release frees both it and its text.
        holder->Release();
    }
    auto* empty = new SharedString(static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty->IsOneByte());
    empty->Release();
    EXPECT_TRUE(NoBlocksLeft());
}

// Appending keeps the mark true to the text, whether it was measured before.
TEST_F(ScriptValueTest, AppendingKeepsTheOneByteMarkTrue)
{
    const struct
    {
        const char* start;
        // When set, the mark is measured before the append and has to be brought up to date;
        // otherwise it is first measured on the joined text.
        bool askFirst;
        const char* tail;
        bool oneByte;
    } cases[] = {
        {"abc", true, "def", true},
        {"abc", true, "d\xC3\xA9", false},
        {"abc", false, "d\xC3\xA9", false},
        {"\xC3\xA9", true, "abc", false},
        {"abc", true, "", true},
    };
    for (const auto& c : cases)
    {
        auto* holder = new SharedString(c.start);
        // Called only so that the holder keeps an answer; the result itself is not needed.
        if (c.askFirst) holder->IsOneByte();
        SharedString_Append(holder, c.tail, static_cast<int32_t>(std::strlen(c.tail)));
        EXPECT_EQ(c.oneByte, holder->IsOneByte()) << c.start << " + " << c.tail;
        holder->Release();
    }
    EXPECT_TRUE(NoBlocksLeft());
}

// The kept CRC is always the text's: asked before an append or not, of a
// null text, and of a text written into a holder made with room.
TEST_F(ScriptValueTest, AHoldersKeptCrcIsItsTextsThroughAppends)
{
    const struct
    {
        const char* start;
        bool askFirst;
        const char* tail;
    } cases[] = {
        {"sword", true, ""},
        {"sword", true, "fish"},
        {"sword", false, "fish"},
        {"", true, "abcdefghij"},
        {"abcdefghijklmnopq", true, "\xC3\xA9"},
    };
    for (const auto& c : cases)
    {
        auto* holder = new SharedString(c.start);
        if (c.askFirst)
        {
            EXPECT_EQ(holder->TextCrc(), CRC32_String(c.start)) << c.start;
        }
        SharedString_Append(holder, c.tail, static_cast<int32_t>(std::strlen(c.tail)));
        // For "sword" and "fish" this must be the CRC of "swordfish", not one kept from "sword".
        EXPECT_EQ(holder->TextCrc(), CRC32_String((std::string(c.start) + c.tail).c_str()))
            << c.start << " + " << c.tail;
        holder->Release();
    }
    auto* empty = new SharedString(static_cast<const char*>(nullptr));
    EXPECT_EQ(empty->TextCrc(), CRC32_String(nullptr));
    empty->Release();
    SharedString* written = SharedString::WithRoom(5);
    // Copies five letters and the terminator, so WithRoom(5) has to provide six bytes. The CRC is
    // asked for only once the text is in place.
    std::memcpy(written->text, "arrow", 6);
    EXPECT_EQ(written->TextCrc(), CRC32_String("arrow"));
    written->Release();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, AppendingGrowsTheOnlyHoldersTextInPlace)
{
    auto* holder = new SharedString("ab");
    std::string expected = "ab";
    for (int i = 0; i < 300; ++i)
    {
        // Every third piece is "xyz": 100 of them and 200 times "q" bring the text from 2 to 502
        // characters.
        const char* piece = i % 3 == 0 ? "xyz" : "q";
        SharedString_Append(holder, piece, static_cast<int32_t>(std::strlen(piece)));
        expected += piece;
    }
    SharedString_Append(holder, "", 0);
    EXPECT_EQ(holder->length, static_cast<int32_t>(expected.size()));
    // The stored length and the terminator must agree, also after the empty append.
    EXPECT_EQ(std::strlen(holder->text), expected.size());
    EXPECT_EQ(holder->text, expected);
    EXPECT_EQ(holder->refCount, 1);
    EXPECT_TRUE(MemoryManager::IsAllocated(holder->text));
    holder->Release();
    EXPECT_TRUE(NoBlocksLeft());
}

// A holder made with room keeps its text in its own block until an append
// outgrows it; whichever block the text is in, the last release frees all.
TEST_F(ScriptValueTest, AHolderMadeWithRoomKeepsItsTextUntilItGrows)
{
    SharedString* holder = SharedString::WithRoom(5);
    std::memcpy(holder->text, "hello", 6);
    EXPECT_TRUE(holder->TextIsInline());
    EXPECT_EQ(holder->length, 5);
    // Plays a second holder by hand. The Release that follows goes from 2 to 1 and must leave the
    // text in place.
    ++holder->refCount;
    holder->Release();
    EXPECT_STREQ(holder->text, "hello");
    std::string expected = "hello";
    for (int i = 0; i < 40; ++i)
    {
        SharedString_Append(holder, "abc", 3);
        expected += "abc";
        // The room was for exactly 5 characters, so the first append, to 8, already moves the text
        // to a block of its own, and it stays out from then on.
        EXPECT_FALSE(holder->TextIsInline());
        EXPECT_EQ(holder->text, expected);
    }
    EXPECT_TRUE(MemoryManager::IsAllocated(holder->text));
    holder->Release();
    // Even with no room asked for, the holder is complete enough to be released at once.
    SharedString_ReleaseIfAny(SharedString::WithRoom(0));
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptValueTest, SettersKeepFlagsAndMakersGiveKinds)
{
    ScriptValue v = ScriptValue::String("s");
    v.flags = VALUE_FLAGS_NEW_VARIABLE;
    v.SetInt64(-5);
    EXPECT_EQ(v.kind, VALUE_KIND_INT64);
    EXPECT_EQ(v.flags, VALUE_FLAGS_NEW_VARIABLE);
    // The string was released by SetInt64, before any Clear.
    EXPECT_TRUE(NoBlocksLeft());

    // A bool keeps its payload as a real, so it is read through real and not through an integer
    // field.
    EXPECT_EQ(ScriptValue::Bool(true).real, 1.0);
    EXPECT_EQ(ScriptValue::Bool(true).kind, VALUE_KIND_BOOL);
    EXPECT_EQ(ScriptValue::Int32(-7).v32, -7);
    EXPECT_EQ(ScriptValue::Null().kind, VALUE_KIND_NULL);
    EXPECT_EQ(ScriptValue::Unset().kind, VALUE_KIND_UNSET);
    EXPECT_EQ(ScriptValue::Object(nullptr).kind, VALUE_KIND_OBJECT);
}

} // namespace
