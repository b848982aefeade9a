#include "world/Instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "assets/SkeletonInstance.h"
#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "core/MemoryManager.h"
#include "core/ObjectModelHooks.h"
#include "core/ProfilerSection.h"
#include "core/UserVariable.h"
#include "core/VariableList.h"
#include "world/EventContext.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/PhysicsHooks.h"
#include "world/Room.h"

Hash<CInstance> g_InstanceHash(512);

namespace
{

// Rounds to the nearest integer, ties to even, as the processor does by default.
// Held inside the int range (NaN at its low end), one above its least value
// so that a box's right and bottom edges, one less, stay in range too.
int RoundEven(double value)
{
    constexpr double kLeast = std::numeric_limits<int>::min() + 1.0, kMost = std::numeric_limits<int>::max();
    if (std::isnan(value)) return static_cast<int>(kLeast);
    return static_cast<int>(std::clamp(std::nearbyint(value), kLeast, kMost));
}

// Stores a float, answering whether it changed (NaN on either side counts as a change).
bool StoreChanged(float& field, float value)
{
    if (field == value) return false;
    field = value;
    return true;
}

void LeaveObjectLists(CInstance& instance)
{
    if (instance.object != nullptr) instance.object->RemoveInstance(&instance);
}

void ForgetHashNodes(CInstance* instance)
{
    if (instance == nullptr) return;
    instance->hashNode = nullptr;
    instance->hashNodeCount = 0;
}

// Unlinks one node of the instance hash, keeping its instance's record of
// the nodes that hold it true.
void UnlinkHashNode(HashNode<CInstance>* node, HashFreeMode mode)
{
    if (CInstance* instance = node->value; instance != nullptr)
    {
        --instance->hashNodeCount;
        if (instance->hashNode == node) instance->hashNode = nullptr;
    }
    g_InstanceHash.DeleteNode(node, mode);
}

// Unlinks every hash node that still holds the instance: the one it knows
// at once, any other (its id entered twice) from the chain of its id.
void LeaveInstanceHash(CInstance* instance)
{
    if (instance->hashNodeCount == 0) return;
    if (instance->hashNode != nullptr) UnlinkHashNode(instance->hashNode, HASH_FREE_KEEP);
    HashNode<CInstance>* node = g_InstanceHash.BucketOf(static_cast<uint32_t>(instance->id)).first;
    while (node != nullptr && instance->hashNodeCount > 0)
    {
        HashNode<CInstance>* next = node->next;
        if (node->value == instance) UnlinkHashNode(node, HASH_FREE_KEEP);
        node = next;
    }
}

// Nodes of a cleared hash waiting for new entries. Kept in an array: taking
// them from a chain would wait on each cold node for the next one's address.
std::vector<HashNode<CInstance>*> s_spareHashNodes;

void DestroyPhysicsBody(CInstance& instance)
{
    if (WorldPhysics_Hooks().destroyBody != nullptr) WorldPhysics_Hooks().destroyBody(&instance);
}

// ---- one allocation per instance ----

constexpr size_t kCacheLine = 64;
// The record's closing fields that a stage walk reads (creationStamp to
// deactivated). The record is no standard layout, but its fields lie at
// fixed places all the same: it has no virtual base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t kWalkedTailBytes = sizeof(CInstance) - offsetof(CInstance, creationStamp);
#pragma GCC diagnostic pop
static_assert(kWalkedTailBytes <= 16, "the walked fields must stay together at the record's end");

// The manager block under each allocated instance sits in the word before it.
void*& InstanceStorageBlock(void* instance)
{
    return *(static_cast<void**>(instance) - 1);
}

// Slots smaller than two stay with the base: the object model grows a slot
// block of fewer than two in place when it makes an instance array-like.
int32_t InstanceStorageSlotCount()
{
    return g_UserVariables.instanceSlotCount >= 2 ? g_UserVariables.instanceSlotCount : 0;
}

// The instance that operator new has just placed, on its way to its
// constructor, and how many slots its allocation holds.
struct PendingStorage
{
    const void* instance = nullptr;
    int32_t slotCount = 0;
};
PendingStorage s_pendingStorage;

bool InstanceStorageHoldsSlots(const void* instance)
{
    return s_pendingStorage.instance == instance && s_pendingStorage.slotCount > 0;
}

ScriptValue* InstanceStorageSlots(CInstance* instance)
{
    return reinterpret_cast<ScriptValue*>(reinterpret_cast<char*>(instance) + sizeof(CInstance));
}

} // namespace

