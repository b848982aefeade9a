// What the debugger sees of the game: values, instances, the state dumps of
// the read-state command and pages of data structures, written in the
// link's wire form; and the handles that stand for code positions and
// script objects, so that nothing the debugger sends back is ever taken as
// a memory address.

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "assets/Sprite.h"
#include "core/BuiltInVariableRows.h"
#include "core/Code.h"
#include "core/CompiledUnit.h"
#include "core/Console.h"
#include "core/Script.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "data/DsGrid.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsPriority.h"
#include "data/DsQueue.h"
#include "data/DsStack.h"
#include "objmodel/JsPropertyIterator.h"
#include "physics/PhysicsVariables.h"
#include "vm/DebugLinkState.h"
#include "vm/VMExec.h"
#include "vm/VMFrame.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

// The low 32 bits of a handle: a byte offset in code handles, and a slot number plus one in object
// and array handles.
constexpr uint64_t kPositionMask = 0xFFFFFFFFu;
// As wide as the gap between bit 32 and the kind bits, so a code index can never spill into the
// kind.
constexpr uint64_t kCodeIndexMask = (uint64_t{1} << (kHandleKindShift - 32)) - 1;
// Sent in place of the page header when the index names no structure. A total taken from a
// non-negative int32_t cannot reach this value.
constexpr uint32_t kMissingPage = 0xFFFFFFFFu;
// Both the most entries one page carries and the largest size that is sent whole when the request
// gives a negative start.
constexpr int32_t kPageSize = 50;
// Counted in cells, not columns: a 20 by 20 grid can go out whole, a 20 by 21 grid (420 cells)
// only column by column.
constexpr int32_t kGridCellLimit = 400;

// Bits of the flags word, free to be combined: 9 asks for globals and the instance list. A section
// that is switched off still writes a count or marker, so the sections after it can be found.
enum StateFlag : int32_t
{
    STATE_INSTANCE_LIST = 1,
    STATE_RENDER = 2,
    STATE_SURFACES = 4,
    STATE_GLOBALS = 8,
    STATE_LOCALS = 16,
    STATE_SELF = 32,
    STATE_CALL_STACK = 64,
};

enum DsPageKind : uint32_t
{
    PAGE_LIST = 0,
    PAGE_MAP = 1,
    PAGE_STACK = 2,
    PAGE_QUEUE = 3,
    PAGE_PRIORITY = 4,
    PAGE_GRID = 5,
};

// Each decoder compares this first, so a handle of one kind is not looked up in the table of
// another.
uint64_t HandleKind(uint64_t handle)
{
    return handle >> kHandleKindShift;
}

// Negative counts become 0 and large ones kPageSize: with 120 entries, a start of 0 gives 50, 100
// gives 20 and 130 gives 0.
uint32_t ClampedCount(int64_t count)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(count, 0, kPageSize));
}

// The page header: total, then how many entries follow from start.
int32_t WritePageHeader(DebugReply& reply, int32_t total, int32_t& start)
{
    int32_t count;
    // A negative start asks for everything at once. 50 entries are sent, but for 51 the count is 0
    // and only the total goes out, from which the debugger can ask page by page. start is a
    // reference and is set to 0 here, because the callers index from it afterwards.
    if (start < 0)
    {
        start = 0;
        count = total <= kPageSize ? total : 0;
    }
    else
    {
        count = static_cast<int32_t>(ClampedCount(int64_t{total} - start));
    }
    Debug_PutU32(reply, static_cast<uint32_t>(total));
    Debug_PutU32(reply, static_cast<uint32_t>(count));
    return count;
}

// A page of values that `at` finds by position.
template <typename At> void WriteValuesPage(DebugReply& reply, int32_t total, int32_t start, At at)
{
    // The header has to come first: it may change start, and the loop below relies on start + i
    // staying below total.
    const int32_t count = WritePageHeader(reply, total, start);
    for (int32_t i = 0; i < count; ++i)
        Debug_WriteValue(reply, *at(start + i));
}

