/*
 * Checks the conversion between JSON text and the script's maps and lists in both directions,
 * through the built-ins and the functions below them. Decoding gives a handle, whose map is then
 * inspected directly; encoding is compared with fixed text, with a second decode, or with what
 * json-c prints for a tree built from the same map. Nested structures are stored as real handles
 * carrying a kind mark, which decides whether a number is followed or just printed. All structures
 * live in shared tables that are reset around each test, because several tests rely on handles
 * starting at 0.
 */
#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "core/MemoryManager.h"
#include "data/DsHandles.h"
#include "data/DsJson.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "lib/Json.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "support/MapValue.h"

namespace
{

class DsJsonTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        // The reset comes after the base is set up and, in TearDown, before the base is torn down,
        // so the tables are emptied while the base fixture is still in place.
        Ds_ResetAll();
    }
    void TearDown() override
    {
        Ds_ResetAll();
        ErrorCatchingTest::TearDown();
    }

    static double Decode(const char* text) { return CallBuiltIn(F_JsonDecode, {text}).Real(); }
    static std::string Encode(double handle) { return CallBuiltIn(F_JsonEncode, {handle}).Text(); }
    // A nested structure is held as a real, so its handle is the number; the caller has to check
    // the kind mark first.
    static int32_t Handle(const ScriptValue* value) { return static_cast<int32_t>(value->real); }
};

TEST_F(DsJsonTest, DecodeNestsListsAndMaps)
{
    const int32_t top =
        static_cast<int32_t>(Decode("{\"a\": 1, \"b\": [1, 2, {\"c\": null}], \"t\": true, \"s\": \"x\"}"));
    ASSERT_GE(top, 0);
    EXPECT_EQ(MapValue(top, "a")->real, 1.0);
    EXPECT_EQ(MapValue(top, "t")->real, 1.0);
    EXPECT_STREQ(MapValue(top, "s")->GetText(), "x");
    const ScriptValue* b = MapValue(top, "b");
    // The mark is tested as a bit, since it is combined with the value's kind and an equality
    // check would fail.
    ASSERT_TRUE((b->kind & KIND_FLAG_DS_LIST) != 0);
    CDS_List* list = g_Ds.lists.Get(Handle(b));
    ASSERT_EQ(list->Size(), 3);
    EXPECT_EQ(list->GetAt(1)->real, 2.0);
    ASSERT_TRUE((list->GetAt(2)->kind & KIND_FLAG_DS_MAP) != 0);
    // A JSON null decodes to an empty map with a handle of its own, not to undefined.
    EXPECT_TRUE(DsMap_Get(Handle(list->GetAt(2)))->Empty());
}

TEST_F(DsJsonTest, NestedStructuresTakeTheirHandlesFirst)
{
    // The innermost map gets handle 0, the one under "a" gets 1 and the outer one 2, because
    // children are built before the map that holds them.
    EXPECT_EQ(Decode("{\"a\": {\"b\": {}}}"), 2.0);
    EXPECT_TRUE((MapValue(2, "a")->kind & KIND_FLAG_DS_MAP) != 0);
    EXPECT_EQ(Handle(MapValue(2, "a")), 1);
}

TEST_F(DsJsonTest, TextsThatAreNotObjectsAreWrapped)
{
    // Spaces around the brackets do not stop the text from being read as an array.
    const int32_t list = static_cast<int32_t>(Decode(" [1,2] "));
    EXPECT_TRUE((MapValue(list, "default")->kind & KIND_FLAG_DS_LIST) != 0);
    struct Case
    {
        const char* text;
        const char* value;
    };
    // Text that is no JSON is kept as it stands, even inside braces.
    for (const Case& c : {Case{"hello", "hello"}, Case{"{abc}", "{abc}"}})
    {
        const int32_t map = static_cast<int32_t>(Decode(c.text));
        EXPECT_STREQ(MapValue(map, "default")->GetText(), c.value) << c.text;
    }
    // A number argument is turned into text first, with two decimals, and that text is what gets
    // wrapped.
    const HeldValue number = CallBuiltIn(F_JsonDecode, {3.0});
    EXPECT_STREQ(MapValue(static_cast<int32_t>(number.Real()), "default")->GetText(), "3.00");
    // The text form of 1e300 is very long; the check is that the call still returns a map.
    const HeldValue huge = CallBuiltIn(F_JsonDecode, {1e300});
    EXPECT_GE(huge.Real(), 0.0);
    // Unlike "{abc}", this text is refused outright: two names without a colon give -1 and no map.
    EXPECT_EQ(Decode("{\"a\" \"b\"}"), -1.0);
}