void* CInstance::operator new(std::size_t size)
{
    const int32_t slotCount = InstanceStorageSlotCount();
    const size_t slotBytes = static_cast<size_t>(slotCount) * sizeof(ScriptValue);
    const size_t total = sizeof(void*) + kCacheLine + size + slotBytes;
    auto* block =
        static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(total), __FILE__, __LINE__, false));
    // The walked tail starts a line; the back pointer fits before the record.
    const uintptr_t earliestTail =
        reinterpret_cast<uintptr_t>(block) + sizeof(void*) + size - kWalkedTailBytes;
    const uintptr_t tail = (earliestTail + kCacheLine - 1) & ~uintptr_t{kCacheLine - 1};
    char* instance = block + (tail - reinterpret_cast<uintptr_t>(block)) - (size - kWalkedTailBytes);
    InstanceStorageBlock(instance) = block;
    // Cleared as the base clears a slot block of its own; the constructor marks each unset.
    std::memset(instance + size, 0, slotBytes);
    s_pendingStorage = {instance, slotCount};
    return instance;
}

void CInstance::operator delete(void* instance)
{
    if (instance != nullptr) MemoryManager::Free(InstanceStorageBlock(instance));
}

void CInstance::AttachStorageSlots()
{
    if (!InstanceStorageHoldsSlots(this)) return;
    slots = InstanceStorageSlots(this);
    slotCount = slotCapacity = s_pendingStorage.slotCount;
    for (int32_t i = 0; i < slotCount; ++i)
        slots[i].kind = VALUE_KIND_UNSET;
    s_pendingStorage = {};
}

void CInstance::ReleaseStorageSlots()
{
    if (slots != InstanceStorageSlots(this)) return;
    for (int32_t i = 0; i < slotCapacity; ++i)
        slots[i].Clear();
    // The base frees only a block of its own.
    slots = nullptr;
    slotCount = slotCapacity = 0;
}

CInstance::CInstance(float newX, float newY, int newId, int newObjectIndex, bool addToObjectLists)
    : ZxObjectBase(InstanceStorageHoldsSlots(this) ? 0 : g_UserVariables.instanceSlotCount, VALUE_KIND_UNSET),
      creationStamp(g_EventStamp)
{
    AttachStorageSlots();
    // Without an object record these cleared values are what the instance keeps.
    visible = false;
    sprite_index = 0;
    mask_index = 0;
    SetObjectIndex(newObjectIndex, addToObjectLists);
    x = newX;
    y = newY;
    id = newId;
    xstart = xprevious = newX;
    ystart = yprevious = newY;
    bboxDirty = true;
    objectId = ObjectSlotTable_Add(g_ObjectSlotTable, this);
    AddBuiltInAccessors();
    objectClass = kObjectClassInstance;
}

CInstance::~CInstance()
{
    // While an object change is pending the instance is still in the lists of
    // its previous object.
    if (previousObject != nullptr)
        previousObject->RemoveInstance(this);
    else
        LeaveObjectLists(*this);
    // Nothing may reach a deleted instance: not the pending lists, not the hash.
    Instance_RemoveFromPendingLists(this);
    LeaveInstanceHash(this);
    DestroyPhysicsBody(*this);
    delete skeleton;
    ReleaseStorageSlots();
    // The base clears the object slot table entry.
}

