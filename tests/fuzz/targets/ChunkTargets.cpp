// The container's readers: the two passes over a whole container, and each
// chunk reader on its own chunk of a container; the code that the CODE reader
// accepts is also run, each entry for a bounded number of steps. The starting
// inputs are containers of the pack library holding records in every chunk it
// writes.

#include <optional>

#include "core/BuiltInFunction.h"
#include "core/ChunkData.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/ShellHooks.h"
#include "core/UserVariable.h"
#include "graphics/Texture.h"
#include "objmodel/JsException.h"
#include "runner/GameData.h"
#include "runner/StartUp.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/vm/BytecodeAssembler.h"
#include "tools/pack/GameData.h"
#include "vm/VMExec.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/RoomList.h"
#include "world/TimeLine.h"

namespace
{

using fuzz::Bytes;

// What reading any chunk can leave behind. The resource lists a chunk fills
// are each reader's own to empty (the whole walk empties them all): emptying
// one walks every bucket of its tables even when the input made nothing.
void ResetCodeAndHeader()
{
    RunnerFreeGame();
    GR_Texture_ClearTable();
    Code_Reset();
    Variable_ResetUserState();
    Options_Reset();
    GameHeader_Reset();
    g_BytecodeVersion = 0;
}

void ResetResourceLists()
{
    Room_Free();
    Object_Free();
    Script_Clear();
    TimeLine_Free();
}

// A loop over int32, double and string arithmetic, a comparison and a
// conversion, two comparisons joined by and, then calls and with-blocks, as
// the bytecode of the starting inputs.
std::vector<uint8_t> SeedBytecode()
{
    vmtest::Assembler code;
    code.PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(20)
        .Set(1, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end")
        .PushD(1.5)
        .PushE(2)
        .Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_DOUBLE)
        .Conv(VM_TYPE_DOUBLE, VM_TYPE_INT32)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
        .B("top")
        .Label("end")
        .PushS(0)
        .PushS(0)
        .Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_STRING)
        .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
        .Popz(VM_TYPE_VARIABLE);
    // 1.5 < 2.5 and 3.5 >= 0.5, a condition the fast forms take whole.
    code.PushD(1.5).PushD(2.5).Set(1, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE);
    code.PushD(3.5).PushD(0.5).Set(5, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE);
    code.Op(OP_AND, VM_TYPE_BOOL, VM_TYPE_BOOL).Bt("joined").Label("joined");
    // Calls of a built-in (the function record's), a script and an
    // extension function.
    code.PushValue(-7).Call(0, 1).Popz(VM_TYPE_VARIABLE);
    code.Call(kFunctionIndexScriptBase, 0).Popz(VM_TYPE_VARIABLE);
    code.Call(kFunctionIndexExtensionBase, 0).Popz(VM_TYPE_VARIABLE);
    // with (all) { abs() } and with (self) { break }.
    code.PushI(-3).PushEnv("all_end").Label("all_body").Call(0, 0).Popz(VM_TYPE_VARIABLE);
    code.Label("all_end").PopEnv("all_body");
    code.PushI(-1).PushEnv("self_end").Label("self_body").PopEnvExit().B("self_after");
    code.Label("self_end").PopEnv("self_body").Label("self_after");
    return code.Bytes();
}

std::vector<Bytes> Containers()
{
    std::vector<Bytes> containers;
    pack::Game game;
    game.header.gameName = "fuzz";
    game.options.constants = {{"VersionMajor", "1"}};
    game.scripts = {pack::Script{"scr", 0}, std::nullopt};
    pack::Object object{.name = "obj", .points = {{1, 2}}};
    object.events[0] = {pack::ObjectEvent{0, 1}};
    object.events[3] = {{0, 1}, {2, 2}};
    pack::Object parent{.name = "parent"};
    parent.events[7] = {{10, 0}};
    object.parent = 1;
    game.objects = {object, parent, std::nullopt};
    pack::Room room{.name = "room", .caption = "c", .roomFormatVersion = 2};
    room.backgrounds = {pack::RoomBackground{}};
    room.views = {pack::RoomView{}};
    room.instances = {pack::RoomInstance{.object = 0, .id = 100001}};
    room.tiles = {pack::RoomTile{}};
    room.layers = {pack::RoomLayer{.kind = 2, .instanceIds = {100001}},
                   pack::RoomLayer{.kind = 3, .tiles = {{}}}};
    game.rooms = {room, std::nullopt, room};
    game.timelines = {pack::TimeLine{"tl", {{0, 1}, {5, 2}}}};
    game.paths = {pack::Path{.name = "p", .points = {{0, 0, 100}, {10, 0, 50}}}, std::nullopt,
                  pack::Path{.name = "curve",
                             .kind = 1,
                             .closed = false,
                             .precision = 8,
                             .points = {{0, 0, 100}, {300, 0, 100}, {300, 300, 100}, {0, 300, 100}}}};
    game.texturePageEntries = {pack::TexturePageEntry{.sourceWidth = 4, .page = 0}};
    game.textures = {pack::Texture{0, {0x89, 'P', 'N', 'G'}}};
    game.code.entries = {pack::CodeEntry{.name = "code", .bytecode = SeedBytecode()}};
    game.code.variables = {pack::VariableRecord{.name = "score", .instanceType = -1, .variableKind = 0}};
    game.code.functions = {pack::FunctionRecord{.name = "abs"}};
    // Each reader's layouts by format version, the bytecode's both sides of 15.
    for (uint8_t version : {8, 14, 15})
    {
        game.header.formatVersion = version;
        game.options.wordLayout = version == 15;
        game.code.entries[0]->bytecode =
            version < 15 ? vmtest::ToOldNumbering(SeedBytecode()) : SeedBytecode();
        containers.push_back(pack::PackGame(game));
    }
    return containers;
}

