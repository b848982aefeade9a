/*
 * Builds small containers in memory and runs the loaders of the code, variable and function chunks
 * over them, then checks what they wrote. ContainerBuilder appends words and gives back their
 * offsets, so a test can point one word at another and read it again after the load. The loaders
 * change the bytecode in place. g_BytecodeVersion chooses the layout and has to be set before a
 * load, and fix-ups are given the CODE chunk before the VARI or FUNC chunk is read. Other tests
 * run a unit of compiled code or look up source lines.
 */
#include "core/Code.h"

#include "core/Bytecode.h"

#include "CodeTestSupport.h"
#include "world/RoomRequest.h"

namespace
{

using codetest::CodeTest;
using codetest::ContainerBuilder;

int g_eventRuns = 0;
void qbl_Object_o_Create_0(CInstance*, CInstance*)
{
    ++g_eventRuns;
}

// A code table of 1052 units, all the same event.
std::vector<CodeTableEntry>& Table()
{
    static std::vector<CodeTableEntry> table(1052, {"qbl_Object_o_Create_0", qbl_Object_o_Create_0, nullptr});
    return table;
}

// The link keeps a pointer into the vector. The vector is static and is not resized after it is
// built, so the pointer stays good.
void Provide(CompiledCodeLink* link)
{
    link->codeCount = static_cast<int32_t>(Table().size());
    link->codeTable = Table().data();
}

// Exists to give a name an entry in the function table; no test here runs it.
void F_Noop(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

class CodeObjectTest : public CodeTest
{
};

TEST_F(CodeObjectTest, CodeListGrowsFromTheLinkCountAndKeepsEmptyPositions)
{
    CompiledCode_SetProvider(Provide);
    CompiledCode_Load();
    // A negative code index still uses up position 0, but nothing is stored there, so the lookup
    // gives null.
    EXPECT_EQ(Code_Add(-1, 0), 0);
    EXPECT_EQ(Code_GetByIndex(0), nullptr);
    EXPECT_EQ(Code_ListCapacity(), 1052u);
    // The list starts with room for the link's 1052 units. These 1052 adds make 1053 positions
    // with the empty one, so it grows by half: 1052 + 526 = 1578. The chain counts 1052, as the
    // empty position is not in it.
    for (int i = 1; i < 1053; ++i)
        Code_Add(0, 0);
    EXPECT_EQ(Code_ListCapacity(), 1578u);
    EXPECT_EQ(Code_GetByIndex(1053), nullptr);
    EXPECT_EQ(Code_GetByIndex(-1), nullptr);
    EXPECT_EQ(g_Code.chainCount, 1052);
    Code_Reset();
    EXPECT_EQ(g_Code.chainCount, 0);
}

TEST_F(CodeObjectTest, ExecuteRunsTheBoundUnitUnlessOldExec)
{
    CompiledCode_SetProvider(Provide);
    CompiledCode_Load();
    CCode* code = Code_GetByIndex(Code_Add(0, 0));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->kind, 1);
    EXPECT_STREQ(code->name, "qbl_Object_o_Create_0");
    g_eventRuns = 0;
    EXPECT_TRUE(Code_ExecuteReportingErrors(nullptr, nullptr, code, nullptr, false));
    EXPECT_EQ(g_eventRuns, 1);
    // With execution off the call still answers true, so the answer does not say whether the unit
    // ran; the counter does.
    g_CodeExecutionEnabled = false;
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, code, nullptr, false));
    EXPECT_EQ(g_eventRuns, 1);
    // A code index outside the table binds nothing and runs nothing.
    g_CodeExecutionEnabled = true;
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, Code_GetByIndex(Code_Add(1052, 0)), nullptr, false));
    EXPECT_EQ(g_eventRuns, 1);
}