void CInstance::Assign(const CInstance& from, bool joinObjectLists)
{
    LeaveObjectLists(*this);
    carriedOver = false;
    id = from.id;
    sprite_index = from.sprite_index;
    image_index = from.image_index;
    image_speed = from.image_speed;
    image_xscale = from.image_xscale;
    image_yscale = from.image_yscale;
    image_angle = from.image_angle;
    image_alpha = from.image_alpha;
    image_blend = from.image_blend;
    mask_index = from.mask_index;
    depth = from.depth;
    precise = from.precise;
    x = from.x;
    y = from.y;
    xstart = from.xstart;
    ystart = from.ystart;
    xprevious = from.xprevious;
    yprevious = from.yprevious;
    direction = from.direction;
    speed = from.speed;
    friction = from.friction;
    gravity_direction = from.gravity_direction;
    gravity = from.gravity;
    hspeed = from.hspeed;
    vspeed = from.vspeed;
    bboxDirty = from.bboxDirty;
    bbox_left = from.bbox_left;
    bbox_top = from.bbox_top;
    bbox_right = from.bbox_right;
    bbox_bottom = from.bbox_bottom;
    visible = from.visible;
    solid = from.solid;
    persistent = from.persistent;
    object_index = from.object_index;
    object = from.object;
    if (joinObjectLists && object != nullptr) object->AddInstance(this);
    std::copy(std::begin(from.alarm), std::end(from.alarm), std::begin(alarm));
    if (properties != nullptr && from.properties != nullptr) properties->CopyFrom(*from.properties);
    const int32_t shared = std::min(slotCount, from.slotCount);
    for (int32_t i = 0; i < shared; ++i)
        slots[i] = from.slots[i];
    marked = from.marked;
    deactivated = from.deactivated;
    path_index = from.path_index;
    path_position = from.path_position;
    path_positionprevious = from.path_positionprevious;
    path_speed = from.path_speed;
    path_scale = from.path_scale;
    path_orientation = from.path_orientation;
    path_endaction = from.path_endaction;
    timeline_index = from.timeline_index;
    timelinePositionPrevious = from.timelinePositionPrevious;
    timeline_position = from.timeline_position;
    timeline_speed = from.timeline_speed;
    timeline_running = from.timeline_running;
    timeline_loop = from.timeline_loop;
    creationCode = from.creationCode;
    outside = from.outside;
    if (from.skeleton != nullptr)
    {
        delete skeleton;
        skeleton = new CSkeletonInstance(from.skeleton->Data());
        skeleton->CopyFrom(*from.skeleton);
    }
}

void CInstance::Compute_BoundingBox()
{
    const ProfilerSection section(PROFILE_COMPUTE_BOUNDING_BOX);
    const int collisionSprite = mask_index >= 0 ? mask_index : sprite_index;
    const CSprite* sprite = Sprite_Data(collisionSprite);
    if (sprite == nullptr)
    {
        bbox_left = bbox_right = static_cast<int>(x);
        bbox_top = bbox_bottom = static_cast<int>(y);
        precise = false;
        bboxDirty = false;
        return;
    }
    const double sl = sprite->bboxLeft, st = sprite->bboxTop, sr = sprite->bboxRight, sb = sprite->bboxBottom;
    const double ox = sprite->xOrigin, oy = sprite->yOrigin;
    const double xs = image_xscale, ys = image_yscale, px = x, py = y;
    if (image_angle == 0.0f)
    {
        int left = RoundEven((sl - ox) * xs + px);
        int right = RoundEven((sr - sl + 1) * xs + left);
        if (left > right) std::swap(left, right);
        int top = RoundEven((st - oy) * ys + py);
        int bottom = RoundEven((sb - st + 1) * ys + top);
        if (top > bottom) std::swap(top, bottom);
        bbox_left = left;
        bbox_top = top;
        bbox_right = right - 1;
        bbox_bottom = bottom - 1;
    }
    else
    {
        const double x1 = (std::min(sl, sr) - ox) * xs, x2 = (std::max(sl, sr) - ox + 1) * xs;
        const double y1 = (std::min(st, sb) - oy) * ys, y2 = (std::max(st, sb) - oy + 1) * ys;
        const double radians = static_cast<double>(image_angle) * 3.1415927410125732 / 180.0;
        const double c = std::cos(radians), s = std::sin(radians);
        bbox_left = RoundEven(px + std::min(c * x1, c * x2) + std::min(s * y1, s * y2));
        bbox_right = RoundEven(px + std::max(c * x1, c * x2) + std::max(s * y1, s * y2)) - 1;
        bbox_top = RoundEven(py + std::min(c * y1, c * y2) - std::max(s * x1, s * x2));
        bbox_bottom = RoundEven(py + std::max(c * y1, c * y2) - std::min(s * x1, s * x2)) - 1;
    }
    precise = sprite->precise;
    bboxDirty = false;
}