// ---- both passes ----

// The built-ins as a game's start registers them, once a process: a game
// registers them at its first header chunk and the table lasts the run, so
// the header reader finds it filled and leaves it as it is.
void RegisterBuiltInsOnce()
{
    if (Function_Count() == 0) InitQBLFunctions();
}

bool WalkBothPasses(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto exact = fuzz::ExactCopy(data, size);
            ResetCodeAndHeader();
            ResetResourceLists();
            RegisterBuiltInsOnce();
            const bool early = Code_Load(exact.get(), size);
            const bool walked = LoadChunks(exact.get(), size);
            ResetCodeAndHeader();
            ResetResourceLists();
            return early && walked;
        });
}

// ---- one chunk reader ----

// The stand-in for the built-in a function record names.
void F_Abs(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// The code, variable and function readers fill only what ResetCodeAndHeader
// empties, and so does the path reader (the paths go with the container);
// the code that CODE's reader accepts runs with no built-in that makes an
// object or an instance.
void LeavesNoResourceList() {}

struct ChunkReader
{
    const char* tag;
    bool (*read)(ChunkData& data);
    // Empties the list the reader fills.
    void (*clear)();
};

constexpr ChunkReader kChunkReaders[] = {
    {"ROOM", [](ChunkData& data) { return Room_Load(data); }, Room_Free},
    {"OBJT", [](ChunkData& data) { return Object_Load(data); }, Object_Free},
    {"CODE", [](ChunkData& data) { return CODE_Load(data); }, LeavesNoResourceList},
    {"VARI", [](ChunkData& data) { return VARI_Load(data); }, LeavesNoResourceList},
    {"FUNC", [](ChunkData& data) { return FUNC_Load(data); }, LeavesNoResourceList},
    {"TMLN", [](ChunkData& data) { return TimeLine_Load(data); }, TimeLine_Free},
    {"SCPT", [](ChunkData& data) { return Script_Load(data); }, Script_Clear},
    {"PATH", [](ChunkData& data) { return Path_Load(data); }, LeavesNoResourceList},
};

// The run's budget of window pumps (one every 4096 branches): a run that
// loops longer is ended.
int s_pumpsLeft = 0;

void SpendBudget()
{
    if (--s_pumpsLeft < 0 && g_VM.currentFrame != nullptr) VM_StopRun(g_VM.currentFrame);
}

// Runs every code entry that the CODE reader accepted.
void RunLoadedCode()
{
    const ShellHooks saved = Shell_Hooks();
    ShellHooks budgeted = saved;
    budgeted.pumpMessages = SpendBudget;
    Shell_SetHooks(budgeted);
    const bool compiled = g_UseCompiledCode;
    g_UseCompiledCode = false;
    for (size_t i = 0; i < g_Code.chunkEntries.size(); ++i)
    {
        s_pumpsLeft = 4;
        CCode* code = Code_GetByIndex(Code_Add(static_cast<int>(i), 0));
        ScriptValue result;
        Code_Execute(nullptr, nullptr, code, &result, false);
        result.Free();
        JS_ClearException();
    }
    g_UseCompiledCode = compiled;
    Shell_SetHooks(saved);
}

// The chunks the readers lean on: the string table, and where the CODE chunk
// lies for the fix-ups of VARI and FUNC.
void ReadSupportingChunks(uint8_t* container, size_t size)
{
    if (std::optional<ChunkData> strings = fuzz::FindChunk(container, size, "STRG")) STRG_Load(*strings);
    if (std::optional<ChunkData> code = fuzz::FindChunk(container, size, "CODE")) CODE_NoteChunk(*code);
}

template <size_t Reader> bool ReadOneChunk(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto exact = fuzz::ExactCopy(data, size);
            ResetCodeAndHeader();
            kChunkReaders[Reader].clear();
            Function_Free();
            Function_Add("abs", F_Abs, 1, 0);
            // The readers pick their layouts by the header's format version.
            const std::optional<ChunkData> header = fuzz::FindChunk(exact.get(), size, "GEN8");
            const int version = header && header->chunkSize >= 2 ? header->Chunk()[1] : 15;
            g_GameHeader.formatVersion = version;
            g_BytecodeVersion = version;
            ReadSupportingChunks(exact.get(), size);
            std::optional<ChunkData> chunk = fuzz::FindChunk(exact.get(), size, kChunkReaders[Reader].tag);
            const bool read = chunk && kChunkReaders[Reader].read(*chunk);
            if (read && std::strcmp(kChunkReaders[Reader].tag, "CODE") == 0) RunLoadedCode();
            ResetCodeAndHeader();
            kChunkReaders[Reader].clear();
            Function_Free();
            return read;
        });
}

const fuzz::Registration kTargets{
    {"chunk_walk", WalkBothPasses, Containers},  {"chunk_room", ReadOneChunk<0>, Containers},
    {"chunk_objt", ReadOneChunk<1>, Containers}, {"chunk_code", ReadOneChunk<2>, Containers},
    {"chunk_vari", ReadOneChunk<3>, Containers}, {"chunk_func", ReadOneChunk<4>, Containers},
    {"chunk_tmln", ReadOneChunk<5>, Containers}, {"chunk_scpt", ReadOneChunk<6>, Containers},
    {"chunk_path", ReadOneChunk<7>, Containers},
};

} // namespace