TEST_F(CodeObjectTest, OldCodeChunkIsTranslatedInPlace)
{
    g_BytecodeVersion = 14;
    ContainerBuilder c;
    uint32_t name = c.String("qbl_Object_o_Step_0");
    size_t chunk = c.U32(1);
    size_t table = c.U32(0);
    size_t entry = c.U32(name);
    // The code is 16 bytes long: the push with its operand, the add and the exit. In this version
    // the bytecode follows directly on the name and the length.
    c.U32(16);
    size_t push = c.U32((19u << 24) | (1u << 30) | (2u << 16)); // opcode 19 with a 4-byte operand
    c.U32(0x12345678);
    size_t add = c.U32(3u << 24);
    size_t exit = c.U32(30u << 24);
    // The slot was written as 0 because the entry's offset was not known yet. It is filled in
    // before the load.
    c.Set(table, static_cast<uint32_t>(entry));
    ChunkData data = c.Chunk(chunk);
    ASSERT_TRUE(CODE_Load(data));
    // The old opcode 19 becomes 21 with a 3 in bits 8 to 15, while the other bits stay. Below, 3
    // becomes 7 and 30 becomes 29.
    EXPECT_EQ(c.Get(push), (21u << 24) | (1u << 30) | (2u << 16) | (3u << 8));
    EXPECT_EQ(c.Get(push + 4), 0x12345678u); // operands are not translated
    EXPECT_EQ(c.Get(add), 7u << 24);
    EXPECT_EQ(c.Get(exit), 29u << 24);
    ASSERT_EQ(g_Code.chunkEntries.size(), 1u);
    EXPECT_STREQ(g_Code.chunkEntries[0].name, "qbl_Object_o_Step_0");
}

TEST_F(CodeObjectTest, VariableOccurrencesAreFixedUpAlongTheirChain)
{
    g_BytecodeVersion = 14;
    // The first built-in registered, so "x" resolves to id 0. "fuel" is no built-in and gets the
    // first user variable id.
    Variable_BuiltIn_Add("x", codetest::GetZero, nullptr);
    ContainerBuilder c;
    uint32_t fuel = c.String("fuel");
    uint32_t x = c.String("x");
    // Two occurrences of "fuel": the first word's low 29 bits step 8 bytes on.
    size_t first = c.U32(0);
    c.U32(0xA0000008);
    c.U32(0);
    // The end of the chain: the count of 2 stops the walk here, so this word's low bits are not
    // followed.
    c.U32(0xB0000000);
    // One occurrence of "x" that steps back by 4 (0x1FFFFFFC is -4 in 29 bits).
    size_t third = c.U32(0);
    c.U32(0x3FFFFFFC);
    // Version 14 has no header: the chunk is a run of name, count and offset of the first
    // occurrence.
    size_t chunk = c.U32(fuel);
    c.U32(2);
    c.U32(static_cast<uint32_t>(first));
    c.U32(x);
    c.U32(1);
    c.U32(static_cast<uint32_t>(third));
    ChunkData data = c.Chunk(chunk);
    CODE_NoteChunk(c.Chunk(0)); // the occurrences lie in the CODE chunk
    ASSERT_TRUE(VARI_Load(data));
    // The step is read from 29 bits but the id fills only 28, so the top four bits are kept. That
    // is how 0x3FFFFFFC, a step of -4, ends as 0x30000000 with id 0.
    EXPECT_EQ(c.Get(first + 4), 0xA0000000u | (kUserVariableBase & 0x0FFFFFFF));
    EXPECT_EQ(c.Get(first + 12), 0xB0000000u | (kUserVariableBase & 0x0FFFFFFF));
    EXPECT_EQ(c.Get(third + 4), 0x30000000u); // top bits kept, id 0
    // Older bytecode keeps its variables in the named variables: no slots.
    EXPECT_EQ(g_UserVariables.globalSlotCount, 0);
    EXPECT_EQ(g_UserVariables.instanceSlotCount, 0);
}