void CInstance::SetSpriteIndex(int sprite)
{
    sprite_index = sprite;
    int frames = 0;
    if (Sprite_Exists(sprite))
    {
        GetSkeletonInstance();
        frames = GetImageNumber();
    }
    bboxDirty = true;
    if (std::trunc(image_index) >= static_cast<float>(frames)) image_index = 0;
}

void CInstance::SetObjectIndex(int newObject, bool addToObjectLists)
{
    object_index = newObject == -1 ? 0 : newObject;
    LeaveObjectLists(*this);
    object = Object_FindByIndex(newObject);
    if (object == nullptr) return;
    if (addToObjectLists) object->AddInstance(this);
    TakeObjectDefaults();
    bboxDirty = true;
}

void CInstance::TakeObjectDefaults()
{
    mask_index = object->mask;
    depth = static_cast<float>(object->depth);
    solid = object->Solid();
    visible = object->Visible();
    persistent = object->Persistent();
    SetSpriteIndex(object->sprite);
}

void CInstance::SetMaskIndex(int mask)
{
    if (mask_index == mask) return;
    mask_index = mask;
    bboxDirty = true;
}

void CInstance::SetImageXScale(float scale)
{
    if (StoreChanged(image_xscale, scale)) bboxDirty = true;
}

void CInstance::SetImageYScale(float scale)
{
    if (StoreChanged(image_yscale, scale)) bboxDirty = true;
}

void CInstance::SetImageAngle(float angle)
{
    if (StoreChanged(image_angle, angle)) bboxDirty = true;
}

void CInstance::SetPosition(float newX, float newY)
{
    if (x == newX && y == newY) return;
    x = newX;
    y = newY;
    bboxDirty = true;
}

int CInstance::GetAlarm(int n) const
{
    return n >= 0 && n < INSTANCE_ALARM_COUNT ? alarm[n] : -1;
}

void CInstance::SetAlarm(int n, int value)
{
    if (n >= 0 && n < INSTANCE_ALARM_COUNT) alarm[n] = value;
}

void CInstance::SetPathPosition(float position)
{
    path_position = std::clamp(position, 0.0f, 1.0f);
}

void CInstance::SetPathPositionPrevious(float position)
{
    path_positionprevious = std::clamp(position, 0.0f, 1.0f);
}

CSkeletonInstance* CInstance::GetSkeletonInstance()
{
    const CSprite* sprite = Sprite_Data(sprite_index);
    if (skeleton == nullptr && sprite != nullptr && sprite->kind == SPRITE_KIND_SKELETON &&
        sprite->skeletonSprite != nullptr)
        skeleton = new CSkeletonInstance(*sprite->skeletonSprite->Data());
    return skeleton;
}

int CInstance::GetImageNumber() const
{
    const CSprite* sprite = Sprite_Data(sprite_index);
    if (sprite == nullptr) return 0;
    return skeleton != nullptr ? skeleton->DurationInFrames() : sprite->frameCount;
}

void CInstance::CreatePhysicsBody(CRoom* room)
{
    if (WorldPhysics_Hooks().createBody != nullptr) WorldPhysics_Hooks().createBody(this, room);
}

void CInstance::AddBuiltInAccessors()
{
    const ObjectModelHooks& objectModel = ObjectModel_Hooks();
    if (g_UserVariables.objectModelActive && objectModel.addInstanceAccessors != nullptr)
        objectModel.addInstanceAccessors(this);
}

