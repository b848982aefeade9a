#include "world/GameSaveRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Console.h"
#include "core/Error.h"
#include "core/UserVariable.h"
#include "core/VariableList.h"
#include "core/ZxObjectBase.h"
#include "world/Instance.h"
#include "world/Layer.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/SaveStream.h"

namespace
{

// The least bytes of one named variable: a one-byte name and a value's kind word.
constexpr int kNamedVariableBytes = 5;
constexpr int kValueBytes = 4;
constexpr int kTileRecordBytes = 56;

template <class Walk, class Background> void WalkBackground(Walk& walk, Background& b)
{
    walk.Flag(b.visible);
    walk.Flag(b.foreground);
    walk.S32(b.background);
    walk.F32(b.x);
    walk.F32(b.y);
    walk.Flag(b.htiled);
    walk.Flag(b.vtiled);
    walk.F32(b.hspeed);
    walk.F32(b.vspeed);
    walk.F32(b.xscale);
    walk.F32(b.yscale);
    walk.S32(b.blend);
    walk.F32(b.alpha);
}

template <class Walk, class View> void WalkView(Walk& walk, View& v)
{
    walk.Flag(v.enabled);
    walk.Whole(v.xview);
    walk.Whole(v.yview);
    walk.Whole(v.wview);
    walk.Whole(v.hview);
    walk.S32(v.xport);
    walk.S32(v.yport);
    walk.S32(v.wport);
    walk.S32(v.hport);
    walk.F32(v.angle);
    walk.S32(v.hborder);
    walk.S32(v.vborder);
    walk.S32(v.hspeed);
    walk.S32(v.vspeed);
    walk.S32(v.object);
    walk.S32(v.surfaceId);
}

template <class Walk, class Tile> void WalkTile(Walk& walk, Tile& t)
{
    walk.F32(t.x);
    walk.F32(t.y);
    walk.S32(t.background);
    walk.S32(t.left);
    walk.S32(t.top);
    walk.S32(t.width);
    walk.S32(t.height);
    walk.F32(t.depth);
    walk.S32(t.id);
    walk.F32(t.xscale);
    walk.F32(t.yscale);
    walk.S32(t.blend);
    walk.F32(t.alpha);
    walk.Flag(t.visible);
}

// Room fields 1 to 11: everything before the tiles.
template <class Walk, class Room> void WalkRoomHead(Walk& walk, Room& room)
{
    walk.Text(room.caption);
    walk.S32(room.width);
    walk.S32(room.height);
    walk.S32(room.speed);
    walk.Flag(room.persistent);
    walk.U32(room.colour);
    walk.Flag(room.showColour);
    walk.Text(room.creationCodeText);
    for (auto& background : room.backgrounds)
        WalkBackground(walk, background);
    walk.Flag(room.viewsEnabled);
    for (auto& view : room.views)
        WalkView(walk, view);
}

// Instance fields 4 to 63; the id, the deactivated flag and the object come
// first and are read before the instance can be made.
template <class Walk, class Instance> void WalkInstanceFields(Walk& walk, Instance& i)
{
    walk.S32(i.sprite_index);
    walk.F32(i.image_index);
    walk.F32(i.image_speed);
    walk.F32(i.image_xscale);
    walk.F32(i.image_yscale);
    walk.F32(i.image_angle);
    walk.F32(i.image_alpha);
    walk.U32(i.image_blend);
    walk.S32(i.mask_index);
    walk.F32(i.depth);
    walk.Flag(i.precise);
    walk.F32(i.x);
    walk.F32(i.y);
    walk.F32(i.xstart);
    walk.F32(i.ystart);
    walk.F32(i.xprevious);
    walk.F32(i.yprevious);
    walk.F32(i.direction);
    walk.F32(i.speed);
    walk.F32(i.friction);
    walk.F32(i.gravity_direction);
    walk.F32(i.gravity);
    walk.F32(i.hspeed);
    walk.F32(i.vspeed);
    walk.S32(i.bbox_left);
    walk.S32(i.bbox_right);
    walk.S32(i.bbox_top);
    walk.S32(i.bbox_bottom);
    walk.Flag(i.visible);
    walk.Flag(i.solid);
    walk.Flag(i.persistent);
    for (auto& alarm : i.alarm)
        walk.S32(alarm);
    walk.Flag(i.marked);
    walk.S32(i.path_index);
    walk.F32(i.path_position);
    walk.F32(i.path_positionprevious);
    walk.F32(i.path_speed);
    walk.F32(i.path_scale);
    walk.F32(i.path_orientation);
    walk.S32(i.path_endaction);
    walk.F32(i.pathAnchorX);
    walk.F32(i.pathAnchorY);
    walk.S32(i.timeline_index);
    walk.F32(i.timelinePositionPrevious);
    walk.F32(i.timeline_position);
    walk.F32(i.timeline_speed);
    walk.Flag(i.timeline_running);
    walk.Flag(i.timeline_loop);
    walk.Flag(i.outside);
}

// The walks as values, for a stream to run with the walker it picks.
constexpr auto WalkInstanceFieldsWith = [](auto& walk, auto& instance)
{ WalkInstanceFields(walk, instance); };
constexpr auto WalkTileWith = [](auto& walk, auto& tile) { WalkTile(walk, tile); };

// An instance's built-in variables seen as properties: routines, not data,
// which the loaded instance gets again as a new one does.
bool IsAccessorProperty(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_OBJECT && value.obj != nullptr &&
           value.obj->objectClass == kObjectClassAccessorPair;
}

// The name a named variable is saved under; null for a key that is neither
// an id nor a name, and for an accessor property, which holds nothing to save.
const char* NameOfVariable(const CVariableNode& node)
{
    if (IsAccessorProperty(node.value)) return nullptr;
    const ValueKind kind = node.key.Kind();
    if (kind == VALUE_KIND_STRING) return node.key.GetText();
    if (kind == VALUE_KIND_INT32) return Variable_NameById(nullptr, kScopeInstance, node.key.v32);
    return nullptr;
}

void SaveNamedVariables(SaveWriter& out, const CVariableList& list)
{
    int32_t count = 0;
    for (auto it = list.Begin(); it.node != nullptr; it.Next())
        if (NameOfVariable(*it.node) != nullptr) ++count;
    out.S32(count);
    for (auto it = list.Begin(); it.node != nullptr; it.Next())
    {
        const char* name = NameOfVariable(*it.node);
        if (name == nullptr) continue;
        out.Text(std::string(name));
        out.Value(it.node->value);
    }
}

// A node for a saved name, keyed the way the running game keeps it: by the id
// the writer's naming gives the name, else by the text, as the by-name
// built-ins keep it. Null for the writer's stand-in for an id it could not
// name, which names nothing.
CVariableNode* NodeForSavedName(const char* name)
{
    const VariableId id = Variable_IdByNameInScope(kScopeInstance, name);
    if (id >= 0) return CVariableList_NewIdNode(id);
    if (std::strcmp(name, kUnknownVariableName) == 0 || std::strcmp(name, kUnknownBuiltInVariableName) == 0)
        return nullptr;
    return CVariableList_NewNamedNode(name);
}

// Appended in the saved order, so that saving again writes the same bytes.
void LoadNamedVariables(SaveReader& in, CVariableList& list)
{
    if (list.count != 0) list.Clear();
    const int32_t count = in.Count(kNamedVariableBytes);
    for (int32_t n = 0; n < count && in.Ok(); ++n)
    {
        std::string name;
        in.Text(name);
        ScriptValue value;
        in.Value(value);
        CVariableNode* node = in.Ok() ? NodeForSavedName(name.c_str()) : nullptr;
        if (in.Ok() && node == nullptr)
            g_RunnerLog->Output("WARNING: Load game failed to find variable \"%s\"\n", name.c_str());
        if (node == nullptr)
        {
            value.Free();
            continue;
        }
        node->value = std::move(value);
        list.Append(node);
    }
}

void SerialiseInstance(SaveWriter& out, CInstance& instance)
{
    if (instance.bboxDirty) instance.Compute_BoundingBox();
    out.S32(instance.id);
    out.Flag(instance.deactivated);
    out.S32(instance.object_index);
    out.Fields(instance, WalkInstanceFieldsWith);
    if (instance.properties != nullptr) SaveNamedVariables(out, *instance.properties);
    if (instance.slots != nullptr)
    {
        out.S32(instance.slotCount);
        out.Values(instance.slots, instance.slotCount);
    }
}

void LoadSlots(SaveReader& in, CInstance& instance)
{
    const int32_t count = in.Count(kValueBytes);
    if (in.Ok() && count != g_UserVariables.instanceSlotCount)
        g_RunnerLog->Output("WARNING! game_load variable mismatch - unpredictable results!");
    for (int32_t s = 0; s < count && in.Ok(); ++s)
    {
        if (s < instance.slotCount)
        {
            instance.slots[s].Clear(); // a new instance's slot holds nothing to release
            in.Value(instance.slots[s]);
            continue;
        }
        ScriptValue dropped;
        in.Value(dropped);
        dropped.Free();
    }
}

// A new instance read from its record, in no list; null when it does not parse.
CInstance* DeserialiseInstance(SaveReader& in)
{
    int32_t id = 0;
    bool deactivated = false;
    int32_t objectIndex = 0;
    in.S32(id);
    in.Flag(deactivated);
    in.S32(objectIndex);
    if (!in.Ok()) return nullptr;
    // Made with its object's defaults, which the saved fields then overwrite.
    auto* instance = new CInstance(0, 0, id, objectIndex, false);
    instance->deactivated = deactivated;
    in.Fields(*instance, WalkInstanceFieldsWith);
    instance->bboxDirty = true;
    if (instance->properties != nullptr)
    {
        LoadNamedVariables(in, *instance->properties);
        // The load replaced the accessors the instance was made with.
        instance->AddBuiltInAccessors();
    }
    if (instance->slots != nullptr) LoadSlots(in, *instance);
    if (in.Ok()) return instance;
    delete instance;
    return nullptr;
}

void DiscardList(InstanceList& list)
{
    while (CInstance* instance = list.head)
    {
        InstanceList_Remove(list, instance);
        delete instance;
    }
}

// The ids a joining room has entered in the instance hash: an open-addressed
// table at most half full, so that an id saved twice (a damaged save) is
// caught without walking the hash's long chains.
class JoinedInstanceIds
{
  public:
    explicit JoinedInstanceIds(int32_t count) : entries_(TableSize(count), kNoId), mask_(entries_.size() - 1)
    {
    }