void WriteMapPage(DebugReply& reply, const CDS_Map* map, int32_t start)
{
    // The map is reached only through ForEach, so a page is cut out by counting pairs; the walk
    // visits the whole map however small the page is.
    const int32_t total = map->Size();
    const int32_t count = WritePageHeader(reply, total, start);
    int32_t position = 0;
    int32_t written = 0;
    map->ForEach(
        [&](const CDS_MapPair& pair)
        {
            // The increment stands left of the || so that it runs for every pair. With 120 pairs
            // and start 100, positions 0 to 99 are passed over and the next 20 are written.
            if (position++ < start || written >= count) return;
            Debug_WriteValue(reply, pair.key);
            Debug_WriteValue(reply, pair.value);
            ++written;
        });
    // The count came from Size() and the pairs from the walk; each pair promised by the one and
    // not delivered by the other leaves a line in the log.
    for (; written < count; ++written)
        g_RunnerLog->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", total, start, count);
}

// Priorities are numbers in practice; anything else goes as 0 rather than
// through a conversion that could run script code.
double PriorityNumber(const ScriptValue& priority)
{
    switch (priority.Kind())
    {
    // A bool keeps its payload in the same double as a real, so one read serves both.
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
        return priority.real;
    case VALUE_KIND_INT32:
        return priority.v32;
    case VALUE_KIND_INT64:
        return static_cast<double>(priority.v64);
    default:
        return 0;
    }
}

void WritePriorityPage(DebugReply& reply, const CDS_Priority* queue, int32_t start)
{
    // start may be changed from negative to 0 by this call, so the loop bounds are worked out
    // after it.
    const int32_t count = WritePageHeader(reply, queue->Size(), start);
    for (int32_t i = start; i < start + count; ++i)
    {
        // Each entry is the value in its tagged form followed by a bare double, so the priority
        // carries no kind word.
        Debug_WriteValue(reply, *queue->ValueAt(i));
        Debug_PutF64(reply, PriorityNumber(*queue->PriorityAt(i)));
    }
}

void WriteGridPage(DebugReply& reply, CDS_Grid* grid, int32_t start)
{
    // Grids have a header of their own: width, height and the number of columns that follow. start
    // is a column here, not a cell.
    const int32_t width = grid->Width();
    const int32_t height = grid->Height();
    Debug_PutU32(reply, static_cast<uint32_t>(width));
    Debug_PutU32(reply, static_cast<uint32_t>(height));
    int32_t columns = 0;
    // A valid start yields exactly one column, whatever its height; the page size does not apply
    // to grids.
    if (start >= 0 && start < width)
    {
        columns = 1;
    }
    else if (start < 0)
    {
        start = 0;
        // The product is taken in 64 bits because two int32_t sides can overflow: 50000 by 50000
        // is 2.5 billion cells.
        columns = int64_t{width} * height <= kGridCellLimit ? width : 0;
    }
    Debug_PutU32(reply, static_cast<uint32_t>(columns));
    // Cells go column by column with y running fastest. For a start at or past the width, columns
    // is still 0 and nothing is written.
    for (int32_t x = start; x < start + columns; ++x)
        for (int32_t y = 0; y < height; ++y)
            Debug_WriteValue(reply, grid->Cell(x, y));
}

// Set slots of an object: a back-patched count, then number and value.
void WriteSlots(DebugReply& reply, const ZxObjectBase* object, bool on, int32_t base)
{
    // Written before the checks, so that a section switched off or without an object still
    // occupies its count field.
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    if (!on || object == nullptr || object->slots == nullptr) return;
    uint32_t count = 0;
    for (int32_t slot = 0; slot < object->slotCount; ++slot)
    {
        const ScriptValue& value = object->slots[slot];
        // Unset slots are left out, which is why the count is known only at the end. Three slots
        // with the middle one unset go out as base + 0 and base + 2, with a count of 2.
        if ((value.kind & VALUE_KIND_MASK) == VALUE_KIND_UNSET) continue;
        // The base keeps the number ranges apart: globals start at 0, locals and instance
        // variables at their own constants.
        Debug_PutS32(reply, base + slot);
        Debug_WriteValue(reply, value);
        ++count;
    }
    Debug_PatchU32(reply, countAt, count);
}

