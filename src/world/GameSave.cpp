/*
 * Writes the running game into a buffer or file, and replaces the running world with a saved one.
 * A save is a format number followed by header, globals, rooms and virtual keys, and reading takes
 * the blocks in that same order. A load request only queues a buffer index; Game_DoPendingLoad
 * does the work later. It parses the save into a StagedSave first, so a save that turns out
 * damaged is dropped before any of it is applied. The header and key layouts are templates shared
 * by writer and reader, which keeps the two directions in step.
 */
#include "world/GameSave.h"

#include <memory>
#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "data/BufferFile.h"
#include "data/BufferTable.h"
#include "lib/FileAccess.h"
#include "world/GameSaveRecords.h"
#include "world/GraphicsWindow.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"
#include "world/RoomRequest.h"
#include "world/RunState.h"
#include "world/SaveStream.h"

namespace
{

// A starting size only: the save buffer is created as a growing one.
constexpr int32_t kSaveBufferSize = 131072;
constexpr int kFlagBytes = 4;
constexpr int kValueBytes = 4;
constexpr int kRoomFlagBytes = 4;
// The size of one key as WalkVirtualKey lays it out: two 16-bit and ten 32-bit fields, 2 * 2 + 10
// * 4 = 44. A field added there changes this number.
constexpr int kVirtualKeyBytes = 44;
constexpr int32_t kVirtualKeyLimit = 128;

// Any hook may be null, so each use tests it first; without hooks a save still works but carries
// default values.
GameSaveHooks s_hooks;

// The load queue: the buffer index the next step loads from (-1 none), and
// the buffer that a file load made and that goes once its load has run.
struct LoadQueue
{
    int32_t queued = -1;
    int32_t fileBuffer = -1;
    const IBuffer* fileBufferMade = nullptr; // so a script's buffer that took a freed index is left alone
};
LoadQueue s_queue;

// Header fields 2 to 18, as the running game holds them.
struct HeaderRecord
{
    int32_t gameId = 0;
    int32_t room = 0;
    int32_t roomRequest = ROOM_REQUEST_NONE;
    int32_t transitionKind = 0;
    int32_t score = 0;
    bool showScore = false;
    bool captionSet = false;
    std::string captionScore;
    int32_t lives = 0;
    bool showLives = false;
    std::string captionLives;
    double health = 0.0;
    bool showHealth = false;
    std::string captionHealth;
    int32_t cursorSprite = -1;
    int32_t stepCount = 0;
    bool drawEnabled = true;
};

// The order of these calls is the layout of the header. The same body writes from a const record
// and reads into a mutable one, so a field moved or added here changes both directions at once and
// makes existing saves unreadable unless the format number changes too.
template <class Walk, class Header> void WalkHeader(Walk& walk, Header& h)
{
    walk.S32(h.gameId);
    walk.S32(h.room);
    walk.S32(h.roomRequest);
    walk.S32(h.transitionKind);
    walk.S32(h.score);
    walk.Flag(h.showScore);
    walk.Flag(h.captionSet);
    walk.Text(h.captionScore);
    walk.S32(h.lives);
    walk.Flag(h.showLives);
    walk.Text(h.captionLives);
    walk.F64(h.health);
    walk.Flag(h.showHealth);
    walk.Text(h.captionHealth);
    walk.S32(h.cursorSprite);
    walk.S32(h.stepCount);
    walk.Flag(h.drawEnabled);
}

template <class Walk, class Key> void WalkVirtualKey(Walk& walk, Key& k)
{
    walk.S16(k.state);
    walk.S16(k.index);
    walk.S32(k.x);
    walk.S32(k.y);
    walk.S32(k.right);
    walk.S32(k.bottom);
    walk.S32(k.width);
    walk.S32(k.height);
    walk.S32(k.u);
    walk.S32(k.v);
    walk.S32(k.key);
    walk.S32(k.button);
}

// A missing holder or text becomes an empty string, since building a std::string from a null
// pointer is undefined.
std::string TextOf(const SharedString* holder)
{
    return holder != nullptr && holder->text != nullptr ? holder->text : "";
}

// The text comes from the loaded record and not from the old holder, so the old one can be
// released first. The caption pointer then owns the new holder.
void ReplaceCaption(SharedString*& caption, const std::string& text)
{
    SharedString_ReleaseIfAny(caption);
    caption = new SharedString(text.c_str());
}

HeaderRecord CurrentHeader()
{
    const RunState& run = g_RunState;
    HeaderRecord h;
    h.gameId = g_GameHeader.gameId;
    h.room = g_RoomIndex;
    h.roomRequest = RoomRequest;
    h.transitionKind = run.transitionKind;
    h.score = run.score;
    h.showScore = run.showScore;
    h.captionSet = run.captionSet;
    h.captionScore = TextOf(run.captionScore);
    h.lives = run.lives;
    h.showLives = run.showLives;
    h.captionLives = TextOf(run.captionLives);
    h.health = run.health;
    h.showHealth = run.showHealth;
    h.captionHealth = TextOf(run.captionHealth);
    h.cursorSprite = run.cursorSprite;
    // With no hook the count is saved as 0, and drawing, below, as enabled.
    h.stepCount = s_hooks.stepCount != nullptr ? *s_hooks.stepCount : 0;
    h.drawEnabled = s_hooks.drawEnabled == nullptr || *s_hooks.drawEnabled;
    return h;
}

void ApplyHeader(const HeaderRecord& h)
{
    RunState& run = g_RunState;
    g_GameHeader.gameId = h.gameId;
    g_RoomIndex = h.room;
    RoomRequest = h.roomRequest;
    run.transitionKind = h.transitionKind;
    run.score = h.score;
    run.showScore = h.showScore;
    run.captionSet = h.captionSet;
    ReplaceCaption(run.captionScore, h.captionScore);
    run.lives = h.lives;
    run.showLives = h.showLives;
    ReplaceCaption(run.captionLives, h.captionLives);
    run.health = h.health;
    run.showHealth = h.showHealth;
    ReplaceCaption(run.captionHealth, h.captionHealth);
    run.cursorSprite = h.cursorSprite;
    if (s_hooks.stepCount != nullptr) *s_hooks.stepCount = h.stepCount;
    if (s_hooks.drawEnabled != nullptr) *s_hooks.drawEnabled = h.drawEnabled;
}

int32_t GlobalSlotCount()
{
    return g_UserVariables.globalSlotCount;
}

// ---- writing ----

void SaveHeader(SaveWriter& out)
{
    const HeaderRecord header = CurrentHeader();
    // Written outside WalkHeader because the reader must judge this word before it takes anything
    // else from the buffer.
    out.S32(kGameSaveFormat);
    WalkHeader(out, header);
}

void SaveGlobals(SaveWriter& out)
{
    const int32_t count = GlobalSlotCount();
    out.S32(count);
    const ScriptValue undefined = ScriptValue::Undefined();
    for (int32_t slot = 0; slot < count; ++slot)
    {
        // The number of values written must equal the count above even if the global object holds
        // fewer slots. With a count of 10 and 7 slots held, slots 7 to 9 are written as undefined.
        const bool held =
            g_GlobalObject != nullptr && g_GlobalObject->slots != nullptr && slot < g_GlobalObject->slotCount;
        // By reference: a copy of a text or an array would keep a reference that nothing gives back.
        const ScriptValue& value = held ? g_GlobalObject->slots[slot] : undefined;
        out.Value(value);
    }
    const std::vector<uint8_t>& declared = g_UserVariables.globalDeclared;
    // The flags carry their own count, as this list's length need not match the slot count.
    out.S32(static_cast<int32_t>(declared.size()));
    for (uint8_t flag : declared)
        out.Flag(flag != 0);
}

void SaveRooms(SaveWriter& out)
{
    out.S32(static_cast<int32_t>(g_RunRooms.size()));
    out.S32(g_LastInstanceId);
    out.S32(g_LastTileId);
    for (const CRoom* room : g_RunRooms)
    {
        // An empty place is written as a false flag rather than skipped, so that a room keeps its
        // index; the header refers to the current room by that index.
        out.Flag(room != nullptr);
        if (room != nullptr) Room_Serialise(out, *room);
    }
}

void SaveVirtualKeys(SaveWriter& out)
{
    std::vector<SavedVirtualKey> keys;
    if (s_hooks.readVirtualKeys != nullptr) s_hooks.readVirtualKeys(keys);
    // The key block repeats the format number so that a reader can turn down the keys alone and
    // still use the rest of the save.
    out.S32(kGameSaveFormat);
    out.S32(static_cast<int32_t>(keys.size()));
    for (const SavedVirtualKey& key : keys)
        WalkVirtualKey(out, key);
}

void WriteSave(IBuffer* buffer)
{
    SaveWriter out(buffer);
    SaveHeader(out);
    SaveGlobals(out);
    SaveRooms(out);
    SaveVirtualKeys(out);
}

// ---- reading: a whole save into staged records, nothing applied ----

struct StagedSave
{
    HeaderRecord header;
    std::vector<ScriptValue> globals;
    std::vector<uint8_t> declared;
    int32_t lastInstanceId = 0;
    int32_t lastTileId = 0;
    std::vector<CRoom*> rooms; // detached until applied
    bool virtualKeysRead = false;
    std::vector<SavedVirtualKey> virtualKeys;