void CInstance::RebuildPhysics(CRoom* room)
{
    DestroyPhysicsBody(*this);
    if (object != nullptr && object->physicsOn) CreatePhysicsBody(room);
}

void InstanceHash_Insert(int id, CInstance* instance)
{
    HashNode<CInstance>* node = nullptr;
    if (!s_spareHashNodes.empty())
    {
        node = g_InstanceHash.Link(s_spareHashNodes.back(), static_cast<uint32_t>(id), instance);
        s_spareHashNodes.pop_back();
    }
    else
    {
        node = g_InstanceHash.Insert(static_cast<uint32_t>(id), instance);
    }
    if (instance == nullptr) return;
    instance->hashNode = node;
    ++instance->hashNodeCount;
}

void InstanceHash_Remove(int id)
{
    InstanceHash_Delete(id, HASH_FREE_KEEP);
}

void InstanceHash_RemoveInstance(CInstance* instance)
{
    LeaveInstanceHash(instance);
}

void InstanceHash_Delete(int id, HashFreeMode mode)
{
    if (HashNode<CInstance>* node = g_InstanceHash.FindNode(static_cast<uint32_t>(id)); node != nullptr)
        UnlinkHashNode(node, mode);
}

void InstanceHash_Clear(HashFreeMode mode)
{
    // One walk of each chain: an instance forgets its nodes as its node goes,
    // before the mode may delete it.
    for (int bucket = g_InstanceHash.mask; bucket >= 0; --bucket)
        while (HashNode<CInstance>* node = g_InstanceHash.buckets[bucket].first)
        {
            ForgetHashNodes(node->value);
            g_InstanceHash.DeleteNode(node, mode);
        }
}

void InstanceHash_ClearKeepingNodes()
{
    for (int bucket = g_InstanceHash.mask; bucket >= 0; --bucket)
    {
        HashNode<CInstance>* node = g_InstanceHash.buckets[bucket].first;
        g_InstanceHash.buckets[bucket] = {nullptr, nullptr};
        while (node != nullptr)
        {
            ForgetHashNodes(node->value);
            s_spareHashNodes.push_back(node);
            node = node->next;
        }
    }
    g_InstanceHash.count = 0;
}

void InstanceHash_ClearKeepingNodes(std::initializer_list<const InstanceList*> holders)
{
    const size_t sparesBefore = s_spareHashNodes.size();
    for (const InstanceList* list : holders)
        for (CInstance* instance = list->head; instance != nullptr; instance = instance->next)
        {
            if (instance->hashNodeCount != 1 || instance->hashNode == nullptr) continue;
            s_spareHashNodes.push_back(instance->hashNode);
            ForgetHashNodes(instance);
        }
    if (s_spareHashNodes.size() - sparesBefore == static_cast<size_t>(g_InstanceHash.count))
    {
        for (int bucket = g_InstanceHash.mask; bucket >= 0; --bucket)
            g_InstanceHash.buckets[bucket] = {nullptr, nullptr};
        g_InstanceHash.count = 0;
        return;
    }
    // Some entry lies outside the lists: the chains give every node once.
    s_spareHashNodes.resize(sparesBefore);
    InstanceHash_ClearKeepingNodes();
}

void InstanceHash_ReleaseSpareNodes()
{
    for (HashNode<CInstance>* node : s_spareHashNodes)
        MemoryManager::Free(node);
    s_spareHashNodes.clear();
}

void InstanceHash_Free()
{
    InstanceHash_ReleaseSpareNodes();
    while (g_InstanceHash.count > 0)
    {
        HashIterator<CInstance> walk{};
        CInstance* instance = HashIterator_First(&g_InstanceHash, &walk);
        if (instance == nullptr) break;
        InstanceHash_Delete(instance->id, HASH_FREE_DELETE);
    }
    g_InstanceHash.Clear(HASH_FREE_KEEP);
}

CInstance* Instance_FindById(int id)
{
    if (id < 0) return nullptr;
    return g_InstanceHash.Find(static_cast<uint32_t>(id));
}