void WriteInstanceList(DebugReply& reply, bool on)
{
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    // Without a room the list ends at its count field, just as when it was not asked for.
    if (!on || g_RunRoom == nullptr) return;
    uint32_t count = 0;
    for (CInstance* instance = g_RunRoom->active.head; instance != nullptr; instance = instance->next)
    {
        Debug_PutU32(reply, static_cast<uint32_t>(instance->id));
        Debug_PutU32(reply, static_cast<uint32_t>(instance->object_index));
        ++count;
    }
    Debug_PatchU32(reply, countAt, count);
}

void WriteDsCounts(DebugReply& reply)
{
    // The order is part of the wire form and differs from DsPageKind: stacks come before maps
    // here.
    for (int32_t count : {g_Ds.lists.count, g_Ds.stacks.count, g_Ds.maps.count, g_Ds.queues.count,
                          g_Ds.priorities.count, g_Ds.grids.count})
        Debug_PutU32(reply, static_cast<uint32_t>(count));
}

// 0 for no instance, and for a script object of the object model as self.
uint32_t InstanceId(const CInstance* instance)
{
    // The test comes before the read of id, since self may be a script object that is no CInstance
    // at all.
    return ZxObjectBase_IsInstance(instance) ? static_cast<uint32_t>(instance->id) : 0;
}

void WriteArguments(DebugReply& reply, const ScriptValue* args, int32_t count)
{
    // A missing array forces the count to 0, so the loop never touches it. Negative counts are
    // also sent as 0, which keeps 0xFFFFFFFF free as the marker of a call stack that was not asked
    // for.
    if (args == nullptr || count < 0) count = 0;
    Debug_PutU32(reply, static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i)
        Debug_WriteValue(reply, args[i]);
}

// The current level's arguments, then one entry per call level from the
// innermost outwards: where the caller was and what it was called with.
void WriteCallStack(DebugReply& reply, VMFrame* frame, bool on)
{
    if (!on)
    {
        // This single word stands where the argument count would be; neither arguments nor levels
        // follow it.
        Debug_PutU32(reply, 0xFFFFFFFFu);
        return;
    }
    // The innermost arguments come from the globals of the running call; those of outer levels are
    // found through their call records below.
    WriteArguments(reply, g_ArgumentValues, g_ArgumentCount);
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    uint32_t levels = 0;
    const uint8_t* at = frame->record;
    // Three things end the walk: the frame's depth, a null record and a record without caller
    // code. The count is patched in afterwards because the last two can cut it short.
    for (int32_t level = 0; level < frame->depth && at != nullptr; ++level)
    {
        VMCallRecord record;
        // The record is copied out of the raw bytes, so its address needs no particular alignment.
        std::memcpy(&record, at, sizeof record);
        if (record.callerCode == nullptr) break;
        Debug_PutU64(reply, Debug_CodeHandle(Debug_CodeIndexOf(record.callerCode->bytecode->data)));
        Debug_PutU32(reply, static_cast<uint32_t>(record.returnPc));
        Debug_PutU32(reply, InstanceId(record.callerSelf));
        Debug_PutU32(reply, InstanceId(record.callerOther));
        // The step outwards comes before the arguments are written: callerArgCount belongs to the
        // caller, and so must the level whose arguments are read.
        at = VM_CallerRecord(at);
        WriteArguments(reply, VM_LevelArguments(at), record.callerArgCount);
        WriteSlots(reply, VM_Locals(frame), true, kDebugLocalsBase);
        ++levels;
    }
    Debug_PatchU32(reply, countAt, levels);
}