    // Copying is ruled out because the destructor frees the values and rooms; two copies would
    // free them twice.
    StagedSave() = default;
    StagedSave(const StagedSave&) = delete;
    StagedSave& operator=(const StagedSave&) = delete;
    // Cleans up after a load that stopped partway. After a successful one both lists are already
    // empty, because ApplyGlobals and ApplyRooms clear what they have handed over.
    ~StagedSave()
    {
        for (ScriptValue& value : globals)
            value.Free();
        for (CRoom* room : rooms)
            Room_DiscardDetached(room);
    }
};

enum class StageResult
{
    Parsed,
    NotASave,      // first word other than the format number: ignored silently
    FormatChanged, // a fatal error has been raised
    Damaged,
};

StageResult StageGlobals(SaveReader& in, StagedSave& save)
{
    int32_t count = 0;
    in.S32(count);
    if (!in.Ok()) return StageResult::Damaged;
    // Values are matched to globals by slot number alone, so a different number of slots would put
    // values into the wrong variables.
    if (count != GlobalSlotCount())
    {
        Error_Raise("Save game format has changed");
        return StageResult::FormatChanged;
    }
    // Tested before the resize, so that a short buffer is found out before memory is set aside.
    // The product is taken in 64 bits to avoid overflow: 1000 values need at least 4000 bytes
    // left.
    if (static_cast<int64_t>(count) * kValueBytes > in.BytesLeft()) return StageResult::Damaged;
    save.globals.resize(static_cast<size_t>(count));
    for (ScriptValue& value : save.globals)
        in.Value(value);
    const int32_t flags = in.Count(kFlagBytes);
    save.declared.resize(static_cast<size_t>(flags));
    for (uint8_t& flag : save.declared)
    {
        bool set = false;
        in.Flag(set);
        flag = set ? 1 : 0;
    }
    return in.Ok() ? StageResult::Parsed : StageResult::Damaged;
}

bool StageRooms(SaveReader& in, StagedSave& save)
{
    const int32_t count = in.Count(kRoomFlagBytes);
    in.S32(save.lastInstanceId);
    in.S32(save.lastTileId);
    // A save may hold fewer rooms than the game has, but not more.
    if (!in.Ok() || count > Room_Number()) return false;
    save.rooms.assign(static_cast<size_t>(count), nullptr);
    for (CRoom*& room : save.rooms)
    {
        bool present = false;
        in.Flag(present);
        // `room` refers to the entry in `save`, so rooms read before a later failure already
        // belong to it and are discarded by its destructor.
        if (present && in.Ok()) room = Room_Deserialise(in);
        if (!in.Ok()) return false;
    }
    const int32_t current = save.header.room;
    // ApplyRooms indexes with this value without checking again. With 3 rooms, only 0 to 2 pass,
    // and the room there must be present.
    return current >= 0 && current < count && save.rooms[static_cast<size_t>(current)] != nullptr;
}

void StageVirtualKeys(SaveReader& in, StagedSave& save)
{
    int32_t format = 0;
    in.S32(format);
    // Returns without failing the reader, so StageSave still reports the save as parsed.
    if (format != kGameSaveFormat) return;
    const int32_t count = in.Count(kVirtualKeyBytes);
    // 128 keys pass, while 129 fail the whole load, not just the keys. The size below then falls
    // to 0, so a bad count allocates nothing.
    if (count > kVirtualKeyLimit) in.Fail();
    save.virtualKeys.resize(static_cast<size_t>(in.Ok() ? count : 0));
    for (SavedVirtualKey& key : save.virtualKeys)
        WalkVirtualKey(in, key);
    save.virtualKeysRead = in.Ok();
}

// A pending room change is carried out at the end of the frame that loads
// the save, so it must name a room of this game; the negative words are the
// other requests.
bool RoomRequestCanBeCarriedOut(int32_t request)
{
    return request < 0 || Room_Exists(request);
}

StageResult StageSave(IBuffer* buffer, StagedSave& save)
{
    SaveReader in(buffer);
    int32_t format = 0;
    in.S32(format);
    // A foreign number is turned down without a message. A buffer too short to hold the word skips
    // this test and ends as damaged at the next one, which does log a warning.
    if (in.Ok() && format != kGameSaveFormat) return StageResult::NotASave;
    WalkHeader(in, save.header);
    if (!in.Ok() || !RoomRequestCanBeCarriedOut(save.header.roomRequest)) return StageResult::Damaged;
    const StageResult globals = StageGlobals(in, save);
    // Passed on unchanged, so that a changed format, which has raised its own error, isn't
    // reported as damage as well.
    if (globals != StageResult::Parsed) return globals;
    if (!StageRooms(in, save)) return StageResult::Damaged;
    StageVirtualKeys(in, save);
    return in.Ok() ? StageResult::Parsed : StageResult::Damaged;
}

// ---- applying a staged save: the old world goes, the saved one takes its place ----

void ApplyGlobals(StagedSave& save)
{
    ZxObjectBase* global = g_GlobalObject;
    for (size_t slot = 0; slot < save.globals.size(); ++slot)
    {
        ScriptValue& value = save.globals[slot];
        // A value without a slot to go to is freed here, as nothing else would own it.
        if (global != nullptr && global->slots != nullptr && slot < static_cast<size_t>(global->slotCount))
            global->slots[slot] = std::move(value);
        else
            value.Free();
    }
    // The values have been moved or freed, so the list must be empty before StagedSave's
    // destructor would free them again.
    save.globals.clear();
    g_UserVariables.globalDeclared = std::move(save.declared);
}

void ClearWorld()
{
    // Everything goes, so the object lists and the hash are emptied first:
    // each deleted instance then finds nothing left to unlink, where taking
    // instances out one by one walks a hash chain twice and an object's list.
    // The hash's nodes serve the loaded instances.
    Object_ClearInstanceLists();
    if (g_RunRoom != nullptr)
    {
        InstanceHash_ClearKeepingNodes({&g_RunRoom->active, &g_RunRoom->deactivated});
        g_RunRoom->ClearActive();
        g_RunRoom->ClearDeactivated();
    }
    else
    {
        InstanceHash_ClearKeepingNodes();
    }
    // The run room may or may not be in g_RunRooms. The flag becomes true when the loop deletes
    // it, or starts true when there is none; only a run room outside the list is left for the
    // separate delete, so it is neither leaked nor deleted twice.
    bool runRoomKept = g_RunRoom == nullptr;
    for (CRoom* room : g_RunRooms)
    {
        runRoomKept = runRoomKept || room == g_RunRoom;
        delete room;
    }
    if (!runRoomKept) delete g_RunRoom;
    g_RunRooms.clear();
    g_RunRoom = nullptr;
}

void ApplyRooms(StagedSave& save)
{
    // Has to come first: it deletes the rooms that g_RunRooms still lists and resets the run room,
    // both of which are filled in below.
    ClearWorld();
    g_LastInstanceId = save.lastInstanceId;
    g_LastTileId = save.lastTileId;
    g_RunRooms = std::move(save.rooms);
    // A moved-from vector isn't guaranteed to be empty, and a pointer left in it would let the
    // destructor discard a room now in play.
    save.rooms.clear();
    g_RunRoom = g_RunRooms[static_cast<size_t>(save.header.room)];
    Room_JoinDetachedInstances(g_RunRoom);
    // Only after the join, because the joining instances reuse the nodes that ClearWorld kept.
    InstanceHash_ReleaseSpareNodes();
    GR_Window_SizeToRoom();
}

void ApplySave(StagedSave& save)
{
    ApplyHeader(save.header);
    ApplyGlobals(save);
    ApplyRooms(save);
    if (save.virtualKeysRead && s_hooks.writeVirtualKeys != nullptr)
        s_hooks.writeVirtualKeys(save.virtualKeys);
}

// Parses the whole save, then replaces the world with it. A save whose
// virtual-key block has another format number applies without its keys and
// answers false.
bool LoadSave(IBuffer* buffer)
{
    StagedSave save;
    switch (StageSave(buffer, save))
    {
    case StageResult::Parsed:
        break;
    case StageResult::Damaged:
        g_RunnerLog->Output("WARNING: Game load failed, the save is damaged or cut short\n");
        return false;
    case StageResult::NotASave:
    case StageResult::FormatChanged:
        return false;
    }
    ApplySave(save);
    return save.virtualKeysRead;
}

// The index is deleted only while it still leads to the buffer that the file load made. Both
// fields are reset either way, which is also what lets Game_LoadBuffer accept requests again.
void DeleteFileBuffer()
{
    if (s_queue.fileBuffer >= 0 && GetIBuffer(s_queue.fileBuffer) == s_queue.fileBufferMade)
        DeleteBuffer(s_queue.fileBuffer);
    s_queue.fileBuffer = -1;
    s_queue.fileBufferMade = nullptr;
}

} // namespace

