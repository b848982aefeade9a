#pragma once
// An instance of an object living in the run room: position and motion, sprite
// and image state, bounding box, alarms, path and timeline state, depth and
// life-cycle flags. The slots and named variables come from ZxObjectBase. The
// run room owns its instances; objects only refer to them through their lists.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/HashTable.h"
#include "core/ZxObjectBase.h"

class CObjectQB;
class CPhysicsObject;
class CSkeletonInstance;
class CCode;
class CRoom;
struct InstanceList;

constexpr int INSTANCE_ALARM_COUNT = 12;

// An instance made with new shares one allocation with its slot block, which
// follows the record. The fields every stage walk reads to decide whether an
// instance takes part close the record, and the allocation puts them at the
// start of a cache line, so that deciding and running a small event touch two
// lines of one block: the record's first (its slots pointer) and that one.
// Instances made in a row lie in a row, which a walk in creation order runs
// through in step with the hardware's prefetcher. An instance built anywhere
// else (a local, a member) gets its slot block from the base as any object.
class CInstance final : public ZxObjectBase
{
  public:
    static void* operator new(std::size_t size);
    static void operator delete(void* instance);

    // An instance of object_index at (x, y) with the object's defaults; joins the
    // object's instance lists when asked. The caller enters it in the instance hash.
    CInstance(float x, float y, int id, int object_index, bool addToObjectLists);
    // Leaves its object's lists and frees its slot in the object slot table.
    ~CInstance() override;
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    // Makes this instance a copy of `from` (carried persistent instances, room
    // copies, instance_copy); see the field comments for what is not copied.
    void Assign(const CInstance& from, bool joinObjectLists);

    void Compute_BoundingBox();
    void SetSpriteIndex(int sprite);
    void SetObjectIndex(int object, bool addToObjectLists);
    // Takes the mask, depth, solid, visible and persistent flags and sprite of
    // its object (which must be set).
    void TakeObjectDefaults();
    void SetMaskIndex(int mask);
    void SetImageXScale(float scale);
    void SetImageYScale(float scale);
    void SetImageAngle(float angle);
    void SetPosition(float newX, float newY);
    int GetAlarm(int n) const;
    void SetAlarm(int n, int value);
    void SetPathPosition(float position);
    void SetPathPositionPrevious(float position);
    void SetPathSpeed(float speed) { path_speed = speed; }
    CSkeletonInstance* GetSkeletonInstance();
    int GetImageNumber() const;
    void CreatePhysicsBody(CRoom* room);
    void RebuildPhysics(CRoom* room);
    // Object-model scripts reach an instance's built-in variables as its
    // properties; a made or loaded instance gets them here.
    void AddBuiltInAccessors();

    // Motion (Motion.cpp, PathFollowing.cpp).
    void Compute_SpeedDirection();
    void Compute_HVSpeed();
    void SetDirection(float d);
    void SetSpeed(float s);
    void SetHSpeed(float h);
    void SetVSpeed(float v);
    void AddMotion(float dir, float amount);
    void ApplyFrictionGravity();
    // Follows path at speed (negative: from its end), scaled and turned around
    // its start; relative anchors it where the instance stands, absolute moves
    // the instance onto it. A negative path, a missing or empty one, or a
    // negative scale leaves the instance without a path.
    void StartPath(int path, float speed, float scale, float orientation, bool relative, int endAction);
    // One step along the path; true when an end was reached with a non-zero
    // path speed (the motion stage then performs End of Path).
    bool UpdatePath();