// The body's fields as their built-in variables read them: an instance
// without a body reads 0 in each.
struct PhysicsField
{
    const char* variable;
    bool flag; // sent as u32, else as f32
};
// Only the values are sent, in this order and without names, so moving or adding a row changes the
// wire form. Each name must match a row of g_PhysicsRows, or its field reads 0.
constexpr PhysicsField kPhysicsFields[] = {
    {"phy_active", true},
    {"phy_fixed_rotation", true},
    {"phy_angular_velocity", false},
    {"phy_linear_velocity_x", false},
    {"phy_linear_velocity_y", false},
    {"phy_speed_x", false},
    {"phy_speed_y", false},
    {"phy_position_x", false},
    {"phy_position_y", false},
    {"phy_rotation", false},
    {"phy_bullet", true},
    {"phy_com_x", false},
    {"phy_com_y", false},
    {"phy_dynamic", true},
    {"phy_kinematic", true},
    {"phy_inertia", false},
    {"phy_mass", false},
    {"phy_sleeping", true},
};

double ReadPhysicsVariable(CInstance* instance, const char* variable)
{
    for (const BuiltInRow& row : g_PhysicsRows)
    {
        if (std::strcmp(row.name, variable) != 0) continue;
        UnitValue value;
        // The getter must succeed and give a real, for flags as well; any other kind counts as 0.
        if (!row.getter(instance, ARRAY_INDEX_NONE, &value) || value.Kind() != VALUE_KIND_REAL) return 0;
        return value.real;
    }
    return 0;
}

void WritePhysicsFields(DebugReply& reply, CInstance* instance)
{
    for (const PhysicsField& field : kPhysicsFields)
    {
        // The getters are called only when there is a body. Zeros fill the fields otherwise, so
        // this block has the same length for every instance.
        const double value =
            instance->physicsBody != nullptr ? ReadPhysicsVariable(instance, field.variable) : 0;
        if (field.flag)
            Debug_PutU32(reply, value != 0 ? 1 : 0);
        else
            Debug_PutF32(reply, static_cast<float>(value));
    }
}

} // namespace

// ---- handles ----

uint64_t Debug_CodeHandle(int32_t codeIndex)
{
    // Kind on top, code index from bit 32, and a low half of 0 which Debug_InstructionAt reads as
    // a byte offset: index 3 with 16 added names offset 16 in code 3. An index of -1 is cut to the
    // index field, so it cannot disturb the kind.
    return (kCodeHandleKind << kHandleKindShift) | ((uint64_t(uint32_t(codeIndex)) & kCodeIndexMask) << 32);
}

const CCode* Debug_CodeByIndex(int32_t codeIndex)
{
    if (codeIndex < 0) return nullptr;
    // Entries without loaded bytecode are passed over, so a caller may use bytecode and data of
    // the result without checking them again.
    for (const CCode* code = g_Code.chainHead; code != nullptr; code = code->next)
        if (code->index == codeIndex && code->bytecode != nullptr && code->bytecode->data != nullptr)
            return code;
    return nullptr;
}

// The way back from a running frame to a code entry: the buffer's address is compared with every
// entry on the chain, and -1 means that none owns it.
int32_t Debug_CodeIndexOf(const void* codeBuffer)
{
    for (const CCode* code = g_Code.chainHead; code != nullptr; code = code->next)
        if (code->bytecode != nullptr && code->bytecode->data == codeBuffer) return code->index;
    return -1;
}

uint8_t* Debug_InstructionAt(uint64_t handle)
{
    if (HandleKind(handle) != kCodeHandleKind) return nullptr;
    const uint64_t index = (handle >> 32) & kCodeIndexMask;
    const auto offset = static_cast<uint32_t>(handle & kPositionMask);
    // Checked before the cast, as a larger index would turn into a different, possibly negative,
    // int32_t.
    if (index > uint64_t{INT32_MAX}) return nullptr;
    const CCode* code = Debug_CodeByIndex(static_cast<int32_t>(index));
    if (code == nullptr) return nullptr;
    const VMBuffer& buffer = *code->bytecode;
    // An offset in the middle of an instruction is refused as well: a breakpoint word written
    // there would overwrite part of an operand.
    if (!Code_IsInstructionStart(buffer.data, static_cast<uint32_t>(buffer.size), offset)) return nullptr;
    // Breakpoint words are written into the loaded code in place.
    return const_cast<uint8_t*>(buffer.data) + offset;
}

