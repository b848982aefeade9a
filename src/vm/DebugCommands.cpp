// The debugger's commands. Each packet's payload is read whole into
// requests first, every count, offset and size checked against the bytes
// present; only a packet that reads cleanly is then carried out, so a
// malformed one changes nothing and answers nothing.

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/ShellHooks.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "data/Buffer.h"
#include "data/BufferTable.h"
#include "data/DsSetElement.h"
#include "net/PacketFraming.h"
#include "vm/DebugLinkState.h"
#include "vm/Profiler.h"
#include "vm/VMExec.h"
#include "vm/VMFrame.h"
#include "world/Instance.h"

namespace
{

// These numbers are the wire format shared with the debugger and cannot be renumbered. Reading
// commands may also stand inside a batch; any other number found there, a nested batch included,
// is read as an UnknownRequest.
enum DebugCommand : uint32_t
{
    CMD_STATUS = 1,
    CMD_GAME_STRUCTURE = kDebugGameStructureCommand,
    CMD_PAUSE = 3,
    CMD_RESUME = 4,
    CMD_STEP = 6,
    CMD_READ_INSTANCES = 7,
    CMD_READ_OBJECTS = 8,
    CMD_BREAKPOINTS = 9,
    CMD_WATCHES = 10,
    CMD_READ_STATE = 11,
    CMD_READ_ARRAYS = 12,
    CMD_READ_DS = 13,
    CMD_RESTART = 14,
    CMD_PICKED_INSTANCE = 15,
    CMD_READ_BUFFERS = 16,
    CMD_SET_DS_ELEMENT = 17,
    CMD_READ_SURFACES = 18,
    CMD_BATCH = kDebugCommandBatch,
};

// Pages start at multiples of this size, so page 3 begins at byte 3072.
constexpr int32_t kBufferPageSize = 1024;
constexpr int32_t kArrayPageRows = 10;
// The value kind of a set-element command that carries a text.
constexpr uint32_t kSetValueText = 1;
constexpr const char* kUnableToEvaluate = "Unable to evaluate";
constexpr const char* kReplyTooLarge = "Error: reply too large";
// The push instruction of type ".ds" with an operand, written before each
// evaluation-string operand of a watch.
constexpr uint32_t kDebugStringPush = 0xC0070000;

// ---- requests ----

struct StatusRequest
{
    uint32_t echo = 0;
    int32_t switches = 0;
};
struct InstancesRequest
{
    std::vector<uint32_t> ids;
};
struct ObjectsRequest
{
    std::vector<uint64_t> handles;
};
// A name that must be resolved in the running game, with the byte offsets of the instructions
// using it. The word to patch is the operand, 4 bytes after each offset.
struct Fixup
{
    std::string name;
    std::vector<uint32_t> offsets;
};
// One expression, already compiled by the debugger. Its code is patched in place before it runs,
// so the vector must be this watch's own copy.
struct Watch
{
    uint32_t id = 0;
    std::string text;
    std::vector<uint8_t> code;
    std::vector<Fixup> variables;
    std::vector<Fixup> functions;
    std::vector<std::string> strings;
    // Offsets of operand words, unlike a Fixup's, which name instructions; the instruction here
    // lies 4 bytes before.
    std::vector<uint32_t> stringPushes;
};
struct WatchesRequest
{
    std::vector<Watch> watches;
};
struct StateRequest
{
    int32_t flags = 0;
};
struct DsRead
{
    uint32_t kind = 0;
    uint32_t index = 0;
    uint32_t start = 0;
};
struct DsRequest
{
    std::vector<DsRead> reads;
};
struct ArrayRead
{
    uint64_t handle = 0;
    int32_t start = 0;
};
struct ArraysRequest
{
    std::vector<ArrayRead> reads;
};
// Only one of text and real is filled, as valueKind decides. The field b matters for grids alone,
// where a and b together name the cell.
struct SetDsRequest
{
    uint32_t kind = 0;
    uint32_t index = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t valueKind = 0;
    std::string text;
    double real = 0;
};
struct SurfaceRead
{
    uint32_t id = 0;
    uint32_t isTexture = 0;
};
struct SurfacesRequest
{
    std::vector<SurfaceRead> reads;
};
struct BufferRead
{
    int32_t index = 0;
    uint32_t page = 0;
};
struct BuffersRequest
{
    std::vector<BufferRead> reads;
};
// A number that is no reading command: a batch echoes it with no data.
struct UnknownRequest
{
    uint32_t command = 0;
};
using ReadRequest =
    std::variant<StatusRequest, InstancesRequest, ObjectsRequest, WatchesRequest, StateRequest, ArraysRequest,
                 DsRequest, BuffersRequest, SetDsRequest, SurfacesRequest, UnknownRequest>;

struct BreakpointChange
{
    uint8_t* address = nullptr;
    bool set = false;
};

// ---- reading the payloads ----

bool ReadFixups(DebugPacketReader& reader, std::vector<Fixup>& fixups, size_t codeSize)
{
    uint32_t count = 0;
    // The 8 is the least a fixup can take: a text length and an occurrence count. A count the
    // remaining bytes could not hold is refused before the resize, so with 80 bytes left at most
    // 10 fixups are accepted.
    if (!reader.Count(count, 8)) return false;
    fixups.resize(count);
    for (Fixup& fixup : fixups)
    {
        uint32_t occurrences = 0;
        if (!reader.Text(fixup.name) || !reader.Count(occurrences, 4)) return false;
        // The offsets read next need room for an instruction and its operand. In 16 bytes of code
        // 8 is the last one accepted, since 12 + 8 passes the end. The sum is made in size_t so
        // that a huge offset cannot wrap on 64-bit builds.
        fixup.offsets.resize(occurrences);
        // Each offset names an instruction whose operand word is patched.
        for (uint32_t& offset : fixup.offsets)
            if (!reader.U32(offset) || offset % 4 != 0 || size_t{offset} + 8 > codeSize) return false;
    }
    return true;
}

// The code comes before its fixups, so their offsets can be checked against its size. All offset
// checks are made here; PrepareWatchCode patches without any of its own.
bool ReadWatch(DebugPacketReader& reader, Watch& watch)
{
    uint32_t codeSize = 0;
    uint32_t stringCount = 0;
    uint32_t pushCount = 0;
    if (!reader.U32(watch.id) || !reader.Text(watch.text) || !reader.U32(codeSize) ||
        !reader.Raw(watch.code, codeSize) || !ReadFixups(reader, watch.variables, codeSize) ||
        !ReadFixups(reader, watch.functions, codeSize) || !reader.Count(stringCount, 4))
        return false;
    watch.strings.resize(stringCount);
    for (std::string& text : watch.strings)
        if (!reader.Text(text)) return false;
    if (!reader.Count(pushCount, 4)) return false;
    // These offsets need 4 bytes on both sides, the instruction before and the operand after: in
    // 16 bytes of code 4, 8 and 12 are accepted, 0 and 16 refused.
    watch.stringPushes.resize(pushCount);
    // Each offset names an operand whose instruction word becomes the push.
    for (uint32_t& offset : watch.stringPushes)
        if (!reader.U32(offset) || offset % 4 != 0 || offset < 4 || size_t{offset} + 4 > codeSize)
            return false;
    return true;
}

// The recordSize is the fewest bytes one record takes on the wire, exact for fixed records and a
// lower bound for watches. It limits the count before the vector is sized. A failure leaves the
// records half filled, and the caller must drop them.
template <typename Record, typename ReadOne>
bool ReadRecords(DebugPacketReader& reader, std::vector<Record>& records, size_t recordSize, ReadOne readOne)
{
    uint32_t count = 0;
    if (!reader.Count(count, recordSize)) return false;
    records.resize(count);
    for (Record& record : records)
        if (!readOne(record)) return false;
    return true;
}

// Chooses the request's variant alternative from the command and fills it; false means the payload
// did not read cleanly. RunRead later picks the runner by that alternative, so a new command needs
// a case here and a branch there.
bool ReadRequestOf(uint32_t command, DebugPacketReader& reader, ReadRequest& request)
{
    switch (command)
    {
    case CMD_STATUS:
    {
        StatusRequest status;
        request = status;
        auto& r = std::get<StatusRequest>(request);
        return reader.U32(r.echo) && reader.S32(r.switches);
    }
    case CMD_READ_INSTANCES:
    {
        request = InstancesRequest{};
        auto& r = std::get<InstancesRequest>(request);
        return ReadRecords(reader, r.ids, 4, [&](uint32_t& id) { return reader.U32(id); });
    }
    case CMD_READ_OBJECTS:
    {
        request = ObjectsRequest{};
        auto& r = std::get<ObjectsRequest>(request);
        return ReadRecords(reader, r.handles, 8, [&](uint64_t& handle) { return reader.U64(handle); });
    }
    case CMD_WATCHES:
    {
        request = WatchesRequest{};
        auto& r = std::get<WatchesRequest>(request);
        // Even an empty watch has seven 4-byte words, 28 bytes: its id, text length and code size,
        // and the counts of variables, functions, strings and string pushes.
        return ReadRecords(reader, r.watches, 28, [&](Watch& watch) { return ReadWatch(reader, watch); });
    }
    case CMD_READ_STATE:
    {
        request = StateRequest{};
        return reader.S32(std::get<StateRequest>(request).flags);
    }
    case CMD_READ_ARRAYS:
    {
        request = ArraysRequest{};
        auto& r = std::get<ArraysRequest>(request);
        // An 8-byte handle and a 4-byte start make the 12.
        return ReadRecords(reader, r.reads, 12,
                           [&](ArrayRead& read)
                           { return reader.U64(read.handle) && reader.S32(read.start); });
    }
    case CMD_SET_DS_ELEMENT:
    {
        request = SetDsRequest{};
        auto& r = std::get<SetDsRequest>(request);
        if (!reader.U32(r.kind) || !reader.U32(r.index) || !reader.U32(r.a) || !reader.U32(r.b) ||
            !reader.U32(r.valueKind))
            return false;
        // Every value kind other than text is read as an 8-byte real.
        return r.valueKind == kSetValueText ? reader.Text(r.text) : reader.F64(r.real);
    }
    case CMD_READ_SURFACES:
    {
        request = SurfacesRequest{};
        auto& r = std::get<SurfacesRequest>(request);
        return ReadRecords(reader, r.reads, 8,
                           [&](SurfaceRead& read)
                           { return reader.U32(read.id) && reader.U32(read.isTexture); });
    }
    case CMD_READ_DS:
    {
        request = DsRequest{};
        auto& r = std::get<DsRequest>(request);
        return ReadRecords(reader, r.reads, 12,
                           [&](DsRead& read) {
                               return reader.U32(read.kind) && reader.U32(read.index) &&
                                      reader.U32(read.start);
                           });
    }
    case CMD_READ_BUFFERS:
    {
        request = BuffersRequest{};
        auto& r = std::get<BuffersRequest>(request);
        return ReadRecords(reader, r.reads, 8,
                           [&](BufferRead& read) { return reader.S32(read.index) && reader.U32(read.page); });
    }
    default:
        // Not an error, and nothing is consumed, as the length of an unknown payload cannot be
        // known. Only a batch gets here, because Debug_ReadPacket passes single commands on only
        // when they have a case above.
        request = UnknownRequest{command};
        return true;
    }
}

// A batch reads on after an unknown sub-command from where its payload began,
// which the reader already stands at.
bool ReadBatch(DebugPacketReader& reader, std::vector<std::pair<uint32_t, ReadRequest>>& batch)
{
    uint32_t count = 0;
    // A sub-command is sure to hold only its own number, hence 4 bytes as the least size.
    if (!reader.Count(count, 4)) return false;
    batch.resize(count);
    for (auto& [command, request] : batch)
        if (!reader.U32(command) || !ReadRequestOf(command, reader, request)) return false;
    return true;
}

bool ReadBreakpoints(DebugPacketReader& reader, std::vector<BreakpointChange>& changes)
{
    // The handle is resolved to an address while reading, but no breakpoint changes until the
    // whole packet has read cleanly and ChangeBreakpoints runs.
    return ReadRecords(reader, changes, 12,
                       [&](BreakpointChange& change)
                       {
                           uint64_t handle = 0;
                           uint32_t set = 0;
                           if (!reader.U64(handle) || !reader.U32(set)) return false;
                           // A position that names no instruction is passed over.
                           change.address = Debug_InstructionAt(handle);
                           change.set = set != 0;
                           return true;
                       });
}

// ---- carrying out the reading commands ----

void RunStatus(const StatusRequest& request, DebugReply& reply)
{
    DebugLinkContext& link = g_DebugLink;
    Debug_PutU32(reply, link.paused ? 1 : 0);
    Debug_PutU32(reply, request.echo);
    const uint32_t memory = Debug_MemoryInUse();
    // The average over the frames since the last status, cut to a whole number: a sum of 179 over
    // 3 frames gives 59. With no frames yet it is 0, which avoids the division.
    const int32_t fps = link.frameCount > 0 ? static_cast<int32_t>(link.fpsSum / float(link.frameCount)) : 0;
    // Cleared so that the next status averages only the frames that follow this one.
    link.fpsSum = 0;
    link.frameCount = 0;
    Debug_PutS32(reply, fps);
    Debug_PutU32(reply, memory);
    Debug_PutU64(reply, 0);
    Debug_WriteOutput(reply);
    // Bit 1 turns the profiler on, while bit 2 turns sleeping off: switches of 0 mean no profiler
    // and sleeping, 3 means profiler and no sleeping. Both are applied before the profiler's block
    // is written.
    Profiler::SetEnabled((request.switches & 1) != 0);
    Debug_SetSleeping((request.switches & 2) == 0);
    Profiler::WriteDebugBlock(reply);
}

void RunInstances(const InstancesRequest& request, DebugReply& reply)
{
    Debug_PutU32(reply, static_cast<uint32_t>(request.ids.size()));
    for (uint32_t id : request.ids)
    {
        // Leaving early makes the reply shorter than the count above promises. That is harmless
        // only because AnswerReads replaces any reply over its limit with the error reply; the
        // other loops here rely on the same.
        if (Debug_ReplyOverLimit(reply)) return;
        Debug_PutU32(reply, id);
        CInstance* instance = Instance_FindById(static_cast<int>(id));
        // A missing instance still gets its id and a 0, so the reply has one entry for each id
        // asked, in order.
        Debug_PutU32(reply, instance != nullptr ? 1 : 0);
        if (instance != nullptr) Debug_WriteInstance(reply, instance);
    }
}

// A handle that names no living object answers as a null object does.
void RunObjects(const ObjectsRequest& request, DebugReply& reply)
{
    Debug_PutU32(reply, static_cast<uint32_t>(request.handles.size()));
    for (uint64_t handle : request.handles)
    {
        if (Debug_ReplyOverLimit(reply)) return;
        Debug_PutU64(reply, handle);
        ZxObjectBase* object = Debug_ObjectAt(handle);
        Debug_PutU32(reply, object != nullptr ? 1 : 0);
        if (object != nullptr) Debug_WriteObjectProperties(reply, object);
    }
}

// Patches the watch's code as the container's loader would have, and checks
// that the result is code the interpreter may run.
bool PrepareWatchCode(Watch& watch)
{
    uint8_t* code = watch.code.data();
    for (const Fixup& fixup : watch.variables)
    {
        const VariableId id = Variable_IdByName(fixup.name.c_str());
        for (uint32_t offset : fixup.offsets)
        {
            uint32_t word;
            std::memcpy(&word, code + offset + 4, 4);
            // Keeps the operand's top 4 bits and replaces the low 28 with the id: 0xA0000000 with
            // id 0x12 becomes 0xA0000012.
            word = (word & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
            std::memcpy(code + offset + 4, &word, 4);
        }
    }
    for (const Fixup& fixup : watch.functions)
    {
        int index = -1;
        // One unknown function name rejects the whole watch. Patches already made stay in its
        // private copy, which is then not run.
        if (!Function_Find(fixup.name.c_str(), &index)) return false;
        // Unlike a variable's operand, a function's is replaced whole, so no bits of the old word
        // survive.
        for (uint32_t offset : fixup.offsets)
            std::memcpy(code + offset + 4, &index, 4);
    }
    // Only the instruction word is overwritten and the operand stays: offset 12 rewrites bytes 8
    // to 11.
    for (uint32_t offset : watch.stringPushes)
        std::memcpy(code + offset - 4, &kDebugStringPush, 4);
    // Checked after the patches, as it is the patched words that would be run.
    return Code_IsSound(code, static_cast<uint32_t>(watch.code.size()), 0);
}

// Runs one watch in the paused frame (or on a scratch instance) with errors
// only noted; an error, or code that may not run, answers the fixed text.
void EvaluateWatch(Watch& watch, VMFrame* frame, ScriptValue& result)
{
    // Kept for the whole run, as later watches use it again.
    static CInstance* const scratch = new CInstance(0, 0, 0, 0, false);
    result = ScriptValue::Real(0);
    if (!PrepareWatchCode(watch))
    {
        result = ScriptValue::String(kUnableToEvaluate);
        return;
    }
    // These pointers reach into watch.strings, and the VM holds the array itself, so neither may
    // change until debugStrings is cleared at the end.
    std::vector<const char*> texts;
    for (const std::string& text : watch.strings)
        texts.push_back(text.c_str());
    g_VM.debugStrings = texts.data();
    g_VM.debugStringCount = static_cast<uint32_t>(texts.size());
    // Saved rather than assumed false, so that a caller already suppressing errors still does so
    // afterwards.
    const bool savedSuppress = g_Error.suppressErrors;
    g_Error.suppressErrors = true;
    g_Error.errorOccurred = false;

    // Borrows the watch's bytes without copying them, so watch.code must not be resized during the
    // run.
    VMBuffer buffer;
    buffer.data = watch.code.data();
    buffer.size = static_cast<int32_t>(watch.code.size());
    CCode code(-1, 0);
    code.bytecode = &buffer;
    code.name = "watch";
    g_VM.currentFrame = frame;
    // Without a current frame there is no self or other to borrow, so the scratch instance stands
    // in for both and no locals are passed.
    CInstance* self = frame != nullptr ? frame->self : scratch;
    CInstance* other = frame != nullptr ? frame->other : scratch;
    VM_ExecCode(&code, self, other, &result, frame != nullptr ? VM_Locals(frame) : nullptr, 0, nullptr, 0,
                nullptr);
    // Detached before the code object is destroyed, as the buffer is a local and the name a
    // literal, neither of them its to free.
    code.bytecode = nullptr;
    code.name = nullptr;
    // Put back because a run cut short by an error may leave another frame current.
    g_VM.currentFrame = frame;

    if (g_Error.errorOccurred)
    {
        // A run that failed midway may already have left a value here; it is freed before the text
        // takes its place.
        result.Free();
        result = ScriptValue::String(kUnableToEvaluate);
    }
    g_Error.suppressErrors = savedSuppress;
    // Cleared so that an error in a watch is not later taken for one in the game's own code.
    g_Error.errorOccurred = false;
    g_VM.debugStrings = nullptr;
    g_VM.debugStringCount = 0;
}

void RunWatches(WatchesRequest& request, DebugReply& reply)
{
    // Taken once, so every watch of the request is evaluated in the same frame whatever the ones
    // before it did.
    VMFrame* const frame = g_VM.currentFrame;
    Debug_PutU32(reply, static_cast<uint32_t>(request.watches.size()));
    for (Watch& watch : request.watches)
    {
        // Tested before evaluating, so no further watch code runs once the reply is already lost.
        if (Debug_ReplyOverLimit(reply)) return;
        ScriptValue result;
        EvaluateWatch(watch, frame, result);
        Debug_PutU32(reply, watch.id);
        Debug_WriteValue(reply, result);
        result.Free();
    }
    g_VM.currentFrame = frame;
}

void RunState(const StateRequest& request, DebugReply& reply)
{
    // This flag also tells the debugger which layout follows, as the running and paused states are
    // written differently.
    Debug_PutU32(reply, g_DebugLink.paused ? 1 : 0);
    if (!g_DebugLink.paused)
    {
        Debug_WriteRunningState(reply, request.flags);
        return;
    }
    Debug_PutU32(reply, Debug_MemoryInUse());
    Debug_PutU64(reply, 0);
    Debug_WritePausedState(reply, request.flags);
}

// A page of at most ten rows; a negative start asks for all rows of an
// array that has no more than ten.
void RunArrays(const ArraysRequest& request, DebugReply& reply)
{
    Debug_PutU32(reply, static_cast<uint32_t>(request.reads.size()));
    for (const ArrayRead& read : request.reads)
    {
        if (Debug_ReplyOverLimit(reply)) return;
        Debug_PutU64(reply, read.handle);
        const SharedArray* array = Debug_ArrayAt(read.handle);
        // A handle that names no array and an array without rows both count 0 rows, which keeps
        // the loop below from touching the array at all.
        const int32_t rows = array != nullptr && array->rows != nullptr ? array->rowCount : 0;
        Debug_PutU32(reply, static_cast<uint32_t>(rows));
        int32_t start = read.start;
        int32_t count;
        if (start < 0)
        {
            start = 0;
            // With 7 rows a negative start gives all 7. With 25 it gives none, but the row count
            // already sent lets the debugger ask for pages.
            count = rows <= kArrayPageRows ? rows : 0;
        }
        else
        {
            // With 25 rows, start 20 gives 5 rows, and start 30 gives -5, clamped to 0. The start
            // is still echoed as asked.
            count = static_cast<int32_t>(std::clamp<int64_t>(int64_t{rows} - start, 0, kArrayPageRows));
        }
        Debug_PutU32(reply, static_cast<uint32_t>(start));
        Debug_PutU32(reply, static_cast<uint32_t>(count));
        for (int32_t r = start; r < start + count; ++r)
        {
            const ArrayRow& row = array->rows[r];
            const int32_t length = row.items != nullptr ? row.length : 0;
            Debug_PutU32(reply, static_cast<uint32_t>(length));
            for (int32_t c = 0; c < length; ++c)
                Debug_WriteValue(reply, row.items[c]);
        }
    }
}

bool SetDsElement(const SetDsRequest& request, const ScriptValue& value)
{
    // The wire's unsigned words become signed here, so 0xFFFFFFFF arrives as -1; judging the range
    // is left to the setters.
    const auto index = static_cast<int32_t>(request.index);
    const auto a = static_cast<int32_t>(request.a);
    switch (request.kind)
    {
    case 0:
        return DsList_SetElement(index, a, value);
    case 1:
        return DsMap_SetElement(index, a, value);
    case 2:
        return DsStack_SetElement(index, a, value);
    case 3:
        return DsQueue_SetElement(index, a, value);
    case 4:
        return DsPriority_SetElement(index, a, value);
    case 5:
        return DsGrid_SetElement(index, a, static_cast<int32_t>(request.b), value);
    default:
        // An unknown kind changes nothing and is answered with 0, like a set that was refused.
        return false;
    }
}

void RunSetDs(const SetDsRequest& request, DebugReply& reply)
{
    ScriptValue value = request.valueKind == kSetValueText ? ScriptValue::String(request.text.c_str())
                                                           : ScriptValue::Real(request.real);
    Debug_PutU32(reply, SetDsElement(request, value) ? 1 : 0);
    // The value was made for this call and is freed here whether or not the element was set.
    value.Free();
}

void RunSurfaces(const SurfacesRequest& request, DebugReply& reply)
{
    Debug_PutU32(reply, static_cast<uint32_t>(request.reads.size()));
    for (const SurfaceRead& read : request.reads)
    {
        if (Debug_ReplyOverLimit(reply)) return;
        Debug_WriteSurfaceImage(reply, static_cast<int32_t>(read.id), read.isTexture != 0);
    }
}

void RunDs(const DsRequest& request, DebugReply& reply)
{
    Debug_PutU32(reply, static_cast<uint32_t>(request.reads.size()));
    for (const DsRead& read : request.reads)
    {
        if (Debug_ReplyOverLimit(reply)) return;
        const auto start = static_cast<int32_t>(read.start);
        Debug_PutU32(reply, read.kind);
        Debug_PutU32(reply, read.index);
        // The echoed start is never negative, while the page writer gets the raw one: 0xFFFFFFFF
        // is echoed as 0 but passed on as -1.
        Debug_PutU32(reply, start < 0 ? 0 : read.start);
        Debug_WriteDsPage(reply, read.kind, static_cast<int32_t>(read.index), start);
    }
}

void RunBuffers(const BuffersRequest& request, DebugReply& reply)
{
    Debug_PutU32(reply, static_cast<uint32_t>(request.reads.size()));
    for (const BufferRead& read : request.reads)
    {
        if (Debug_ReplyOverLimit(reply)) return;
        Debug_PutU32(reply, static_cast<uint32_t>(read.index));
        IBuffer* buffer = GetIBuffer(read.index);
        if (buffer == nullptr)
        {
            // All bits set in the place of the size marks a missing buffer; none of the other
            // fields follow, so the debugger must stop reading this entry there.
            Debug_PutU32(reply, 0xFFFFFFFFu);
            continue;
        }
        const int64_t size = buffer->GetSize();
        Debug_PutU32(reply, static_cast<uint32_t>(size));
        Debug_PutU32(reply, static_cast<uint32_t>(buffer->GetKind()));
        Debug_PutU32(reply, static_cast<uint32_t>(buffer->GetAlignment()));
        Debug_PutU32(reply, static_cast<uint32_t>(buffer->GetPosition()));
        // Multiplied in 64 bits, since page 4194304 would wrap to byte 0 in 32.
        int64_t offset = int64_t{read.page} * kBufferPageSize;
        // A page past the end falls back to the last one that holds data. For 2500 bytes, page 9
        // starts at 9216, so the offset becomes 2499 / 1024 * 1024 = 2048 and 452 bytes are sent.
        // For 2048 bytes the last page is 1024, not an empty one at the end.
        if (offset >= size) offset = size > 0 ? (size - 1) / kBufferPageSize * kBufferPageSize : 0;
        const int64_t count = std::clamp<int64_t>(size - offset, 0, kBufferPageSize);
        Debug_PutU32(reply, static_cast<uint32_t>(offset));
        Debug_PutU32(reply, static_cast<uint32_t>(count));
        if (count > 0) Debug_PutBytes(reply, buffer->GetData() + offset, static_cast<size_t>(count));
    }
}

void RunRead(uint32_t command, ReadRequest& request, DebugReply& reply)
{
    std::visit(
        [&](auto& r)
        {
            using Kind = std::decay_t<decltype(r)>;
            // The chain goes by the request's type, not its command number. A new alternative
            // without a branch still compiles and ends in the last one, logged as unknown with no
            // data written.
            if constexpr (std::is_same_v<Kind, StatusRequest>)
                RunStatus(r, reply);
            else if constexpr (std::is_same_v<Kind, InstancesRequest>)
                RunInstances(r, reply);
            else if constexpr (std::is_same_v<Kind, ObjectsRequest>)
                RunObjects(r, reply);
            else if constexpr (std::is_same_v<Kind, WatchesRequest>)
                RunWatches(r, reply);
            else if constexpr (std::is_same_v<Kind, StateRequest>)
                RunState(r, reply);
            else if constexpr (std::is_same_v<Kind, ArraysRequest>)
                RunArrays(r, reply);
            else if constexpr (std::is_same_v<Kind, SurfacesRequest>)
                RunSurfaces(r, reply);
            else if constexpr (std::is_same_v<Kind, SetDsRequest>)
                RunSetDs(r, reply);
            else if constexpr (std::is_same_v<Kind, DsRequest>)
                RunDs(r, reply);
            else if constexpr (std::is_same_v<Kind, BuffersRequest>)
                RunBuffers(r, reply);
            else
                g_RunnerLog->Output("Debug_ReadCommand: unknown command %d\n", static_cast<int>(command));
        },
        request);
}

void PutReplyHeader(DebugReply& reply, uint32_t command)
{
    Debug_PutU32(reply, kDebuggerMark);
    // Holds the place of the reply's size at byte 4, which FinishReply fills in once everything
    // has been written.
    Debug_PutU32(reply, 0);
    Debug_PutU32(reply, command);
}

void FinishReply(DebugReply& reply)
{
    // The size covers the 12 header bytes too: a reply with a single 4-byte field says 16.
    Debug_PatchU32(reply, 4, static_cast<uint32_t>(reply.size()));
}

// What a reply that passed its limit becomes: the header of the command
// answered and the error as a debugger string, a whole reply that keeps the
// debugger in step with the stream.
void AnswerReplyTooLarge(DebugReply& reply, uint32_t command)
{
    g_RunnerLog->Output("Debugger: the reply to command %u passed %zu bytes and was not sent\n", command,
                        g_DebugLink.replyLimit);
    // The buffer keeps what it grew to; the link lets a large one go once sent.
    reply.clear();
    PutReplyHeader(reply, command);
    Debug_WriteString(reply, kReplyTooLarge);
    FinishReply(reply);
}

// Debug_ReadPacket uses this to choose how to parse and Debug_RunRequest to choose how to answer,
// which keeps the two in step. Setting a ds element counts as reading because it answers with data
// and may be batched.
bool IsReadingCommand(uint32_t command)
{
    switch (command)
    {
    case CMD_STATUS:
    case CMD_READ_INSTANCES:
    case CMD_READ_OBJECTS:
    case CMD_WATCHES:
    case CMD_READ_STATE:
    case CMD_READ_ARRAYS:
    case CMD_READ_DS:
    case CMD_READ_BUFFERS:
    case CMD_SET_DS_ELEMENT:
    case CMD_READ_SURFACES:
    case CMD_BATCH:
        return true;
    default:
        return false;
    }
}

void Pause()
{
    Profiler::SetPaused(true);
    // Clearing the step's code and line drops any step still under way, so the pause holds until a
    // new resume or step.
    g_DebugLink.stepCode = nullptr;
    g_DebugLink.paused = true;
    g_DebugLink.stepLine = -1;
}

void ChangeBreakpoints(const std::vector<BreakpointChange>& changes)
{
    // Carried out in packet order, so when one address appears twice the later change wins.
    for (const BreakpointChange& change : changes)
    {
        if (change.address == nullptr) continue;
        if (change.set)
            VM_SetBreakpoint(change.address);
        else
            VM_ClearBreakpoint(change.address);
    }
}

} // namespace

// A packet read whole but not yet acted on. Texts and code are copies, so the packet's bytes may
// go once it is read. Breakpoint addresses point into the game's bytecode, which must still be
// there when the request runs.
struct DebugRequest
{
    uint32_t command = 0;
    std::vector<std::pair<uint32_t, ReadRequest>> reads; // the reading commands, a batch's in order
    int32_t stepMode = 0;
    std::vector<BreakpointChange> breakpoints;
};

namespace
{

void AnswerReads(DebugRequest& request, DebugReply& reply)
{
    // A state read lets go of the arrays of earlier packets and hands out
    // their handles anew; it does so before this packet's reads, so every
    // handle in one reply names one array.
    for (const auto& read : request.reads)
        if (std::holds_alternative<StateRequest>(read.second))
        {
            // Once is enough however many state reads the batch holds; a second clearing between
            // reads would break handles already written to the reply.
            Debug_ForgetArrays();
            break;
        }
    PutReplyHeader(reply, request.command);
    // Only a batch carries a count and repeats each sub-command's number; a single command is
    // already named by the header.
    if (request.command == CMD_BATCH) Debug_PutU32(reply, static_cast<uint32_t>(request.reads.size()));
    for (auto& [command, read] : request.reads)
    {
        // The sub-commands left are not carried out at all, while earlier ones, such as a set
        // element, keep their effect even though the debugger only sees the error reply.
        if (Debug_ReplyOverLimit(reply)) break;
        if (request.command == CMD_BATCH) Debug_PutU32(reply, command);
        RunRead(command, read, reply);
    }
    if (Debug_ReplyOverLimit(reply))
        AnswerReplyTooLarge(reply, request.command);
    else
        FinishReply(reply);
}

} // namespace

// The first refusal sticks until the next request. With a limit of 100 and 90 bytes written, 10
// more fit exactly but 20 are refused, and after that even 5 are, so a reply never goes on with a
// gap in the middle.
bool Debug_ReplyHasRoom(const DebugReply& reply, size_t more)
{
    if (g_DebugLink.replyOverLimit) return false;
    if (reply.size() + more <= g_DebugLink.replyLimit) return true;
    g_DebugLink.replyOverLimit = true;
    return false;
}

bool Debug_ReplyOverLimit(const DebugReply& reply)
{
    // Asking for no more bytes also catches a reply that grew past the limit through writes that
    // did not ask first, and sets the flag for it.
    return !Debug_ReplyHasRoom(reply, 0);
}

void DebugRequestDeleter::operator()(DebugRequest* request) const
{
    // Defined where DebugRequest is complete; deleting it through a forward declaration would not
    // run the destructors of its vectors.
    delete request;
}

DebugRequestPtr Debug_ReadPacket(const uint8_t* bytes, size_t size)
{
    DebugRequestPtr request(new DebugRequest);
    DebugPacketReader reader(bytes, size, 12);
    if (!reader.U32(request->command)) return nullptr;
    // Commands without a payload stay clean, and so do unknown ones, which are logged only when
    // the request is run.
    bool clean = true;
    if (request->command == CMD_BATCH)
    {
        clean = ReadBatch(reader, request->reads);
    }
    else if (IsReadingCommand(request->command))
    {
        // A single reading command is kept as a list of one, so the answering code and
        // Debug_RequestRunsCode walk it just like a batch.
        request->reads.resize(1);
        request->reads[0].first = request->command;
        clean = ReadRequestOf(request->command, reader, request->reads[0].second);
    }
    else if (request->command == CMD_STEP)
    {
        clean = reader.S32(request->stepMode);
    }
    else if (request->command == CMD_BREAKPOINTS)
    {
        clean = ReadBreakpoints(reader, request->breakpoints);
    }
    return clean ? std::move(request) : nullptr;
}

// Watches are the only requests whose bytecode is run for the debugger, and one anywhere in a
// batch is enough. Nothing is run by asking.
bool Debug_RequestRunsCode(const DebugRequest& request)
{
    for (const auto& read : request.reads)
        if (std::holds_alternative<WatchesRequest>(read.second)) return true;
    return false;
}

void Debug_RunRequest(DebugRequest& request, DebugReply& reply)
{
    reply.clear();
    // The flag outlives the request that set it, so without this reset one oversized reply would
    // make every later one fail at once.
    g_DebugLink.replyOverLimit = false;
    if (IsReadingCommand(request.command))
    {
        AnswerReads(request, reply);
        return;
    }
    switch (request.command)
    {
    case CMD_GAME_STRUCTURE:
        Debug_WriteGameStructure(reply);
        return;
    case CMD_PAUSE:
        Pause();
        // Commands that only act leave the reply empty, which is how the caller can tell there is
        // nothing to send.
        return;
    case CMD_RESUME:
        Debug_SetPaused(false);
        return;
    case CMD_STEP:
        Debug_SetStep(request.stepMode);
        return;
    case CMD_BREAKPOINTS:
        ChangeBreakpoints(request.breakpoints);
        return;
    case CMD_RESTART:
        Debug_RequestRestart();
        return;
    case CMD_PICKED_INSTANCE:
        PutReplyHeader(reply, request.command);
        Debug_PutS32(reply, g_DebugLink.pickedInstance);
        FinishReply(reply);
        return;
    default:
        g_RunnerLog->Output("ProcessDebugPacket called with unknown command %d\n",
                            static_cast<int>(request.command));
        return;
    }
}

void Debug_ProcessPacket(const uint8_t* bytes, size_t size, DebugReply& reply)
{
    // Debug_RunRequest clears the reply too, but it is not reached for a malformed packet, whose
    // caller would otherwise find the previous reply still there.
    reply.clear();
    if (DebugRequestPtr request = Debug_ReadPacket(bytes, size)) Debug_RunRequest(*request, reply);
}