TEST_F(CodeObjectTest, VariableHeaderGivesTheSlotCountsAndNamesTheSlots)
{
    g_BytecodeVersion = 15;
    ContainerBuilder c;
    uint32_t lives = c.String("lives_left");
    size_t chunk = c.U32(3); // globals
    c.U32(0);                // instances: 0 becomes 2
    c.U32(5);                // locals
    // A version 15 entry has five words: name, scope, slot, count of occurrences and offset of the
    // first. This one has no occurrences and only gives global slot 1 its name.
    c.U32(lives);
    c.U32(static_cast<uint32_t>(kScopeGlobal));
    c.U32(1);
    c.U32(0);
    c.U32(0);
    ChunkData data = c.Chunk(chunk);
    ASSERT_TRUE(VARI_Load(data));
    EXPECT_EQ(g_UserVariables.globalSlotCount, 3);
    EXPECT_EQ(g_UserVariables.instanceSlotCount, 2);
    // The id of a slot is the user variable base plus the slot number, here 1.
    EXPECT_STREQ(Variable_NameById(nullptr, kScopeGlobal, kUserVariableBase + 1), "lives_left");
    EXPECT_EQ(Variable_GlobalSlotByName("lives_left"), 1);
}

TEST_F(CodeObjectTest, UnknownNamesStopTheLoadWithAFatalReport)
{
    g_BytecodeVersion = 14;
    ContainerBuilder c;
    uint32_t name = c.String("no_such_function");
    // The function has no occurrences, so there is nothing to fix up, yet its name must still
    // resolve.
    size_t chunk = c.U32(name);
    c.U32(0);
    c.U32(0);
    ChunkData data = c.Chunk(chunk);
    EXPECT_FALSE(FUNC_Load(data));
    EXPECT_EQ(std::string(Error_LastText()), "Error on load\nUnable to find function no_such_function\n");

    // Clears the first report, so that the text checked below can only come from the second load.
    Error_ResetState();
    g_BytecodeVersion = 15;
    ContainerBuilder v;
    uint32_t nope = v.String("nope");
    size_t vchunk = v.U32(0);
    v.U32(1);
    v.U32(0);
    v.U32(nope);
    // The built-in scope sends the name to the table of built-in variables, where no "nope" was
    // registered.
    v.U32(static_cast<uint32_t>(kScopeBuiltIn));
    v.U32(0);
    v.U32(0);
    v.U32(0);
    ChunkData vdata = v.Chunk(vchunk);
    EXPECT_FALSE(VARI_Load(vdata));
    EXPECT_EQ(std::string(Error_LastText()), "Error on load\nUnable to find variable nope\n");
}

TEST_F(CodeObjectTest, ASlotWhoseIdPassesTheIdRangeIsALoadError)
{
    g_BytecodeVersion = 15;
    ContainerBuilder c;
    uint32_t name = c.String("far");
    size_t chunk = c.U32(1);
    c.U32(1);
    c.U32(0);
    c.U32(name);
    c.U32(static_cast<uint32_t>(kScopeGlobal));
    // 0x7FFFFFFE is still a valid signed 32-bit number, but adding 100000 to it overflows one. The
    // sum must not wrap round into an id that looks usable.
    c.U32(0x7FFFFFFE); // 100000 + this is past the largest id
    c.U32(0);
    c.U32(0);
    ChunkData data = c.Chunk(chunk);
    EXPECT_FALSE(VARI_Load(data));
    EXPECT_EQ(std::string(Error_LastText()), "Error on load\nUnable to find variable far\n");
}