void GameSave_SetHooks(const GameSaveHooks& hooks)
{
    s_hooks = hooks;
}

void Game_Save(const char* name)
{
    Buffer_Standard buffer(kSaveBufferSize, eBuffer_Grow, 1);
    WriteSave(&buffer);
    // The position is the number of bytes written, so the unused rest of the buffer stays out of
    // the file.
    if (!BufferFile_Write(name, buffer.GetData(), buffer.GetPosition()))
        g_RunnerLog->Output("WARNING: Game save failed, %s could not be written\n",
                            name != nullptr ? name : "");
}

bool Game_SaveBuffer(int32_t index)
{
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) return false;
    WriteSave(buffer);
    return true;
}

void Game_Load(const char* name)
{
    if (name == nullptr)
    {
        g_RunnerLog->Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    uint8_t* block = nullptr;
    int32_t size = 0;
    if (!BufferFile_Read(name, &block, &size))
    {
        g_RunnerLog->Output("WARNING: Game load failed, %s not found\n",
                            LoadSave_ExistingFileName(name).c_str());
        return;
    }
    const int32_t index = CreateBuffer(size, eBuffer_Grow, 1);
    IBuffer* buffer = GetIBuffer(index);
    buffer->LoadFromMemory(block, size, 0, size, 0);
    // Back to the start, so that the reader meets the format number first.
    buffer->Seek(0, 0);
    // The block belongs to this function once the file is read, and it must outlive
    // LoadFromMemory, which takes its bytes.
    MemoryManager::Free(block);
    // The file buffer is recorded only after the request is accepted: set earlier, it would make
    // Game_LoadBuffer refuse this very load. If refused, the buffer has no other owner and is
    // deleted.
    if (Game_LoadBuffer(index))
    {
        s_queue.fileBuffer = index;
        s_queue.fileBufferMade = buffer;
    }
    else
    {
        DeleteBuffer(index);
    }
}

bool Game_LoadBuffer(int32_t index)
{
    // Only a waiting file load blocks new requests. Between script buffers the last one wins:
    // queueing 4 and then 7 loads 7.
    if (s_queue.fileBuffer >= 0)
    {
        g_RunnerLog->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (GetIBuffer(index) == nullptr)
    {
        g_RunnerLog->Output("WARNING: No buffer available for %d\n", index);
        return false;
    }
    s_queue.queued = index;
    return true;
}

bool Game_DoPendingLoad()
{
    if (s_queue.queued < 0) return false;
    const int32_t index = s_queue.queued;
    // Cleared before loading, so a failed load isn't tried again on the next step.
    s_queue.queued = -1;
    // Looked up again, since the buffer may have been deleted after it was queued.
    IBuffer* buffer = GetIBuffer(index);
    bool loaded = false;
    if (buffer == nullptr)
        g_RunnerLog->Output("WARNING: Game load failed, buffer %d was deleted before the load\n", index);
    else
        loaded = LoadSave(buffer);
    // Must follow LoadSave, which reads from this buffer. It runs after failures too, and does
    // nothing when the load came from a script's buffer.
    DeleteFileBuffer();
    return loaded;
}

// Drops a waiting load without running it, along with the buffer a file load made for it.
void GameSave_ResetQueue()
{
    s_queue.queued = -1;
    DeleteFileBuffer();
}

void F_GameSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Game_Save(ZXGS(args, 0));
}

void F_GameLoad(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Game_Load(ZXGS(args, 0));
}

void F_GameSaveBuffer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The success flag is dropped, so the script isn't told when the buffer doesn't exist.
    Game_SaveBuffer(ZXGI32(args, 0));
}

void F_GameLoadBuffer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Game_LoadBuffer(ZXGI32(args, 0));
}

void F_TransitionDefine(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The arguments are not read and nothing is defined; the answer is -1 whatever is passed.
    result.SetReal(-1.0);
}
void F_TransitionExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1.0);
}

// The save and transition rows of the "Game.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kGameSaveFunctions[] = {
    {"game_load", F_GameLoad, 1, 0},
    {"game_save", F_GameSave, 1, 0},
    {"game_save_buffer", F_GameSaveBuffer, 1, 0},
    {"game_load_buffer", F_GameLoadBuffer, 1, 0},
    {"transition_define", F_TransitionDefine, 2, 0},
    {"transition_exists", F_TransitionExists, 1, 0},
};

void InitFunctions_GameSave()
{
    Function_AddTable(kGameSaveFunctions);
}