TEST_F(DsJsonTest, EncodePrintedForm)
{
    const int32_t map = DsMap_Create();
    EXPECT_EQ(Encode(map), "{ }");
    // A handle that names no map gives empty text, which differs from the "{ }" of an empty map.
    EXPECT_EQ(Encode(99), "");
    DsMap_Get(map)->Add(HeldValue("a"), ScriptValue::Real(1));
    EXPECT_EQ(Encode(map), "{ \"a\": 1.000000 }");

    const int32_t other = DsMap_Create();
    CDS_Map* m = DsMap_Get(other);
    // Real keys print truncated, so 7.9 becomes "7". Undefined prints as an empty object while an
    // int64 prints as null.
    m->Add(ScriptValue::Real(7.9), ScriptValue::Undefined());
    m->Add(HeldValue("i"), ScriptValue::Int64(5));
    ScriptValue text = ScriptValue::String("q\"/\n\x01");
    m->Add(HeldValue("s"), text);
    // The test lets go of its own string before encoding, so the map must not depend on it. The
    // array below is treated the same way.
    text.Free();
    ScriptValue array;
    array.MakeRealArray({1, 2});
    // The element written at 32000 prints right after the first two, with nothing to fill the gap
    // between the indexes.
    array.ElementForWrite(32000) = ScriptValue::Real(3);
    m->Add(HeldValue("arr"), array);
    array.Free();
    const std::string json = Encode(other);
    // The parts are looked up one by one so that the test does not depend on the order in which
    // the map yields its keys.
    for (const char* part : {"\"7\": { }", "\"i\": null", "\"s\": \"q\\\"\\/\\n\\u0001\"",
                             "\"arr\": [ 1.000000, 2.000000, 3.000000 ]"})
    {
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
    }
}

TEST_F(DsJsonTest, RoundTripKeepsNestingAndNumbers)
{
    const char* text = "{ \"l\": [ 1.500000, [ ], { \"k\": \"v\" } ], \"n\": -2.000000 }";
    const int32_t map = static_cast<int32_t>(Decode(text));
    const int32_t again = static_cast<int32_t>(Decode(Encode(map).c_str()));
    // Comparing text with text after a second decode catches changes that handles would hide,
    // since the new structures have other numbers.
    EXPECT_EQ(Encode(again), Encode(map));
    EXPECT_NE(Encode(map).find("[ 1.500000, [ ], { \"k\": \"v\" } ]"), std::string::npos);
}

TEST_F(DsJsonTest, NonFiniteNumbersReadBack)
{
    const int32_t map = DsMap_Create();
    CDS_Map* m = DsMap_Get(map);
    m->Add(HeldValue("nan"), ScriptValue::Real(std::nan("")));
    m->Add(HeldValue("inf"), ScriptValue::Real(INFINITY));
    m->Add(HeldValue("ninf"), ScriptValue::Real(-INFINITY));
    m->Add(HeldValue("big"), ScriptValue::Real(1e300));
    const std::string json = Encode(map);
    const int32_t back = static_cast<int32_t>(Decode(json.c_str()));
    ASSERT_GE(back, 0) << json;
    // NaN is unequal to itself, so it needs isnan where the others can be compared directly.
    EXPECT_TRUE(std::isnan(MapValue(back, "nan")->real));
    EXPECT_EQ(MapValue(back, "inf")->real, INFINITY);
    EXPECT_EQ(MapValue(back, "ninf")->real, -INFINITY);
    EXPECT_EQ(MapValue(back, "big")->real, 1e300);
}

TEST_F(DsJsonTest, AStructureHoldingItselfPrintsNull)
{
    const int32_t map = DsMap_Create();
    ScriptValue self = ScriptValue::Real(map);
    // The mark is what makes this number a reference to the map. Without it the value would print
    // as a plain number and there would be no cycle.
    self.kind |= KIND_FLAG_DS_MAP;
    DsMap_Get(map)->Add(HeldValue("me"), self);
    // The encoder has to notice that the map is already being printed; following the handle again
    // would not end.
    EXPECT_EQ(Encode(map), "{ \"me\": null }");
    // Let the map go without destroying itself through its own mark.
    DsMap_Get(map)->Delete(HeldValue("me"));
}