    // True the first time an id is entered. Past the count it was made for,
    // the hash itself answers; it finds no negative id, so each one enters.
    bool Enter(int32_t id)
    {
        if (id < 0) return true;
        if (2 * entered_ >= entries_.size()) return Instance_FindById(id) == nullptr;
        for (size_t at = Spread(id) & mask_;; at = (at + 1) & mask_)
        {
            if (entries_[at] == id) return false;
            if (entries_[at] != kNoId) continue;
            entries_[at] = id;
            ++entered_;
            return true;
        }
    }

  private:
    static constexpr int64_t kNoId = INT64_MIN;
    static size_t TableSize(int32_t count)
    {
        size_t size = 16;
        while (size < 2 * static_cast<size_t>(count))
            size *= 2;
        return size;
    }
    // Ids run in steps of one; an odd multiplier keeps neighbours apart.
    static size_t Spread(int32_t id) { return static_cast<uint32_t>(id) * 0x9E3779B1u; }

    std::vector<int64_t> entries_;
    size_t mask_;
    size_t entered_ = 0;
};

void JoinList(InstanceList& list, bool joinObjects, JoinedInstanceIds& joined)
{
    for (CInstance* instance = list.head; instance != nullptr; instance = instance->next)
    {
        if (joined.Enter(instance->id)) InstanceHash_Insert(instance->id, instance);
        Layer_AddInstance(instance);
        if (joinObjects && !instance->deactivated && instance->object != nullptr)
            instance->object->AddInstance(instance);
    }
}

} // namespace

