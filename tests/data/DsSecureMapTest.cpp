/*
 * Saves maps through the secure built-ins and loads them back, checking when a load must be
 * refused. A saved file is an 80-digit header tied to the machine identifier, followed by the
 * map's content. The fixture points the platform at an identifier file of its own, so a test can
 * change machines between a save and a load. Refusals must come from the header, the content or
 * the file's place, and a failed save must not damage the file already there.
 */
#include <filesystem>
#include <fstream>

#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsSecureMap.h"
#include "lib/FileTestSupport.h"
#include "platform/MachineId.h"
#include "support/FullDisk.h"
#include "support/MapValue.h"

namespace
{

class DsSecureMapTest : public FileTest
{
  protected:
    void SetUp() override
    {
        FileTest::SetUp();
        Ds_ResetAll();
        UseMachine("machine-one-0123456789abcdef");
    }
    void TearDown() override
    {
        Platform_SetMachineIdFile(nullptr);
        Ds_ResetAll();
        FileTest::TearDown();
    }
    // The temporary stream closes at the end of its statement, so the identifier is on disk before
    // the platform is pointed at it. A second call overwrites the same file.
    void UseMachine(const char* id)
    {
        const std::string path = root_ + "/machine-id";
        std::ofstream(path) << id << "\n";
        Platform_SetMachineIdFile(path.c_str());
    }
    // The answer is 0 for a refused or failed save as well as a good one, so tests must look at
    // the file or the log to tell them apart.
    static double Save(double map, const char* name)
    {
        return CallBuiltIn(F_DsMapSecureSave, {map, name}).Real();
    }
    // Answers the handle of a new map, or -1 when the file is refused.
    static int32_t Load(const char* name)
    {
        return static_cast<int32_t>(CallBuiltIn(F_DsMapSecureLoad, {name}).Real());
    }
};

TEST_F(DsSecureMapTest, RoundTripOnTheSameMachine)
{
    const int32_t map = DsMap_Create();
    const int32_t list = DsList_NewIndex();
    g_Ds.lists.slots[list] = new CDS_List();
    g_Ds.lists.slots[list]->Add(ScriptValue::Real(2));
    ScriptValue marked = ScriptValue::Real(list);
    // The mark makes the number count as a list handle, so the save takes in the list's elements;
    // the loaded value must carry the mark again.
    marked.kind |= KIND_FLAG_DS_LIST;
    CDS_Map* m = DsMap_Get(map);
    ScriptValue name = ScriptValue::String("pilot");
    m->Add(HeldValue("name"), name);
    m->Add(HeldValue("score"), ScriptValue::Real(1.25));
    m->Add(HeldValue("list"), marked);
    name.Free();

    EXPECT_EQ(Save(map, "secure.dat"), 0.0);
    const std::string file = ReadFile(save_ + "secure.dat");
    ASSERT_GT(file.size(), 80u);
    EXPECT_EQ(file.substr(0, 80), DsSecure_MakeHeader());
    EXPECT_EQ(file.substr(0, 80).find_first_not_of("0123456789abcdef"), std::string::npos);

    const int32_t back = Load("secure.dat");
    ASSERT_GE(back, 0);
    EXPECT_STREQ(MapValue(back, "name")->GetText(), "pilot");
    EXPECT_EQ(MapValue(back, "score")->real, 1.25);
    const ScriptValue* nested = MapValue(back, "list");
    ASSERT_TRUE((nested->kind & KIND_FLAG_DS_LIST) != 0);
    EXPECT_EQ(g_Ds.lists.Get(static_cast<int32_t>(nested->real))->GetAt(0)->real, 2.0);
}

TEST_F(DsSecureMapTest, AnotherMachineOrAChangedHeaderLoadsNothing)
{
    const int32_t map = DsMap_Create();
    Save(map, "a.dat");
    Save(map, "b.dat");
    // The header depends on neither the file name nor the moment of saving.
    EXPECT_EQ(ReadFile(save_ + "a.dat").substr(0, 80), ReadFile(save_ + "b.dat").substr(0, 80));
    EXPECT_GE(Load("a.dat"), 0);

    std::string changed = ReadFile(save_ + "a.dat");
    // The replacement always differs from the old digit and is still a hex digit, so only the
    // header's value is wrong, not its form.
    changed[40] = changed[40] == '0' ? '1' : '0';
    WriteFile(save_ + "changed.dat", changed);
    EXPECT_EQ(Load("changed.dat"), -1);

    UseMachine("machine-two");
    EXPECT_EQ(Load("a.dat"), -1);
    // Machines without an identifier share one header.
    Platform_SetMachineIdFile((root_ + "/none").c_str());
    const std::string shared = DsSecure_MakeHeader();
    EXPECT_EQ(shared.size(), 80u);
    EXPECT_NE(shared, ReadFile(save_ + "a.dat").substr(0, 80));
}

TEST_F(DsSecureMapTest, EdgeFiles)
{
    // A handle that names no map writes an empty map.
    EXPECT_EQ(Save(-1, "empty.dat"), 0.0);
    const int32_t empty = Load("empty.dat");
    ASSERT_GE(empty, 0);
    EXPECT_TRUE(DsMap_Get(empty)->Empty());
    // Only the header: no JSON text.
    WriteFile(save_ + "header.dat", DsSecure_MakeHeader());
    EXPECT_EQ(Load("header.dat"), -1);
    WriteFile(save_ + "short.dat", "abc");
    EXPECT_EQ(Load("short.dat"), -1);
    // The header is the right one here, so the refusal has to come from the content behind it.
    WriteFile(save_ + "garbage.dat", DsSecure_MakeHeader() + "!!!!");
    EXPECT_EQ(Load("garbage.dat"), -1);
    // Never read from the bundle folder, never outside the save area.
    WriteFile(game_ + "/bundle.dat", ReadFile(save_ + "empty.dat"));
    // The same bytes loaded from the save area above, so only the folder can cause this -1.
    EXPECT_EQ(Load("bundle.dat"), -1);
    EXPECT_EQ(Load("../outside.dat"), -1);
    EXPECT_EQ(Save(-1, "../outside.dat"), 0.0);
    EXPECT_FALSE(Exists(root_ + "/outside.dat"));
}

TEST_F(DsSecureMapTest, ASaveThatFillsTheDiskLeavesTheOldFileByteForByte)
{
    const int32_t small = DsMap_Create();
    ASSERT_EQ(Save(small, "secure.dat"), 0.0);
    const std::string old = ReadFile(save_ + "secure.dat");
    const int32_t large = DsMap_Create();
    // The text has 8192 characters against the 1024 passed below, so the new file cannot fit.
    ScriptValue text = ScriptValue::String(std::string(8192, 'n').c_str());
    DsMap_Get(large)->Add(HeldValue("text"), text);
    text.Free();
    const FullDiskOutcome outcome =
        RunOnFullDisk(1024,
                      [&]
                      {
                          log_.Clear();
                          return Save(large, "secure.dat") == 0.0 &&
                                 log_.text.find("Error! failed to save file '") != std::string::npos;
                      });
    // True means the save answered 0 and also logged the error.
    EXPECT_EQ(outcome, FullDiskOutcome::ActAnsweredTrue);
    EXPECT_EQ(ReadFile(save_ + "secure.dat"), old);
    EXPECT_GE(Load("secure.dat"), 0);
}

TEST_F(DsSecureMapTest, ALinkPlantedInTheSaveAreaLoadsNothingFromOutside)
{
    // The file is a valid save of this machine, moved out and linked back, so the refusal can only
    // come from where the link leads.
    Save(-1, "mine.dat");
    std::filesystem::rename(save_ + "mine.dat", root_ + "/elsewhere.dat");
    std::filesystem::create_symlink(root_ + "/elsewhere.dat", save_ + "planted.dat");
    EXPECT_EQ(Load("planted.dat"), -1);
}

} // namespace
