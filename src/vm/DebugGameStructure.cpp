// The game-structure message: everything the debugger needs to show code,
// objects, scripts, names, creation codes and timelines, in tagged sections.
// Each tag is a word spelling four characters with the first one in the top
// byte; written little-endian, it reads reversed on the wire.

#include <string>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/Console.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "net/PacketFraming.h"
#include "vm/DebugLinkState.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomList.h"
#include "world/TimeLine.h"

namespace
{

// Serialises the loaded game into one debugger packet appended to a DebugReply.
// Debug_WriteGameStructure writes a three-word header, runs the section writers in a fixed order,
// then patches the total length into the header. Sections carry a tag but no length, so a reader
// must parse each one fully to find the next, and a changed field shifts everything behind it.
// Where entries are counted during a walk, a placeholder is reserved first and patched afterwards.
constexpr uint32_t kVersionTag = 0x5645525F;  // "VER_"
constexpr uint32_t kCodeTag = 0x434F4445;     // "CODE"
constexpr uint32_t kObjectTag = 0x4F424A5F;   // "OBJ_"
constexpr uint32_t kScriptTag = 0x53435254;   // "SCRT"
constexpr uint32_t kNamesTag = 0x46554E43;    // "FUNC"
constexpr uint32_t kCreationTag = 0x43434F44; // "CCOD"
constexpr uint32_t kTimelineTag = 0x544D4C4E; // "TMLN"
constexpr uint32_t kStructureVersion = 4;
constexpr uint32_t kPlatformCode = 0; // what os_type answers here
// Equal to U32(-1), so an index of -1 sent through U32 reads the same as this marker.
constexpr uint32_t kNoCode = 0xFFFFFFFFu;
// Event kinds the message carries; the last kind is never sent.
constexpr int kSentEventKinds = 11;

// Object flags as the debugger reads them.
constexpr uint32_t kWireVisible = 1;
constexpr uint32_t kWireSolid = 2;
constexpr uint32_t kWirePersistent = 4;

// Wraps modulo 2^32, so -1 goes out as 0xFFFFFFFF. The 64-bit parameter takes signed indices as
// well as container sizes.
uint32_t U32(int64_t value)
{
    return static_cast<uint32_t>(value);
}

// A code index and the position of its first instruction.
void WriteCodeRef(DebugReply& reply, const CCode* code)
{
    // Both branches write a 32-bit index and a 64-bit handle, so a reference keeps one width
    // whether or not there is code behind it.
    if (code == nullptr || code->index < 0)
    {
        Debug_PutU32(reply, kNoCode);
        Debug_PutU64(reply, 0);
        return;
    }
    Debug_PutU32(reply, U32(code->index));
    Debug_PutU64(reply, Debug_CodeHandle(code->index));
}

void WriteVersion(DebugReply& reply)
{
    Debug_PutU32(reply, kVersionTag);
    Debug_PutU32(reply, kStructureVersion);
    Debug_PutU32(reply, kPlatformCode);
}

// Follows the linked chain from g_Code.chainHead, so entries go out in chain order and each one
// states its own index.
void WriteCode(DebugReply& reply)
{
    Debug_PutU32(reply, kCodeTag);
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    uint32_t count = 0;
    for (const CCode* code = g_Code.chainHead; code != nullptr; code = code->next, ++count)
    {
        Debug_PutU32(reply, U32(code->index));
        Debug_WriteString(reply, code->name);
        const VMBuffer* bytecode = code->bytecode;
        // Code without usable bytes is still listed, with size 0 and nothing after it, so its
        // index and name reach the debugger.
        const bool has = bytecode != nullptr && bytecode->data != nullptr && bytecode->size > 0;
        const uint32_t size = has ? U32(bytecode->size) : 0;
        Debug_PutU32(reply, size);
        if (has) Debug_PutBytes(reply, bytecode->data, size);
        // Pads the bytecode with zeros to a multiple of four: size 10 gives (4 - 2) % 4 = 2 bytes,
        // and size 8 gives (4 - 0) % 4 = 0. The outer modulo stops an exact multiple from gaining
        // a whole extra word. The size sent earlier excludes this padding.
        reply.resize(reply.size() + (4 - size % 4) % 4, 0);
    }
    Debug_PatchU32(reply, countAt, count);
}

// Packs the three properties into independent bits: a visible, persistent object that is not solid
// gives 1 | 4 = 5.
uint32_t WireFlags(const CObjectQB& object)
{
    return (object.Visible() ? kWireVisible : 0) | (object.Solid() ? kWireSolid : 0) |
           (object.Persistent() ? kWirePersistent : 0);
}

// Writes one counted list per event kind, even when it is empty. The kind itself is not sent, so
// the position of a list is what identifies it.
void WriteObjectEvents(DebugReply& reply, const CObjectQB& object)
{
    for (int kind = 0; kind < kSentEventKinds; ++kind)
    {
        const std::vector<CEvent*>& events = object.events[kind];
        const size_t countAt = Debug_PutCountPlaceholder(reply);
        uint32_t count = 0;
        for (size_t number = 0; number < events.size(); ++number)
        {
            const CEvent* event = events[number];
            // Undefined slots are skipped, which is why the slot number is sent with each entry
            // and the count is patched in after the loop.
            if (event == nullptr || !event->Defined()) continue;
            Debug_PutU32(reply, U32(static_cast<int64_t>(number)));
            WriteCodeRef(reply, event->code);
            // A defined event may have no code; WriteCodeRef then sends kNoCode and the name is
            // passed as null.
            Debug_WriteString(reply, event->code != nullptr ? event->code->name : nullptr);
            ++count;
        }
        Debug_PatchU32(reply, countAt, count);
    }
}

void WriteObjects(DebugReply& reply)
{
    Debug_PutU32(reply, kObjectTag);
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    uint32_t count = 0;
    // The mask is the index of the last bucket, hence <=: a mask of 63 means 64 buckets. Objects
    // go out in hash order, not by index, so each record begins with its index.
    for (int bucket = 0; bucket <= g_ObjectHash.mask; ++bucket)
    {
        for (HashNode<CObjectQB>* node = g_ObjectHash.buckets[bucket].first; node != nullptr;
             node = node->next)
        {
            const CObjectQB& object = *node->value;
            Debug_PutU32(reply, U32(object.index));
            Debug_PutU32(reply, WireFlags(object));
            Debug_PutU32(reply, U32(object.sprite));
            Debug_PutU32(reply, U32(object.mask));
            Debug_PutU32(reply, U32(object.depth));
            Debug_PutU32(reply, U32(object.parent));
            Debug_WriteString(reply, object.name);
            WriteObjectEvents(reply, object);
            ++count;
        }
    }
    Debug_PatchU32(reply, countAt, count);
}

// Sends a record for each index below Script_Number(), including those without data or code, so
// the position in the list is the script index.
void WriteScripts(DebugReply& reply)
{
    Debug_PutU32(reply, kScriptTag);
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    const int scripts = Script_Number();
    for (int index = 0; index < scripts; ++index)
    {
        const CScript* script = Script_Data(index);
        const CCode* code = script != nullptr ? script->GetCode() : nullptr;
        const int32_t codeIndex = code != nullptr ? code->index : -1;
        Debug_PutU32(reply, U32(codeIndex));
        // The handle is present only for a valid code index, unlike in WriteCodeRef: a script
        // without code takes one word before its name, one with code takes three.
        if (codeIndex >= 0) Debug_PutU64(reply, Debug_CodeHandle(codeIndex));
        Debug_WriteString(reply, Script_GetName(index));
    }
    Debug_PatchU32(reply, countAt, U32(scripts));
}

// Named slots, numbered from `base`; slots without a name are left out.
void WriteSlotNames(DebugReply& reply, const std::vector<std::string>& names, int32_t base)
{
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    uint32_t count = 0;
    for (size_t slot = 0; slot < names.size(); ++slot)
    {
        if (names[slot].empty()) continue;
        // The number keeps the gaps left by unnamed slots: with base 0, the names "a", "" and "b"
        // send 0 and 2 with a count of 2.
        Debug_PutS32(reply, base + static_cast<int32_t>(slot));
        Debug_WriteString(reply, names[slot].c_str());
        ++count;
    }
    Debug_PatchU32(reply, countAt, count);
}

// Flattens the local names of all code entries into one list. Slot numbers restart at
// kDebugLocalsBase for each code entry, so a number can occur more than once; empty names are sent
// too, unlike in WriteSlotNames.
void WriteLocalNames(DebugReply& reply)
{
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    uint32_t count = 0;
    for (const LocalVariableNames& code : g_UserVariables.localNames)
        for (size_t slot = 0; slot < code.names.size(); ++slot)
        {
            Debug_PutS32(reply, kDebugLocalsBase + static_cast<int32_t>(slot));
            Debug_WriteString(reply, code.names[slot].c_str());
            ++count;
        }
    Debug_PatchU32(reply, countAt, count);
}

// Functions and built-in variables go out as bare names whose position is their index, so none may
// be skipped. The three variable lists that follow carry explicit slot numbers instead.
void WriteNames(DebugReply& reply)
{
    Debug_PutU32(reply, kNamesTag);
    const int functions = Function_Count();
    Debug_PutU32(reply, U32(functions));
    for (int index = 0; index < functions; ++index)
    {
        // Only the record is used; the other outputs are there because the lookup asks for them.
        // Starting from null lets an unset record fall through to a null name.
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int arguments = 0;
        int flag = 0;
        Function_GetByIndex(index, &record, &routine, &arguments, &flag);
        Debug_WriteString(reply, record != nullptr ? record->name : nullptr);
    }
    Debug_PutU32(reply, U32(g_BuiltInVariableCount));
    for (int index = 0; index < g_BuiltInVariableCount; ++index)
        Debug_WriteString(reply, Variable_BuiltIn_Name(index));
    WriteSlotNames(reply, g_UserVariables.globalNames, 0);
    WriteSlotNames(reply, g_UserVariables.instanceNames, kDebugInstanceVariablesBase);
    WriteLocalNames(reply);
    // The string table is never sent back, so it goes without an address.
    Debug_PutU64(reply, 0);
    Debug_PutU32(reply, U32(static_cast<int64_t>(g_Code.strings.size())));
    for (const char* text : g_Code.strings)
        Debug_WriteString(reply, text);
}

void WriteCreationCodes(DebugReply& reply)
{
    Debug_PutU32(reply, kCreationTag);
    const int32_t rooms = Room_Number();
    Debug_PutU32(reply, U32(rooms));
    // The debug container names the placed creation codes in one table over
    // all rooms, in the order they are written here.
    const auto nameOf = Debug_Hooks().placedInstanceName;
    // Runs on across rooms and advances only for instances actually written: if the first room
    // writes two, the next one starts at ordinal 2. Advancing it for a skipped instance would
    // shift all later names.
    uint32_t ordinal = 0;
    for (int32_t index = 0; index < rooms; ++index)
    {
        const CRoom* room = Room_Data(index);
        Debug_WriteString(reply, room != nullptr ? room->name.c_str() : nullptr);
        const CCode* creation = room != nullptr ? room->creationCode : nullptr;
        // A room without creation code sends the single word kNoCode, not the full reference with
        // a zero handle that WriteCodeRef would write.
        if (creation != nullptr && creation->index >= 0)
            WriteCodeRef(reply, creation);
        else
            Debug_PutU32(reply, kNoCode);
        const size_t countAt = Debug_PutCountPlaceholder(reply);
        // The name, code marker and count slot are already written here, so a missing room still
        // takes its place in the list.
        if (room == nullptr) continue;
        uint32_t count = 0;
        for (const RoomInstanceRecord& placed : room->DefinitionInstances())
        {
            const CCode* code = Code_GetByIndex(placed.codeIndex);
            // Instances without creation code are left out before the ordinal moves, keeping it in
            // step with the name table.
            if (code == nullptr || code->index < 0) continue;
            WriteCodeRef(reply, code);
            Debug_WriteString(reply, nameOf != nullptr ? nameOf(ordinal) : nullptr);
            ++ordinal;
            Debug_PutU32(reply, U32(placed.id));
            ++count;
        }
        Debug_PatchU32(reply, countAt, count);
    }
}

// A moment given a script at run time stands for the script's code.
const CCode* MomentCode(const TimeLineMoment& moment)
{
    // The event wins over the script whenever there is one, even if its code is null. A null
    // result is fine for the caller, as WriteCodeRef turns it into kNoCode.
    if (moment.event != nullptr) return moment.event->code;
    const CScript* script = moment.script >= 0 ? Script_Data(moment.script) : nullptr;
    return script != nullptr ? script->GetCode() : nullptr;
}

void WriteTimelines(DebugReply& reply)
{
    Debug_PutU32(reply, kTimelineTag);
    const int timelines = TimeLine_Count();
    Debug_PutU32(reply, U32(timelines));
    for (int index = 0; index < timelines; ++index)
    {
        const CTimeLine* timeline = TimeLine_Exists(index) ? TimeLine_Data(index) : nullptr;
        Debug_WriteString(reply, TimeLine_Name(index));
        // A missing timeline still sends its name and a count of zero, so list positions stay
        // equal to timeline indices.
        const int moments = timeline != nullptr ? timeline->GetCount() : 0;
        Debug_PutU32(reply, U32(moments));
        for (int moment = 0; moment < moments; ++moment)
        {
            Debug_PutU32(reply, U32(timeline->GetTime(moment)));
            WriteCodeRef(reply, MomentCode(*timeline->GetMoment(moment)));
        }
    }
}

} // namespace

// The reply must be empty on entry, because the length is patched at absolute offset 4.
void Debug_WriteGameStructure(DebugReply& reply)
{
    Debug_PutU32(reply, kDebuggerMark);
    // Holds the place of the packet length, which is known only once all sections are written.
    Debug_PutU32(reply, 0);
    Debug_PutU32(reply, kDebugGameStructureCommand);
    WriteVersion(reply);
    WriteCode(reply);
    WriteObjects(reply);
    WriteScripts(reply);
    WriteNames(reply);
    WriteCreationCodes(reply);
    WriteTimelines(reply);
    // The length covers the whole packet, the three header words included.
    Debug_PatchU32(reply, 4, U32(static_cast<int64_t>(reply.size())));
    g_RunnerLog->Output("Debug_SendGameStructure: packet size %d\n", static_cast<int>(reply.size()));
}