    // Shape tests against this instance (Collision.cpp).
    bool Collision_Point(float px, float py, bool precise);
    bool Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise);
    bool Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise);
    bool Collision_Line(float x1, float y1, float x2, float y2, bool precise);
    bool Collision_Instance(CInstance* other, bool precise);
    // This instance has a skeleton state; the other may have one too.
    bool Collision_Skeleton(CInstance* other, bool precise);

    // Changes the object now; the object lists follow when the pending
    // changes are applied (ApplyObjectChange).
    void ChangeObject(int object);
    void ApplyObjectChange();

    bool bboxDirty = true; // box must be recomputed before it is read
    bool visible = true;
    bool solid = false;
    bool persistent = false;
    bool destroyDone = false; // its Destroy event has been performed
    bool carriedOver = false; // persistent copy brought into the next room
    bool created = false;     // its Create event has run
    int id = 0;
    CObjectQB* object = nullptr; // null when object_index names no object
    CPhysicsObject* physicsBody = nullptr;
    CSkeletonInstance* skeleton = nullptr;
    int sprite_index = -1;
    float image_index = 0;
    float image_speed = 1;
    float image_xscale = 1;
    float image_yscale = 1;
    float image_angle = 0;
    float image_alpha = 1;
    int image_blend = 0xFFFFFF;
    int mask_index = -1;
    bool precise = false; // the collision sprite wants per-pixel tests
    float x = 0;
    float y = 0;
    float xstart = 0;
    float ystart = 0;
    float xprevious = 0;
    float yprevious = 0;
    float direction = 0;
    float speed = 0;
    float friction = 0;
    float gravity_direction = 270;
    float gravity = 0;
    float hspeed = 0;
    float vspeed = 0;
    int bbox_left = 0; // inclusive box in room pixels
    int bbox_top = 0;
    int bbox_right = 0;
    int bbox_bottom = 0;
    int alarm[INSTANCE_ALARM_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int path_index = -1;
    float path_position = 0;
    float path_positionprevious = 0;
    float path_speed = 0;
    float path_scale = 1;
    float path_orientation = 0;
    int path_endaction = 0;
    float pathAnchorX = 0; // room position the path's coordinates start from
    float pathAnchorY = 0;
    int timeline_index = -1;
    float timelinePositionPrevious = 0;
    float timeline_position = 0;
    float timeline_speed = 1;
    bool timeline_running = false;
    bool timeline_loop = false;
    bool outside = false;                // was outside the room at the last Other stage
    CCode* creationCode = nullptr;       // room-instance creation code (not owned)
    CObjectQB* previousObject = nullptr; // object before a pending object change
    int mouseState = 2;                  // bits 0-1 now (1 over, 2 not), bits 2-3 the change
    int layerId = -1;
    bool onLayer = false;
    CInstance* next = nullptr; // links of the room list the instance is in
    CInstance* previous = nullptr;
    const InstanceList* roomList = nullptr; // that list; null when in none
    int depthChangeAt = -1;                 // its place in the pending depth-change list while listed there
    float depth = 0;
    float listDepth = 0; // depth at the last insertion into its room list
    // The instance hash's nodes that hold this instance: how many, and the
    // latest of them, so that leaving the hash walks no bucket chain.
    HashNode<CInstance>* hashNode = nullptr;
    int hashNodeCount = 0;

    // What a stage walk reads of every instance; keep these last (see above).
    int64_t creationStamp = 0; // event stamp when the instance was made
    int object_index = 0;
    bool marked = false;      // destroyed: absent everywhere until the room deletes it
    bool deactivated = false; // deactivated or waiting to become so

  private:
    // Takes the slot block its allocation holds, when it has one.
    void AttachStorageSlots();
    // Releases that block's values; the allocation goes with the record.
    void ReleaseStorageSlots();
};

// Instances by id: 512 buckets, each chain in insertion order.
extern Hash<CInstance> g_InstanceHash;

void InstanceHash_Insert(int id, CInstance* instance);
// Unlinks the first entry of the id without touching its instance.
void InstanceHash_Remove(int id);
// Unlinks the instance's own entries, whatever else shares its id.
void InstanceHash_RemoveInstance(CInstance* instance);
void InstanceHash_Delete(int id, HashFreeMode mode);
void InstanceHash_Clear(HashFreeMode mode);
// Empties the hash but keeps its nodes for the inserts that follow (a load
// replacing the whole room), until InstanceHash_ReleaseSpareNodes.
void InstanceHash_ClearKeepingNodes();
// The same, first taking the nodes through the instances of the lists given
// (where the hash's instances nearly always are): a walk of lists made in
// creation order, where the chains are visited node after dependent node.
void InstanceHash_ClearKeepingNodes(std::initializer_list<const InstanceList*> holders);
void InstanceHash_ReleaseSpareNodes();
// Deletes every instance still in the hash (shutdown) and empties it.
void InstanceHash_Free();

// The instance with that id (whatever its flags), null for a negative or unknown id.
CInstance* Instance_FindById(int id);
