// What the debugger link's files share: the link's one context, the handles
// that stand for code positions, script objects and arrays on the wire, and
// the command reader and the dump writers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "vm/DebugLink.h"
#include "vm/DebugWire.h"

class zxServer;
class zxSocket;
class CCode;
class CInstance;
struct ScriptValue;
struct SharedArray;

constexpr size_t kDebugOutputCapacity = 32768;
// A reply is built whole before it goes: one that would grow past this (a
// batch of many large reads) is answered with an error reply instead.
constexpr size_t kDebugReplyLimit = 96 * 1024 * 1024;
constexpr int kDebugCommandBatch = 19;
constexpr uint32_t kDebugGameStructureCommand = 2;
// Variable numbers of locals and instance variables on the wire start here.
constexpr int32_t kDebugLocalsBase = 200000;
constexpr int32_t kDebugInstanceVariablesBase = 100000;

struct BreakpointEntry
{
    uint32_t savedWord = 0;
    uint8_t* address = nullptr; // null: free
};

struct DebugLinkContext
{
    std::unique_ptr<zxServer> server; // null: no link
    std::unique_ptr<class DebugPeerRecord> peer;
    std::string token;
    int connectedSocket = -1; // the authenticated debugger's socket id
    bool connected = false;
    bool paused = false;
    bool breakRequest = false;
    int32_t stepMode = -1;
    const uint8_t* stepCode = nullptr; // the code the step began in
    int32_t stepLine = -1;
    int32_t stepDepth = 0;
    int64_t lastPollTime = 0;
    int32_t frameCount = 0;
    float fpsSum = 0;
    std::string output; // console text waiting; at most kDebugOutputCapacity - 1 bytes
    bool forwardConsole = false;
    std::string lastErrorText;
    bool waitForDebugger = false;
    // Set once the run has started waiting: only from then on does a resumed
    // game enter its first room (a poll during start-up enters nothing).
    bool holdingFirstRoom = false;
    int32_t pickedInstance = -1;
    bool lastLeftButton = false;
    int pingSocket = -1;
    int pingPort = 0;
    bool pingEnabled = false;
    int64_t lastPingTime = 0;
    BreakpointEntry breakpoints[kBreakpointEntries];
    // Arrays the debugger was given handles for, each held by one reference
    // so that a handle never outlives its array; slot i is handle i + 1.
    std::vector<SharedArray*> arrays;
    std::unordered_map<const SharedArray*, uint32_t> arraySlots;
    DebugReply reply; // reused for every packet
    size_t replyLimit = kDebugReplyLimit;
    bool replyOverLimit = false; // the reply under way left something out for the limit
    // The modal-dialog thread and its stop flag.
    std::thread modalThread;
    std::atomic<bool> modalStop{false};
    bool modalRunning = false;
    bool inBreakLoop = false;
};
extern DebugLinkContext g_DebugLink;

// ---- handles ----
// A code position is the code's index and a byte offset; an object handle is
// the object's id in the object table. Each carries its kind in the top bits
// so that one kind's handle never passes for another's.
constexpr uint64_t kHandleKindShift = 60;
constexpr uint64_t kCodeHandleKind = 1;
constexpr uint64_t kObjectHandleKind = 2;
constexpr uint64_t kArrayHandleKind = 3;
// Arrays held for the debugger at once; past it arrays go as null.
constexpr size_t kDebugArrayLimit = 4096;

// Code indices are those of the code objects (the code chain), the same for
// events, scripts, timeline moments and creation codes.
uint64_t Debug_CodeHandle(int32_t codeIndex);
// The first code object of that index that carries bytecode; null when none.
const CCode* Debug_CodeByIndex(int32_t codeIndex);
// The code index of a code buffer, -1 when no code object owns it.
int32_t Debug_CodeIndexOf(const void* codeBuffer);
// The word a code position names when it is an instruction of a code that
// carries bytecode; null otherwise.
uint8_t* Debug_InstructionAt(uint64_t handle);
uint64_t Debug_ObjectHandle(const class ZxObjectBase* object);
// A handle for the array, which is held until the handles are forgotten; 0
// for no array or when the limit is reached.
uint64_t Debug_ArrayHandle(SharedArray* array);
// The array a handle names; null when it names none.
SharedArray* Debug_ArrayAt(uint64_t handle);
// Lets go of every array held for the debugger (a new state read, the
// debugger leaving).
void Debug_ForgetArrays();
// The collector's marker of what the held arrays hold.
void Debug_MarkHeldArrays(uint8_t* marks, int32_t size);
// The script object an object handle names while it lives; null otherwise.
class ZxObjectBase* Debug_ObjectAt(uint64_t handle);

// ---- the command reader (DebugCommands.cpp) ----
// A packet read whole: what it asks, before anything of it is done.
struct DebugRequest;
struct DebugRequestDeleter
{
    void operator()(DebugRequest* request) const;
};
using DebugRequestPtr = std::unique_ptr<DebugRequest, DebugRequestDeleter>;
// Null when the packet does not hold what its command announces.
DebugRequestPtr Debug_ReadPacket(const uint8_t* bytes, size_t size);
// True when carrying the request out runs the debugger's own code (a watch).
bool Debug_RequestRunsCode(const DebugRequest& request);
// Carries a request out; what is to be sent back is left in `reply`.
void Debug_RunRequest(DebugRequest& request, DebugReply& reply);
// Runs one whole packet (header included) of an authenticated debugger;
// what is to be sent back is left in `reply` (empty: nothing). A packet that
// does not hold what its command announces does nothing and answers nothing.
void Debug_ProcessPacket(const uint8_t* bytes, size_t size, DebugReply& reply);

// ---- the dump writers (DebugDumps.cpp) ----
void Debug_WriteValue(DebugReply& reply, const ScriptValue& value);
void Debug_WriteInstance(DebugReply& reply, CInstance* instance);
// The object's own properties: a count, then each name and value.
void Debug_WriteObjectProperties(DebugReply& reply, class ZxObjectBase* object);
// The whole game-structure message, its header included (DebugGameStructure.cpp).
void Debug_WriteGameStructure(DebugReply& reply);
void Debug_WritePausedState(DebugReply& reply, int32_t flags);
void Debug_WriteRunningState(DebugReply& reply, int32_t flags);
void Debug_WriteDsPage(DebugReply& reply, uint32_t kind, int32_t index, int32_t start);
// The console text as a debugger string; the text is emptied.
void Debug_WriteOutput(DebugReply& reply);
// The render-state and surface blocks of the state dumps, and the pixels of
// a surface or a texture (DebugGraphics.cpp).
void Debug_WriteRenderState(DebugReply& reply, bool on);
void Debug_WriteSurfaceList(DebugReply& reply, bool on);
void Debug_WriteSurfaceImage(DebugReply& reply, int32_t id, bool isTexture);
// Whether `more` bytes still fit in the reply under way; when they do not,
// the reply is marked over its limit and the reads still to come stop.
bool Debug_ReplyHasRoom(const DebugReply& reply, size_t more);
bool Debug_ReplyOverLimit(const DebugReply& reply);
// Memory the game uses, from the C heap's figures less the link's own blocks.
uint32_t Debug_MemoryInUse();

// ---- link state changes shared by the commands ----
// What the shell above installed (DebugLink.cpp).
const DebugLinkHooks& Debug_Hooks();
void Debug_SetPaused(bool paused);
void Debug_SetStep(int32_t mode);
void Debug_SetSleeping(bool on);
void Debug_RequestRestart();