TEST_F(CodeObjectTest, UnknownNamesInAChangedGameEndOnlyThatGame)
{
    g_BytecodeVersion = 14;
    Error_ResetState();
    // Turns the fatal report into a request to end the game. The load then answers true, and the
    // call's operand becomes -1, an index that names no function.
    g_Error.errorEndsGameOnly = true;
    RoomRequest = ROOM_REQUEST_NONE;
    ContainerBuilder c;
    uint32_t name = c.String("no_such_function");
    size_t call = c.U32(0);
    c.U32(0);
    size_t chunk = c.U32(name);
    c.U32(1);
    c.U32(static_cast<uint32_t>(call));
    ChunkData data = c.Chunk(chunk);
    CODE_NoteChunk(c.Chunk(0));   // the occurrences lie in the CODE chunk
    EXPECT_TRUE(FUNC_Load(data)); // loading goes on
    EXPECT_EQ(c.Get(call + 4), 0xFFFFFFFFu);
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_END_GAME);
    EXPECT_EQ(std::string(Error_LastText()), "Error on load\nUnable to find function no_such_function\n");
    // The request is global and would otherwise still be pending in the next test.
    RoomRequest = ROOM_REQUEST_NONE;
}

TEST_F(CodeObjectTest, FunctionOccurrencesReceiveTheIndex)
{
    g_BytecodeVersion = 15;
    Function_Add("a", F_Noop, 0, 0);
    Function_Add("b", F_Noop, 0, 0);
    ContainerBuilder c;
    uint32_t name = c.String("b");
    uint32_t code = c.String("qbl_Script_s");
    size_t call = c.U32(0);
    c.U32(0);
    // In version 15 the count of functions comes first, and a table of local names follows the
    // entries.
    size_t chunk = c.U32(1);
    c.U32(name);
    c.U32(1);
    c.U32(static_cast<uint32_t>(call));
    c.U32(1); // code-locals table: one entry
    c.U32(0);
    c.U32(code);
    ChunkData data = c.Chunk(chunk);
    CODE_NoteChunk(c.Chunk(0)); // the occurrences lie in the CODE chunk
    ASSERT_TRUE(FUNC_Load(data));
    // "b" was added second, so its index is 1; the 0 of "a" could not be told from an operand left
    // unwritten.
    EXPECT_EQ(c.Get(call + 4), 1u);
    ASSERT_EQ(g_UserVariables.localNames.size(), 1u);
    EXPECT_EQ(g_UserVariables.localNames[0].codeName, "qbl_Script_s");
}