TEST_F(DsJsonTest, DecodeIntoAnExistingMapKeepsItsKeys)
{
    const int32_t map = DsMap_Create();
    DsMap_Get(map)->Add(HeldValue("a"), ScriptValue::Real(5));
    // The answer is -1 although "b" is added, so the return value does not say whether anything
    // was stored.
    EXPECT_EQ(Json_DecodeToMap("{\"a\": {\"x\": 1}, \"b\": 2}", map), -1);
    EXPECT_EQ(MapValue(map, "a")->real, 5.0);
    // A refused key does not stop the rest of the object from being taken.
    EXPECT_EQ(MapValue(map, "b")->real, 2.0);
    // The refused nested map was not left behind.
    EXPECT_EQ(g_Ds.maps.Get(map + 1), nullptr);
    EXPECT_EQ(Json_DecodeToMap("not json", -1), -1);
    char* slot = nullptr;
    Json_EncodeMapToText(map, &slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(std::string(slot).find("\"a\": 5.000000"), std::string::npos);
    Json_EncodeMapToText(999, &slot);
    EXPECT_NE(slot, nullptr);
    // The text in the slot is released by the caller, through the same memory manager.
    MemoryManager::Free(slot);
}

TEST_F(DsJsonTest, DecodeIntoAMapWithTheKeysLeavesListsNamedByNumbersAlone)
{
    // After the reset these lists have handles 0 and 1, the very numbers that the decoded values
    // 0, 1.0 and true amount to.
    const int32_t lists[] = {g_Ds.lists.Add(new CDS_List()), g_Ds.lists.Add(new CDS_List())};
    const int32_t map = DsMap_Create();
    for (const char* key : {"a", "b", "c"})
        DsMap_Get(map)->Add(HeldValue(key), ScriptValue::Real(9));
    // Existing keys make the map refuse all three values, which must then be discarded. Discarding
    // has to go by the kind mark: treating a bare 0 or 1 as a list handle would destroy live
    // lists.
    EXPECT_EQ(Json_DecodeToMap("{\"a\": 0, \"b\": 1.0, \"c\": true}", map), -1);
    for (int32_t list : lists)
        EXPECT_NE(g_Ds.lists.Get(list), nullptr) << list;
    EXPECT_EQ(MapValue(map, "a")->real, 9.0);
}

// The text json-c prints for the tree of the map: what the encoder must write.
std::string TreeText(int32_t map)
{
    json_object* tree = Json_FromMap(DsMap_Get(map));
    // The text is copied into a string before the tree is released, because json-c keeps printed
    // text inside the object it belongs to.
    std::string text = Json_PrintedText(tree);
    json_object_put(tree);
    return text;
}

ScriptValue Marked(int32_t handle, uint32_t mark)
{
    ScriptValue value = ScriptValue::Real(handle);
    // Adds the mark to the real kind instead of replacing it, the same form that decoding leaves
    // for nested structures.
    value.kind |= mark;
    return value;
}

// Every byte but NUL, once.
std::string EveryByte()
{
    std::string text;
    // Zero is left out because the text is passed on through c_str(), where it would end the
    // string. The counter is an int since an 8-bit one could not reach 256.
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    return text;
}

TEST_F(DsJsonTest, EncodeWritesWhatJsonCPrintsForTheSameTree)
{
    struct Case
    {
        const char* name;
        std::function<void(CDS_Map&)> fill;
    };
    const Case cases[] = {
        {"empty", [](CDS_Map&) {}},
        {"every byte in a name and a value",
         [](CDS_Map& m) { m.Add(HeldValue(EveryByte().c_str()), HeldValue(EveryByte().c_str())); }},
        {"names shared by number and string keys",
         [](CDS_Map& m)
         {
             for (const char* key : {"1", "b", "2", "c"})
                 m.Add(HeldValue(key), HeldValue(key));
             // 1.0, 1.5 and 1.75 all become the name "1", which the string key "1" uses too. The
             // encoder writes directly and must still settle such clashes as the json-c tree does,
             // where a name occurs once.
             for (double key : {1.0, 1.5, 2.25, -0.5, 1.75, 3.0})
                 m.Add(ScriptValue::Real(key), ScriptValue::Real(key * 10));
         }},
        {"a string key without a holder beside the empty one",
         [](CDS_Map& m)
         {
             m.Add(HeldValue("a"), ScriptValue::Real(1));
             m.Add(HeldValue(""), ScriptValue::Real(2));
             ScriptValue none = ScriptValue::Undefined();
             // Builds a string value with a null pointer, so the key has no text at all, next to a
             // real empty string.
             none.kind = VALUE_KIND_STRING;
             none.str = nullptr;
             m.Add(none, ScriptValue::Real(3));
         }},
        {"kinds without a JSON form",
         [](CDS_Map& m)
         {
             m.Add(HeldValue("int64"), ScriptValue::Int64(5));
             m.Add(HeldValue("bool"), ScriptValue::Bool(true));
             m.Add(HeldValue("undefined"), ScriptValue::Undefined());
             m.Add(ScriptValue::Int64(9), ScriptValue::Real(1));
             // Nothing has handle 77, so these marks point to structures that do not exist and
             // there is no content to follow.
             m.Add(HeldValue("gone map"), Marked(77, KIND_FLAG_DS_MAP));
             m.Add(HeldValue("gone list"), Marked(77, KIND_FLAG_DS_LIST));
         }},
        {"nesting and cycles",
         [](CDS_Map& m)
         {
             const int32_t list = g_Ds.lists.Add(new CDS_List());
             CDS_List* items = g_Ds.lists.Get(list);
             items->Add(ScriptValue::Real(2));
             // The list contains itself, a cycle of one step.
             items->Add(Marked(list, KIND_FLAG_DS_LIST));
             const int32_t inner = DsMap_Create();
             // Handle 0 is the outer map, the first one created after the reset, so this closes a
             // longer cycle: map, list, inner map, map.
             DsMap_Get(inner)->Add(HeldValue("back"), Marked(0, KIND_FLAG_DS_MAP));
             items->Add(Marked(inner, KIND_FLAG_DS_MAP));
             // The same inner map appears twice side by side. That is no cycle, so an encoder that
             // remembered structures after finishing them would print the second one wrongly.
             items->Add(Marked(inner, KIND_FLAG_DS_MAP));
             m.Add(HeldValue("list"), Marked(list, KIND_FLAG_DS_LIST));
             m.Add(HeldValue("empty list"), Marked(g_Ds.lists.Add(new CDS_List()), KIND_FLAG_DS_LIST));
             ScriptValue array;
             array.MakeRealArray({1, -2.5});
             m.Add(HeldValue("array"), array);
             array.Free();
         }},
    };
    for (const Case& c : cases)
    {
        // The reset before each case makes the new map handle 0 again, which the cycle case counts
        // on.
        Ds_ResetAll();
        const int32_t map = DsMap_Create();
        c.fill(*DsMap_Get(map));
        EXPECT_EQ(Encode(map), TreeText(map)) << c.name;
        // The structures marked in the maps belong to nobody: let them go
        // without destroying through the marks.
        DsMap_Get(map)->Clear();
        Ds_ResetAll();
    }
}

TEST_F(DsJsonTest, EncodedNumbersAreThoseOfPercentLf)
{
    // Covers both zeros, values around half of the last printed decimal, where rounding decides
    // the digit, values too small to show, and the largest and smallest doubles. 9007199254.740992
    // is 2^53 millionths, the end of the range in which a double can hold every whole count.
    const double numbers[] = {0.0,
                              -0.0,
                              0.5e-6,
                              -0.5e-6,
                              1.5e-6,
                              2.5e-6,
                              123456.0000005,
                              0.1,
                              -3.5,
                              1e22,
                              1e300,
                              -1e300,
                              1e-300,
                              4.9e-324,
                              1.7976931348623157e308,
                              2e9 + 0.25,
                              9007199254740993.0,
                              1.0 / 3,
                              12.25,
                              -7.5,
                              -0.25,
                              100.0,
                              0.000001,
                              -2147483648.0,
                              9007199254.740991,
                              9007199254.740992,
                              4503599627370496.0};
    for (double number : numbers)
    {
        const int32_t map = DsMap_Create();
        DsMap_Get(map)->Add(HeldValue("n"), ScriptValue::Real(number));
        // The largest double prints 309 digits before the point and six after it, so with the
        // frame around it the text still fits in 400.
        char expected[400];
        std::snprintf(expected, sizeof expected, "{ \"n\": %lf }", number);
        EXPECT_EQ(Encode(map), expected);
    }
}

// Numbers that are whole counts of millionths print from the count: a sweep
// of such numbers, and of their neighbours that are not, against "%lf".
TEST_F(DsJsonTest, NumbersOfWholeMillionthsAreThoseOfPercentLf)
{
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i)
    {
        // Gives a whole number from -2^53 up to just below 2^53, so the conversion to double is
        // exact. Dividing by a power of two from 2^0 to 2^39 then only moves the binary point.
        const auto whole = static_cast<int64_t>(random() % (uint64_t{1} << 54)) - (int64_t{1} << 53);
        const double base = std::ldexp(static_cast<double>(whole), -static_cast<int>(random() % 40));
        // Three numbers per round: the base, a millionth of it, and the nearest double towards
        // zero, which tests the case just beside a whole count.
        for (double number : {base, base / 1e6, std::nextafter(base, 0.0)})
        {
            // A fresh string for each number, because Json_AppendNumber adds to what is already
            // there.
            std::string text;
            Json_AppendNumber(text, number);
            char expected[400];
            std::snprintf(expected, sizeof expected, "%lf", number);
            // Stops at the first mismatch and shows the number in hexadecimal form, which gives
            // its exact value where decimal output would round it.
            ASSERT_EQ(expected, text) << std::hexfloat << number;
        }
    }
}

} // namespace