uint64_t Debug_ObjectHandle(const ZxObjectBase* object)
{
    if (object == nullptr || object->objectId < 0) return 0;
    // One is added so that object 0 does not give a low half of 0; Debug_ObjectAt takes it off
    // again.
    return (kObjectHandleKind << kHandleKindShift) | (uint64_t(uint32_t(object->objectId)) + 1);
}

ZxObjectBase* Debug_ObjectAt(uint64_t handle)
{
    if (HandleKind(handle) != kObjectHandleKind) return nullptr;
    // A low half of 0 wraps to the largest uint64_t here and is then refused by the bounds check.
    const uint64_t slot = (handle & kPositionMask) - 1;
    const ObjectSlotTable& table = g_ObjectSlotTable;
    // A negative capacity is raised to 0 before it becomes unsigned, where it would otherwise let
    // nearly any slot through.
    if (table.items == nullptr || slot >= uint64_t(std::max(table.capacity, 0))) return nullptr;
    return table.items[slot];
}

uint64_t Debug_ArrayHandle(SharedArray* array)
{
    DebugLinkContext& link = g_DebugLink;
    if (array == nullptr) return 0;
    // An array that was sent before keeps its first handle, even once the limit is reached; only
    // arrays not yet held get 0 then.
    auto found = link.arraySlots.find(array);
    if (found == link.arraySlots.end())
    {
        if (link.arrays.size() >= kDebugArrayLimit) return 0;
        // The table's own reference. Without it the script could release the array while the
        // debugger still has a handle to it, leaving a dangling pointer in the slot.
        ++array->refCount;
        // The slot number is the size before the push_back, so the map and the vector agree: the
        // first array gets slot 0 and a handle ending in 1.
        found = link.arraySlots.emplace(array, static_cast<uint32_t>(link.arrays.size())).first;
        link.arrays.push_back(array);
    }
    return (kArrayHandleKind << kHandleKindShift) | (uint64_t{found->second} + 1);
}

SharedArray* Debug_ArrayAt(uint64_t handle)
{
    if (HandleKind(handle) != kArrayHandleKind) return nullptr;
    // As with objects, a low half of 0 wraps round and fails the size check.
    const uint64_t slot = (handle & kPositionMask) - 1;
    return slot < g_DebugLink.arrays.size() ? g_DebugLink.arrays[slot] : nullptr;
}

// The held arrays are reached by nothing the collector walks: what they
// hold (and what arrays inside them hold) is marked here, or a later read
// would go through objects already released.
void Debug_MarkHeldArrays(uint8_t* marks, int32_t size)
{
    // A work list instead of recursion, so deeply nested arrays cost no call stack.
    std::vector<const SharedArray*> pending(g_DebugLink.arrays.begin(), g_DebugLink.arrays.end());
    // Starts with the held arrays themselves, so one that also lies inside another is not queued a
    // second time.
    std::unordered_set<const SharedArray*> seen(pending.begin(), pending.end());
    while (!pending.empty())
    {
        const SharedArray* array = pending.back();
        pending.pop_back();
        for (int32_t r = 0; array->rows != nullptr && r < array->rowCount; ++r)
        {
            const ArrayRow& row = array->rows[r];
            for (int32_t i = 0; row.items != nullptr && i < row.length; ++i)
            {
                const ScriptValue& value = row.items[i];
                const ValueKind kind = value.Kind();
                // Objects mark whatever they reach on their own; only nested arrays have to be
                // followed here. insert reports true just once per array, which also ends the walk
                // when arrays contain each other.
                if ((kind == VALUE_KIND_OBJECT || kind == VALUE_KIND_ACCESSOR) && value.ptr != nullptr)
                    static_cast<ZxObjectBase*>(value.ptr)->Mark(marks, size);
                else if (kind == VALUE_KIND_ARRAY && value.arr != nullptr && seen.insert(value.arr).second)
                    pending.push_back(value.arr);
            }
        }
    }
}