TEST_F(CodeObjectTest, OccurrenceChainsLongerThanTheContainerAreDamaged)
{
    g_BytecodeVersion = 14;
    Function_Add("f", F_Noop, 0, 0);
    Variable_BuiltIn_Add("v", codetest::GetZero, nullptr);
    struct Case
    {
        const char* name;
        bool (*load)(ChunkData&);
        // The count comes from the file. Followed as it stands, 0x7FFFFFFF steps of 0 would go
        // over the same word some two billion times.
        int32_t occurrences;
    } cases[] = {
        // Each occurrence's word steps 0 on: the chain stands still.
        {"function, a chain that stands still", FUNC_Load, 0x7FFFFFFF},
        {"variable, a chain that stands still", VARI_Load, 0x7FFFFFFF},
        // More occurrences than the container has words.
        {"function, more than the words", FUNC_Load, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ContainerBuilder b;
        uint32_t name = b.String(c.load == FUNC_Load ? "f" : "v");
        size_t call = b.U32(0);
        b.U32(0);
        size_t chunk = b.U32(name);
        b.U32(static_cast<uint32_t>(c.occurrences));
        b.U32(static_cast<uint32_t>(call));
        ChunkData data = b.Chunk(chunk);
        EXPECT_FALSE(c.load(data));
    }
}

TEST_F(CodeObjectTest, LineInformation)
{
    // Pairs of bytecode offset and source position: 0 to 3, 16 to 10, 40 to 20. The last pair at
    // or before the offset counts, so 20 finds position 10, 99 finds 20, and 16 finds its own
    // pair.
    const int32_t table[] = {0, 3, 16, 10, 40, 20};
    VMBuffer lines;
    lines.size = sizeof(table);
    lines.data = reinterpret_cast<const uint8_t*>(table);
    EXPECT_FALSE(Debug_FindLineEntry(nullptr, 5).has_value());
    EXPECT_EQ(Debug_FindLineEntry(&lines, 20)->sourcePosition, 10);
    EXPECT_EQ(Debug_FindLineEntry(&lines, 99)->sourcePosition, 20);
    EXPECT_EQ(Debug_FindLineEntry(&lines, 16)->sourcePosition, 10);

    const char* text = "a = 1;\r\nb = 2;\n#line lander 40\nc = 3;\nd = 4;";
    LineEntry atB{0, 9};
    LineEntry atA{0, 2};
    EXPECT_STREQ(Debug_SourceLineText(&atA, text), "a = 1;"); // up to the carriage return
    // Lines end at a carriage return only, so the rest of the text follows.
    EXPECT_STREQ(Debug_SourceLineText(&atB, text), "b = 2;\n#line lander 40\nc = 3;\nd = 4;");
    EXPECT_STREQ(Debug_SourceLineText(nullptr, text), "<unknown source line>");
    LineEntry atStart{0, 0};
    EXPECT_EQ(Debug_SourceLineNumber(&atStart, text, nullptr), 1);
    EXPECT_EQ(Debug_SourceLineNumber(&atB, text, nullptr), 2);
    LineEntry atD{0, static_cast<int32_t>(std::strlen(text)) - 2};
    char* name = nullptr;
    EXPECT_EQ(Debug_SourceLineNumber(&atD, text, &name), 41);
    EXPECT_STREQ(name, "lander");
    // The name was allocated for the caller, who has to free it with delete[].
    delete[] name;
    // The position lies past the end of the empty text, which gives -1 and no line number.
    EXPECT_EQ(Debug_SourceLineNumber(&atD, "", nullptr), -1);
}

} // namespace

namespace
{

// A version-15 CODE chunk of one entry over `words`, starting at `start`.
bool LoadCode(const std::vector<uint32_t>& words, uint32_t start = 0)
{
    ContainerBuilder c;
    const uint32_t name = c.String("code");
    const size_t chunk = c.U32(1);
    const size_t table = c.U32(0);
    // The five words of a version 15 entry: name, length in bytes, a zero, the way to the
    // bytecode, and the byte offset where execution starts.
    const size_t entry = c.U32(name);
    c.U32(static_cast<uint32_t>(words.size() * 4));
    c.U32(0);
    const size_t relative = c.U32(0);
    c.U32(start);
    const size_t bytecode = c.Size();
    for (uint32_t word : words)
        c.U32(word);
    c.Set(table, static_cast<uint32_t>(entry));
    // The distance counts from the word that holds it, not from the start of the entry or the
    // chunk.
    c.Set(relative, static_cast<uint32_t>(bytecode - relative));
    ChunkData data = c.Chunk(chunk);
    return CODE_Load(data);
}

constexpr uint32_t kPushInt = 0xC0020000;    // push.i with its operand
constexpr uint32_t kPushDouble = 0xC0000000; // push.d with its operand
constexpr uint32_t kPushString = 0xC0060000; // push.s with its operand
constexpr uint32_t kPopz = 0x9E020000;       // popz.i
// The low 23 bits are a signed count of words from the branch itself: 0 is the branch, 1 the word
// after it, 0x7FFFFF is -1 and 0x7FFFFE is -2.
constexpr uint32_t kBranch = 0xB6000000;     // b, plus a word count

} // namespace