void Room_Serialise(SaveWriter& out, const CRoom& room)
{
    if (room.physicsWorldOn) ShowError("ERROR: game_save unavailable for rooms using physics", true);
    WalkRoomHead(out, room);
    out.S32(static_cast<int32_t>(room.tiles.size()));
    for (const CTile& tile : room.tiles)
        out.Fields(tile, WalkTileWith);
    for (const InstanceList* list : {&room.active, &room.deactivated})
    {
        out.S32(list->count);
        for (CInstance* instance = list->head; instance != nullptr; instance = instance->next)
            SerialiseInstance(out, *instance);
    }
}

CRoom* Room_Deserialise(SaveReader& in)
{
    auto* room = new CRoom();
    WalkRoomHead(in, *room);
    const int32_t tileCount = in.Count(kTileRecordBytes);
    room->tiles.resize(static_cast<size_t>(tileCount));
    for (CTile& tile : room->tiles)
        in.Fields(tile, WalkTileWith);
    const int32_t activeCount = in.Count(kInstanceRecordBytes);
    for (int32_t n = 0; n < activeCount && in.Ok(); ++n)
        if (CInstance* instance = DeserialiseInstance(in)) InstanceList_InsertByDepth(room->active, instance);
    const int32_t deactivatedCount = in.Count(kInstanceRecordBytes);
    for (int32_t n = 0; n < deactivatedCount && in.Ok(); ++n)
        if (CInstance* instance = DeserialiseInstance(in)) InstanceList_Append(room->deactivated, instance);
    if (in.Ok()) return room;
    Room_DiscardDetached(room);
    return nullptr;
}

void Room_DiscardDetached(CRoom* room)
{
    if (room == nullptr) return;
    DiscardList(room->active);
    DiscardList(room->deactivated);
    delete room;
}

void Room_JoinDetachedInstances(CRoom* room)
{
    JoinedInstanceIds joined(room->active.count + room->deactivated.count);
    JoinList(room->active, true, joined);
    JoinList(room->deactivated, false, joined);
}