void Debug_ForgetArrays()
{
    DebugLinkContext& link = g_DebugLink;
    // Gives back the reference that Debug_ArrayHandle took for each slot.
    for (SharedArray* array : link.arrays)
    {
        // Released as a value holding it would be, freeing it when it was the last.
        ScriptValue holder;
        holder.kind = VALUE_KIND_ARRAY;
        holder.arr = array;
        holder.Free();
    }
    // Both go together, since one is the inverse of the other. Slots are numbered from 0 again
    // afterwards, so an array handle sent earlier may come to name a different array.
    link.arrays.clear();
    link.arraySlots.clear();
}

// ---- values and instances ----

namespace
{

// The bytes a value takes on the wire. A text is counted from its holder:
// one shared text may stand in thousands of places, and each place copies it.
size_t DebugValueWireSize(const ScriptValue& value)
{
    // The kind word and the widest payload. Kinds with a shorter payload or none are
    // overestimated, which does no harm to a check for room.
    constexpr size_t kWordAndPayload = 4 + 8;
    // Masked the same way as in the switch of Debug_WriteValue, so both agree on what is a string.
    if ((value.kind & 0x0FFFFFFFu) != VALUE_KIND_STRING) return kWordAndPayload;
    const size_t textLength = value.str != nullptr && value.str->text != nullptr
                                  ? static_cast<size_t>(value.str->length)
                                  : std::strlen("<null>");
    // Kind word, four bytes beside the text, the text and its terminator: "abc" takes 12 bytes.
    return 4 + 4 + textLength + 1;
}

} // namespace

// Objects and arrays are sent as handles and never expanded, so nested or circular data cannot
// make this recurse. Writing an array also has an effect: it enters the array into the link's
// table and holds it until Debug_ForgetArrays.
void Debug_WriteValue(DebugReply& reply, const ScriptValue& value)
{
    // A reply past its limit is thrown away whole: nothing more goes into it.
    if (!Debug_ReplyHasRoom(reply, DebugValueWireSize(value))) return;
    // The kind goes out unmasked, while the payload is chosen by its masked form. The reader has
    // to derive the payload's length from it, as no length is sent.
    Debug_PutU32(reply, value.kind);
    switch (value.kind & 0x0FFFFFFFu)
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
        Debug_PutF64(reply, value.real);
        break;
    case VALUE_KIND_STRING:
        Debug_WriteString(reply, value.GetText());
        break;
    case VALUE_KIND_OBJECT:
        Debug_PutU64(reply, Debug_ObjectHandle(value.obj));
        break;
    case VALUE_KIND_ARRAY:
        Debug_PutU64(reply, Debug_ArrayHandle(value.arr));
        break;
    // A pointer is nothing the debugger could ask about.
    case VALUE_KIND_POINTER:
        Debug_PutU64(reply, 0);
        break;
    case VALUE_KIND_INT32:
        Debug_PutS32(reply, value.v32);
        break;
    case VALUE_KIND_INT64:
        Debug_PutU64(reply, static_cast<uint64_t>(value.v64));
        break;
    // Other kinds, the unset one among them, consist of the kind word alone.
    default:
        break;
    }
}