TEST_F(CodeObjectTest, CodeThatTheInterpreterCouldNotTrustIsRefused)
{
    g_BytecodeVersion = 15;
    // A table of one string: index 0 is inside and index 1 is just past it.
    g_Code.strings = {"one"};
    struct Case
    {
        const char* name;
        std::vector<uint32_t> words;
        // In bytes, so 4 is the second word: an operand in one case below, and the end of a
        // one-word code in another.
        uint32_t start;
        bool loads;
    };
    // A branch may go to the end of the code but not past it. With kBranch | 1 as word 3 of 4, the
    // target is word 4, the end; kBranch | 2 as the only word aims at word 2, one too far. push.d
    // reads two words, so one word after it is not enough, and it is measured that way even with
    // its operand bit cleared.
    const Case cases[] = {
        {"sound code", {kPushInt, 5, kPopz, kBranch | 1}, 0, true},
        {"a branch to the end", {kBranch | 1}, 0, true},
        {"a branch to itself", {kBranch}, 0, true},
        {"a branch past the end", {kBranch | 2}, 0, false},
        {"a branch before the start", {kPopz, kBranch | 0x7FFFFE}, 0, false},
        {"a branch into an operand", {kPushInt, 5, kBranch | 0x7FFFFF}, 0, false},
        {"an operand past the end", {kPopz, kPushDouble, 0}, 0, false},
        {"push reading past the end without its bit", {kPushDouble & ~kVMOperandFollows}, 0, false},
        {"a string index in the table", {kPushString, 0}, 0, true},
        // The operand of a debugger string (type 7) is a word; read as an
        // instruction it would branch before the code.
        {"a debugger string's operand", {kPushString | (1u << 16), kBranch | 0x7FFFFF}, 0, true},
        {"a string index past the table", {kPushString, 1}, 0, false},
        {"a start inside an operand", {kPushInt, 5, kPopz}, 4, false},
        {"a start at the end", {kPopz}, 4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadCode(c.words, c.start), c.loads);
        // The next case starts without this one's code, and the one-string table is set again for
        // it.
        Code_Reset();
        g_Code.strings = {"one"};
    }
}

TEST_F(CodeObjectTest, FixUpsOutsideTheCodeOrOffTheWordGridAreRefused)
{
    g_BytecodeVersion = 14;
    Function_Add("f", F_Noop, 0, 0);
    // Offsets from the start of the code: 0 is its first word, 2 is off the word grid, and 16 is
    // the first byte past its four words, where the function chunk begins.
    for (const auto& [place, loads] : {std::pair{0, true}, std::pair{2, false}, std::pair{16, false}})
    {
        SCOPED_TRACE(place);
        ContainerBuilder c;
        const uint32_t name = c.String("f");
        const size_t code = c.U32(0);
        c.U32(0);
        c.U32(0);
        c.U32(0);
        const size_t chunk = c.U32(name);
        c.U32(1);
        c.U32(static_cast<uint32_t>(code + static_cast<size_t>(place)));
        // The CODE chunk is the four words at `code`.
        CODE_NoteChunk(*ChunkData_Make(c.bytes.data(), c.Size(), code, 16));
        ChunkData data = c.Chunk(chunk);
        EXPECT_EQ(FUNC_Load(data), loads);
    }
}

TEST_F(CodeObjectTest, OldEntriesSharingBytesAreCheckedAfterEveryRenumbering)
{
    g_BytecodeVersion = 14;
    ContainerBuilder c;
    const uint32_t outerName = c.String("outer");
    const uint32_t innerName = c.String("inner");
    const size_t chunk = c.U32(2);
    const size_t innerSlot = c.U32(0);
    const size_t outerSlot = c.U32(0);
    // The outer code's bytes hold the inner entry, header and all, so the
    // inner code is renumbered twice: its old call (a count of -1 in the
    // low bits) becomes a call, then a bf back to the word before. That
    // lands inside the outer code but before the start of the inner one.
    const size_t outer = c.U32(outerName);
    // These 16 bytes are the inner entry's name and length and its two words of code.
    c.U32(16);
    const size_t inner = c.U32(innerName);
    c.U32(8);
    c.U32((26u << 24) | 0x7FFFFF);
    c.U32(30u << 24);
    // The table names the inner entry first, so its code is renumbered for itself and then again
    // as part of the outer one. A check made right after the first pass would miss what the second
    // one turns it into.
    c.Set(innerSlot, static_cast<uint32_t>(inner));
    c.Set(outerSlot, static_cast<uint32_t>(outer));
    ChunkData data = c.Chunk(chunk);
    EXPECT_FALSE(CODE_Load(data));
}

