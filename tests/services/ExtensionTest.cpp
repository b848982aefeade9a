// Extension packages from hand-built EXTN chunks: empty chunks, the maker's
// own package, name lookup order, native functions defined from the tests'
// library and called by function index, initialisation and finalisation
// functions, sparse ids and damaged chunks.

#include "services/Extension.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/ChunkData.h"
#include "runner/GameData.h"
#include "tests/services/NativeFixture.h"
#include "tests/support/BuiltInCall.h"
#include "tests/vm/VMTestSupport.h"
#include "tools/pack/ContainerWriter.h"
#include "tools/pack/ExtensionWriter.h"

namespace
{

using Packages = std::vector<std::optional<pack::ExtensionPackage>>;

// Describes one function of a library: the name scripts use, its id, and the name the library
// exports it under. Its function index is kFunctionIndexExtensionBase plus the id. In these tests
// kind 1 goes with text and kind 2 with numbers, for arguments and results alike.
pack::ExtensionFunction Native(const char* name, uint32_t id, const char* externalName,
                               std::vector<uint32_t> argumentKinds = {}, uint32_t resultKind = 2)
{
    return {name, id, 12, resultKind, externalName, std::move(argumentKinds)};
}

// One native-library file of the tests' library.
pack::ExtensionFile NativeFile(std::vector<pack::ExtensionFunction> functions,
                               std::optional<std::string> initialisation = std::nullopt,
                               std::optional<std::string> finalisation = std::nullopt)
{
    // The record holds the finalisation name before the initialisation name, the reverse of the
    // parameters. The 1 is the file kind that gets its functions defined from a native library.
    return {kNativeFixtureName, std::move(finalisation), std::move(initialisation), 1, std::move(functions)};
}

// A file may be nullopt, which leaves an empty slot in the package's table.
pack::ExtensionPackage Package(const char* name, std::vector<std::optional<pack::ExtensionFile>> files)
{
    return {name, std::nullopt, std::nullopt, std::move(files)};
}

// Without packages the chunk is left with no bytes at all, while an empty list still writes a
// count of 0; the loader has to accept both.
std::vector<uint8_t> Container(std::optional<Packages> packages)
{
    pack::Game game;
    if (packages) game.customChunks["EXTN"] = pack::ExtensionChunk(*packages);
    return pack::PackGame(game);
}

// Loads the EXTN chunk of a packed game, which has to contain one, as the span is used unchecked.
// The whole container goes along with the span because the offsets inside the records count from
// the container's start.
bool LoadChunk(std::vector<uint8_t>& container)
{
    const std::optional<pack::ChunkSpan> span = pack::FindChunk(container, "EXTN");
    const std::optional<ChunkData> data =
        ChunkData_Make(container.data(), container.size(), span->offset, span->size);
    return Extension_Load(*data);
}

class ExtensionTest : public NativeLibraryTest
{
  protected:
    // The container dies on return, so whatever a test does afterwards works from what
    // Extension_Load kept for itself.
    bool Load(std::optional<Packages> packages)
    {
        std::vector<uint8_t> container = Container(std::move(packages));
        return LoadChunk(container);
    }
    void LoadAndPrepare(Packages packages)
    {
        // A fatal failure here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(Load(std::move(packages)));
        EXPECT_TRUE(Extension_Prepare());
    }
    // Calls as bytecode would, by function index: it looks the id up by name and adds the base. An
    // unknown name fails the id check and the call is still made.
    static HeldValue CallByName(const char* name, const std::vector<HeldValue>& args = {})
    {
        HeldValue result;
        const int id = Extension_FindFunction(name);
        EXPECT_GE(id, 0) << name;
        // The call takes a writable ScriptValue array, so the arguments are copied, and the copies
        // are freed by hand once it is done.
        std::vector<ScriptValue> copies(args.begin(), args.end());
        EXPECT_TRUE(Extension_CallByFunctionIndex(kFunctionIndexExtensionBase + id,
                                                  static_cast<int>(copies.size()), copies.data(), result));
        for (ScriptValue& copy : copies)
            copy.Free();
        return result;
    }
    // The counters the library keeps, read through a definition of their own.
    static double LibraryCount(const char* counter)
    {
        HeldValue result;
        ExternalCall(ExternalDefine(kNativeFixtureName, counter, 0, 0, nullptr, false), 0, nullptr, result);
        return result.Real();
    }
};

TEST_F(ExtensionTest, AnEmptyChunkOrACountOfZeroDeclaresNothing)
{
    // Runs once with a chunk of no bytes and once with a chunk that counts 0 packages.
    for (std::optional<Packages> packages : {std::optional<Packages>{}, std::optional<Packages>{Packages{}}})
    {
        SCOPED_TRACE(packages ? "count 0" : "empty chunk");
        ASSERT_TRUE(Load(packages));
        EXPECT_TRUE(Extension_Prepare());
        EXPECT_EQ(Extension_FindFunction("fx_add2"), -1);
        EXPECT_TRUE(Extension_Initialise());
        EXPECT_TRUE(Extension_Finalise());
        HeldValue result;
        // Even with nothing loaded, the base index itself is accepted and answers 0. The indices
        // on either side are refused, and the result is left as it was.
        EXPECT_TRUE(Extension_CallByFunctionIndex(kFunctionIndexExtensionBase, 0, nullptr, result));
        EXPECT_EQ(result.Real(), 0);
        HeldValue untouched("kept");
        EXPECT_FALSE(Extension_CallByFunctionIndex(kFunctionIndexExtensionBase + 1, 0, nullptr, untouched));
        EXPECT_FALSE(Extension_CallByFunctionIndex(kFunctionIndexExtensionBase - 1, 0, nullptr, untouched));
        EXPECT_EQ(untouched.Text(), "kept");
    }
}

TEST_F(ExtensionTest, NativeFunctionsAreDefinedFromTheLibraryAndCalledByFunctionIndex)
{
    // The ids 0, 7 and 3 are out of order and leave gaps, so neither a function's place in the
    // file nor the number of functions can stand in for its id.
    LoadAndPrepare({Package("pkg", {NativeFile({Native("ext_add", 0, "fx_add2", {2, 2}),
                                                Native("ext_join", 7, "fx_join", {1, 1}, 1),
                                                Native("ext_none", 3, "fx_none", {}, 1)})})});
    EXPECT_EQ(CallByName("ext_add", {1.5, 2.25}).Real(), 3.75);
    EXPECT_EQ(CallByName("ext_join", {"x", "yz"}).Text(), "x+yz");
    EXPECT_EQ(CallByName("ext_none").Text(), "");
    // The runner's name lookup reaches them after the scripts.
    int index = -1;
    ASSERT_TRUE(Function_Find("ext_join", &index));
    EXPECT_EQ(index, kFunctionIndexExtensionBase + 7);
    // An id no function claims, below the largest, answers real 0.
    HeldValue gap;
    EXPECT_TRUE(Extension_CallFunction(5, 0, nullptr, gap));
    EXPECT_EQ(gap.Real(), 0);
}

TEST_F(ExtensionTest, BytecodeCallsExtensionFunctionsByFunctionIndex)
{
    // weighted(1, 2, 3, 4, 5) = 55: argument 0 is the entry pushed last;
    // the result replaces the arguments, leaving the marker under them.
    LoadAndPrepare(
        {Package("pkg", {NativeFile({Native("ext_weighted", 4, "fx_weighted5", {2, 2, 2, 2, 2})})})});
    vmtest::Assembler program;
    program.PushE(99);
    // Pushes 5 first and 1 last, which makes 1 argument 0.
    for (int16_t value = 5; value >= 1; --value)
        program.PushValue(value);
    program.Call(kFunctionIndexExtensionBase + 4, 5);
    // Copied before the run, so the same call can be run again with one more instruction: popping
    // the result uncovers the 99 pushed first, which shows that the call took exactly its five
    // arguments.
    vmtest::Assembler marker = program;
    EXPECT_EQ(vmtest::RunCode(program).real, 55.0);
    EXPECT_EQ(vmtest::RunCode(marker.Popz(VM_TYPE_VARIABLE)).real, 99.0);
}

TEST_F(ExtensionTest, TheMakersOwnPackageIsDroppedByItsExactName)
{
    // The names differ in letter case alone, so a comparison that ignored case would fail the
    // second row.
    struct Case
    {
        const char* name;
        bool kept;
    } cases[] = {{"VeskGames", false}, {"veskgames", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadAndPrepare({Package(c.name, {NativeFile({Native("ext_init", 0, "fx_init")}, "ext_init")})});
        // The counter belongs to the library, so each case is judged by the difference it makes
        // and not by the total.
        const double before = LibraryCount("fx_init_count");
        EXPECT_TRUE(Extension_Initialise());
        EXPECT_EQ(Extension_FindFunction("ext_init") >= 0, c.kept);
        EXPECT_EQ(LibraryCount("fx_init_count") - before, c.kept ? 1 : 0);
    }
}

TEST_F(ExtensionTest, AnEarlierSlotWinsANameTheLaterOnesShare)
{
    // Kind 2, so the external name "x" is not looked up in any library.
    pack::ExtensionFile kindTwo{
        "other", std::nullopt, std::nullopt, 2, {Native("dup", 9, "x"), Native("b", 8, "x")}};
    pack::ExtensionFile first = kindTwo;
    first.functions = {Native("a", 4, "x"), Native("b", 6, "x")};
    pack::ExtensionFile second = kindTwo;
    second.functions = {Native("dup", 5, "x"), Native("b", 2, "x")};
    // The empty package slot and the empty file slot are passed over. Search order is package,
    // then file: "dup" is 5 from package one before 9 from package two, and "b" is 6 from the
    // first file although the second file has the smaller id 2.
    LoadAndPrepare({std::nullopt, Package("one", {std::nullopt, first, second}), Package("two", {kindTwo})});
    EXPECT_EQ(Extension_FindFunction("dup"), 5);
    EXPECT_EQ(Extension_FindFunction("b"), 6);
    EXPECT_EQ(Extension_FindFunction("missing"), -1);
    // A file of a kind that is never defined: found, and its call answers real 0.
    HeldValue result("text");
    EXPECT_TRUE(Extension_CallFunction(5, 0, nullptr, result));
    EXPECT_EQ(result.Real(), 0);
}

TEST_F(ExtensionTest, SparseLargeIdsNeedNoTableOfThatSize)
{
    // A table indexed by id would need two billion entries; the dispatch table holds 2, one for
    // each declared function.
    constexpr uint32_t kLarge = 2000000000;
    pack::ExtensionFile kindFour{"f", std::nullopt, std::nullopt, 4, {Native("far", kLarge, "x")}};
    LoadAndPrepare({Package("pkg", {kindFour, NativeFile({Native("ext_add", 1, "fx_add2", {2, 2})})})});
    EXPECT_EQ(g_Extensions.largestId, static_cast<int32_t>(kLarge));
    EXPECT_EQ(g_Extensions.dispatch.size(), 2u);
    HeldValue untouched("kept");
    // The call counts as handled but leaves the result alone for a file of kind 4, whereas the
    // kind 2 file of the test above sets it to 0.
    EXPECT_TRUE(Extension_CallFunction(static_cast<int>(kLarge), 0, nullptr, untouched));
    EXPECT_EQ(untouched.Text(), "kept");
    EXPECT_EQ(CallByName("ext_add", {1, 2}).Real(), 3);
}

TEST_F(ExtensionTest, InitialisationAndFinalisationRunEachFilesFunction)
{
    LoadAndPrepare(
        {Package("pkg", {NativeFile({Native("ext_init", 0, "fx_init"), Native("ext_final", 1, "fx_final")},
                                    "ext_init", "ext_final"),
                         NativeFile({}, "", std::nullopt)})});
    EXPECT_TRUE(Extension_Initialise());
    // A second call runs the functions again, hence an initialisation count of 2 against a
    // finalisation count of 1.
    EXPECT_TRUE(Extension_Initialise());
    EXPECT_TRUE(Extension_Finalise());
    EXPECT_EQ(LibraryCount("fx_init_count"), 2);
    EXPECT_EQ(LibraryCount("fx_final_count"), 1);
}

// The first file's function is declared with one argument of kind 2. The count of 1 comes from the
// second file, which shows that the start went on past the first.
TEST_F(ExtensionTest, AnInitialisationFunctionDeclaredWithArgumentsIsCalledWithNoneAndTheStartGoesOn)
{
    LoadAndPrepare({Package("pkg", {NativeFile({Native("ext_one", 0, "fx_mark0", {2})}, "ext_one"),
                                    NativeFile({Native("ext_init", 1, "fx_init")}, "ext_init")})});
    EXPECT_TRUE(Extension_Initialise());
    EXPECT_EQ(LibraryCount("fx_init_count"), 1);
}

TEST_F(ExtensionTest, AMissingInitialisationFunctionStopsTheStartWithAFatalReport)
{
    // The name is looked for in its own package only.
    LoadAndPrepare(
        {Package("one", {NativeFile({}, "ext_init"), NativeFile({Native("x", 2, "fx_init")}, "x")}),
         Package("two", {NativeFile({Native("ext_init", 1, "fx_init")})})});
    EXPECT_FALSE(Extension_Initialise());
    EXPECT_TRUE(Reported("Could not locate initialization function ext_init"));
    EXPECT_EQ(LibraryCount("fx_init_count"), 0);
}

TEST_F(ExtensionTest, TheChunkWalkReadsTheChunkAndANextGameWithoutPackagesHasNone)
{
    // Takes a whole game through load and free. The container is held by value, so its bytes
    // outlive every step that reads them.
    auto walk = [](std::vector<uint8_t> container)
    {
        ASSERT_TRUE(Code_Load(container.data(), container.size()));
        ASSERT_TRUE(LoadChunks(container.data(), container.size()));
        RunnerFreeGame();
    };
    walk(Container(Packages{Package("pkg", {NativeFile({Native("ext_add", 3, "fx_add2")})})}));
    // Still found after RunnerFreeGame: the packages stay until the next game's chunk is loaded,
    // and it is that load, empty as it is, that clears them.
    EXPECT_EQ(Extension_FindFunction("ext_add"), 3);
    walk(Container(std::nullopt)); // an EXTN chunk of no bytes
    EXPECT_EQ(Extension_FindFunction("ext_add"), -1);
}

TEST_F(ExtensionTest, DamagedChunksAreRefused)
{
    // Where the first package, file and function records stand.
    struct Places
    {
        size_t chunk, package, file, function;
    };
    // Follows the offsets from the chunk to the first package, file and function. The chunk has
    // its count at 0 and the first package offset at 4; a package has its file count at 12 and
    // first file offset at 16; a file has its function count at 16 and first function offset at
    // 20.
    auto places = [](const std::vector<uint8_t>& b)
    {
        Places p{};
        p.chunk = pack::FindChunk(b, "EXTN")->offset;
        p.package = pack::GetU32At(b, p.chunk + 4);
        p.file = pack::GetU32At(b, p.package + 16);
        p.function = pack::GetU32At(b, p.file + 20);
        return p;
    };
    // Each row overwrites one 32-bit field. Some values are picked to wrap in 32-bit arithmetic:
    // 0x40000000 offsets of 4 bytes come to 0, and 0xFFFFFFF0 plus 16 is 0 as well, so a bounds
    // check done in 32 bits would let them pass.
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&, const Places&)> damage;
    } cases[] = {
        {"package count past the chunk", [](auto& b, const Places& p) { pack::PutU32At(b, p.chunk, 1000); }},
        {"package outside the container",
         [](auto& b, const Places& p) { pack::PutU32At(b, p.chunk + 4, 0xFFFFFFF0); }},
        {"package name outside the container",
         [](auto& b, const Places& p) { pack::PutU32At(b, p.package, static_cast<uint32_t>(b.size()) - 2); }},
        {"file count past the container",
         [](auto& b, const Places& p) { pack::PutU32At(b, p.package + 12, 0x40000000); }},
        {"function count past the container",
         [](auto& b, const Places& p) { pack::PutU32At(b, p.file + 16, 0x3FFFFFFF); }},
        {"function offset 0", [](auto& b, const Places& p) { pack::PutU32At(b, p.file + 20, 0); }},
        {"id past the function index range",
         [](auto& b, const Places& p) { pack::PutU32At(b, p.function + 4, 0x7FFFFFFF); }},
        {"argument count past the container",
         [](auto& b, const Places& p) { pack::PutU32At(b, p.function + 20, 0xFFFFFFFF); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the damage does not add up and a refusal is due to that one
        // field.
        std::vector<uint8_t> container =
            Container(Packages{Package("pkg", {NativeFile({Native("ext_add", 0, "fx_add2", {2, 2})})})});
        c.damage(container, places(container));
        EXPECT_FALSE(LoadChunk(container));
        EXPECT_TRUE(g_Extensions.packages.empty());
    }
}

TEST_F(ExtensionTest, RecordsSharedByManySlotsCannotMultiplyTheChunk)
{
    constexpr size_t kSlots = 400;
    std::vector<std::optional<pack::ExtensionFile>> files(kSlots);
    files[0] = NativeFile(std::vector<pack::ExtensionFunction>(kSlots, Native("f", 0, "x")));
    std::vector<uint8_t> container = Container(Packages{Package("pkg", files)});
    // The container loads before it is changed, so the refusal further down comes from the shared
    // offsets and not from the 400 slots.
    ASSERT_TRUE(LoadChunk(container));
    // Every file slot leads to the one file, every function offset to its
    // first function: a few kilobytes standing for 160000 functions.
    const size_t package = pack::GetU32At(container, pack::FindChunk(container, "EXTN")->offset + 4);
    const uint32_t file = pack::GetU32At(container, package + 16);
    const uint32_t function = pack::GetU32At(container, file + 20);
    for (size_t i = 0; i < kSlots; ++i)
    {
        // Every offset written here points at a valid record, so checking records one by one finds
        // nothing wrong; only a limit on the total can refuse the chunk.
        pack::PutU32At(container, package + 16 + 4 * i, file);
        pack::PutU32At(container, file + 20 + 4 * i, function);
    }
    EXPECT_FALSE(LoadChunk(container));
    // The first load had filled the list, so a refused load also drops the packages of the one
    // before it.
    EXPECT_TRUE(g_Extensions.packages.empty());
}

} // namespace