void Debug_WriteInstance(DebugReply& reply, CInstance* instance)
{
    // No null check: the caller has to make sure that this is a real instance, as
    // Debug_WritePausedState does. The fields go out unnamed, so their order is the format.
    CInstance& i = *instance;
    // The box is computed lazily; without this the edges sent below could be those of an earlier
    // position.
    if (i.bboxDirty) i.Compute_BoundingBox();
    const CSprite* sprite = Sprite_Data(i.sprite_index);
    auto f32 = [&](float value) { Debug_PutF32(reply, value); };
    // Taking int64_t lets signed and unsigned fields through alike, and the cast keeps their low
    // 32 bits: -1 is sent as 0xFFFFFFFF.
    auto u32 = [&](int64_t value) { Debug_PutU32(reply, static_cast<uint32_t>(value)); };
    u32(i.id);
    u32(i.object_index);
    for (float value : {i.x, i.y, i.direction, i.friction, i.gravity, i.gravity_direction, i.hspeed, i.vspeed,
                        i.speed, i.xprevious, i.yprevious})
        f32(value);
    u32(i.sprite_index);
    f32(i.image_alpha);
    f32(i.image_angle);
    u32(i.image_blend);
    f32(i.image_index);
    u32(i.GetImageNumber());
    for (float value : {i.image_speed, i.image_xscale, i.image_yscale})
        f32(value);
    for (int alarm : i.alarm)
        u32(alarm);
    u32(i.path_index);
    f32(i.path_position);
    f32(i.path_positionprevious);
    u32(i.path_endaction);
    for (float value : {i.path_scale, i.path_speed, i.path_orientation, i.xstart, i.ystart})
        f32(value);
    u32(i.persistent ? 1 : 0);
    f32(i.depth);
    u32(i.visible ? 1 : 0);
    Debug_PutS32(reply, i.mask_index);
    u32(i.solid ? 1 : 0);
    for (int edge : {i.bbox_top, i.bbox_bottom, i.bbox_left, i.bbox_right})
        Debug_PutS32(reply, edge);
    // The scale keeps its sign: a sprite 32 wide at image_xscale -2 is sent as -64. Without a
    // sprite, size and origin are all 0.
    f32(sprite != nullptr ? float(sprite->width) * i.image_xscale : 0);
    f32(sprite != nullptr ? float(sprite->height) * i.image_yscale : 0);
    f32(sprite != nullptr ? float(sprite->xOrigin) * i.image_xscale : 0);
    f32(sprite != nullptr ? float(sprite->yOrigin) * i.image_yscale : 0);
    WritePhysicsFields(reply, &i);
    u32(i.timeline_index);
    u32(i.timeline_running ? 1 : 0);
    f32(i.timeline_speed);
    f32(i.timeline_position);
    u32(i.timeline_loop ? 1 : 0);
    // The one part of variable length comes last, after all the fixed fields.
    WriteSlots(reply, &i, true, kDebugInstanceVariablesBase);
}

// Internal entries of the object model ("[[Prototype]]" and the like) are
// not properties the debugger could show.
void Debug_WriteObjectProperties(DebugReply& reply, ZxObjectBase* object)
{
    const size_t countAt = Debug_PutCountPlaceholder(reply);
    // A handle that no longer resolves ends up as null, and is answered with the count field
    // alone.
    if (object == nullptr) return;
    uint32_t count = 0;
    JS_PropertyIterator properties(object, 0);
    UnitValue name;
    UnitValue value;
    while (properties.Step(&name, &value))
    {
        const char* text = name.Kind() == VALUE_KIND_STRING ? name.GetText() : nullptr;
        // The null test must come first, since names that are not strings have no text to compare.
        if (text == nullptr || std::strncmp(text, "[[", 2) == 0) continue;
        if ((value.kind & VALUE_KIND_MASK) == VALUE_KIND_UNSET) continue;
        Debug_WriteString(reply, text);
        Debug_WriteValue(reply, value);
        ++count;
    }
    Debug_PatchU32(reply, countAt, count);
}

// ---- the state dumps ----

void Debug_WriteOutput(DebugReply& reply)
{
    Debug_WriteString(reply, g_DebugLink.output.c_str());
    // Cleared once written, so each piece of output reaches the debugger a single time.
    g_DebugLink.output.clear();
}

uint32_t Debug_MemoryInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    // The link's own buffers are taken off, so that being debugged does not show up as memory used
    // by the game.
    const size_t own = g_DebugLink.reply.capacity() + kDebugOutputCapacity;
    const size_t used = heap.uordblks + heap.hblkhd;
    // Stops at 0 instead of wrapping if the buffers outweigh what the heap reports.
    return static_cast<uint32_t>(used > own ? used - own : 0);
}