TEST_F(CodeObjectTest, FunctionFixUpsThatBreakTheCodeFailTheLoad)
{
    g_BytecodeVersion = 15;
    Function_Add("f", F_Noop, 0, 0);
    constexpr uint32_t kCallInt = 0xD9020000; // call.i with its operand
    // The fix-up at the first word writes the function's index (0) over the
    // second: a call's operand, or a popz that becomes a push.d reading
    // eight bytes past the code.
    for (const auto& [second, loads] : {std::pair{kCallInt, true}, std::pair{kPopz, false}})
    {
        SCOPED_TRACE(loads);
        // Both rounds load a CODE chunk into the same global state, so the first round's code is
        // cleared away.
        Code_Reset();
        ContainerBuilder c;
        const uint32_t codeName = c.String("code");
        const uint32_t functionName = c.String("f");
        const size_t codeChunk = c.U32(1);
        const size_t table = c.U32(0);
        const size_t entry = c.U32(codeName);
        c.U32(8);
        c.U32(0);
        const size_t relative = c.U32(0);
        c.U32(0);
        // Both words are the same instruction. In the call's case the second is only the operand,
        // so writing 0 over it does no harm.
        const size_t bytecode = c.U32(second);
        c.U32(second);
        const size_t codeEnd = c.Size();
        c.Set(table, static_cast<uint32_t>(entry));
        c.Set(relative, static_cast<uint32_t>(bytecode - relative));
        const size_t functionChunk = c.U32(1);
        c.U32(functionName);
        c.U32(1);
        c.U32(static_cast<uint32_t>(bytecode));
        c.U32(0); // no tables of local names
        // The CODE chunk ends before the function chunk, so the bytes of the function chunk do not
        // count as code.
        ChunkData code = *ChunkData_Make(c.bytes.data(), c.Size(), codeChunk, codeEnd - codeChunk);
        // The code passes its checks in both rounds. A refusal below therefore comes from looking
        // at the code again after the function index was written.
        ASSERT_TRUE(CODE_Load(code));
        ChunkData functions = c.Chunk(functionChunk);
        EXPECT_EQ(FUNC_Load(functions), loads);
    }
}

TEST_F(CodeObjectTest, AVariableSlotOutsideItsSlotsIsAnUnknownVariable)
{
    g_BytecodeVersion = 15;
    // The header gives 3 global, 2 instance and 5 local slots, so each of the first three pairs is
    // one past its last slot; the fourth is below 0.
    for (const auto& [instanceType, slot] : {std::pair{kScopeGlobal, 3}, std::pair{kScopeInstance, 2},
                                             std::pair{kScopeLocal, 5}, std::pair{kScopeInstance, -1}})
    {
        SCOPED_TRACE(slot);
        // The expected text is the same in each round, so the old report is cleared first and
        // cannot pass for the new one.
        Error_ResetState();
        ContainerBuilder c;
        const uint32_t name = c.String("v");
        const size_t chunk = c.U32(3); // globals
        c.U32(2);                      // instances
        c.U32(5);                      // locals
        c.U32(name);
        c.U32(static_cast<uint32_t>(instanceType));
        c.U32(static_cast<uint32_t>(slot));
        c.U32(0);
        c.U32(0);
        ChunkData data = c.Chunk(chunk);
        EXPECT_FALSE(VARI_Load(data));
        EXPECT_EQ(std::string(Error_LastText()), "Error on load\nUnable to find variable v\n");
    }
}