void Debug_WritePausedState(DebugReply& reply, int32_t flags)
{
    VMFrame* frame = g_VM.currentFrame;
    if (frame == nullptr)
    {
        // Stands where the code handle would be, and the whole frame part is left out after it. No
        // code handle can equal it, because their low half is 0.
        Debug_PutU64(reply, ~uint64_t{0});
    }
    else
    {
        // The handle names only the code entry; the position inside it follows as a separate word.
        Debug_PutU64(reply, Debug_CodeHandle(Debug_CodeIndexOf(VM_LevelBytes(frame))));
        Debug_PutU32(reply, static_cast<uint32_t>(frame->pc));
        Debug_PutU32(reply, InstanceId(frame->self));
        Debug_PutU32(reply, InstanceId(frame->other));
        WriteSlots(reply, VM_Locals(frame), (flags & STATE_LOCALS) != 0, kDebugLocalsBase);
        // self may be a script object without instance fields, so the flag alone is not enough.
        // The word sent next tells the reader whether an instance block follows.
        const bool withSelf = (flags & STATE_SELF) != 0 && ZxObjectBase_IsInstance(frame->self);
        Debug_PutU32(reply, withSelf ? 1 : 0);
        if (withSelf) Debug_WriteInstance(reply, frame->self);
        WriteCallStack(reply, frame, (flags & STATE_CALL_STACK) != 0);
    }
    WriteSlots(reply, g_GlobalObject, (flags & STATE_GLOBALS) != 0, 0);
    Debug_WriteOutput(reply);
    WriteDsCounts(reply);
    WriteInstanceList(reply, (flags & STATE_INSTANCE_LIST) != 0);
    Debug_WriteRenderState(reply, (flags & STATE_RENDER) != 0);
    Debug_WriteSurfaceList(reply, (flags & STATE_SURFACES) != 0);
    Debug_WriteString(reply, g_DebugLink.lastErrorText.c_str());
    // Like the output, the error text is reported once and then dropped.
    g_DebugLink.lastErrorText.clear();
}

void Debug_WriteRunningState(DebugReply& reply, int32_t flags)
{
    // Only the globals and instance list flags count here. Output and error text are left in
    // place, so a later paused dump can still deliver them.
    WriteSlots(reply, g_GlobalObject, (flags & STATE_GLOBALS) != 0, 0);
    WriteDsCounts(reply);
    WriteInstanceList(reply, (flags & STATE_INSTANCE_LIST) != 0);
}

// The answer is a page, or the single word kMissingPage if Get finds nothing under the index.
// Position 0 is whatever the container's own accessor puts first, so stacks are read through
// FromTop and queues through FromHead.
void Debug_WriteDsPage(DebugReply& reply, uint32_t kind, int32_t index, int32_t start)
{
    const auto missing = [&] { Debug_PutU32(reply, kMissingPage); };
    switch (kind)
    {
    case PAGE_LIST:
        if (CDS_List* list = g_Ds.lists.Get(index))
            WriteValuesPage(reply, list->Size(), start, [&](int32_t i) { return list->GetAt(i); });
        else
            missing();
        return;
    case PAGE_MAP:
        if (const CDS_Map* map = g_Ds.maps.Get(index))
            WriteMapPage(reply, map, start);
        else
            missing();
        return;
    case PAGE_STACK:
        if (const CDS_Stack* stack = g_Ds.stacks.Get(index))
            WriteValuesPage(reply, stack->Size(), start, [&](int32_t i) { return stack->FromTop(i); });
        else
            missing();
        return;
    case PAGE_QUEUE:
        if (const CDS_Queue* queue = g_Ds.queues.Get(index))
            WriteValuesPage(reply, queue->Size(), start, [&](int32_t i) { return queue->FromHead(i); });
        else
            missing();
        return;
    case PAGE_PRIORITY:
        if (const CDS_Priority* queue = g_Ds.priorities.Get(index))
            WritePriorityPage(reply, queue, start);
        else
            missing();
        return;
    case PAGE_GRID:
        if (CDS_Grid* grid = g_Ds.grids.Get(index))
            WriteGridPage(reply, grid, start);
        else
            missing();
        return;
    // An unknown kind adds nothing to the reply, not even the missing marker.
    default:
        return;
    }
}
