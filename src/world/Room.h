#pragma once
// A room: the rectangle a game runs in, with its background and view slots,
// placed instances, tiles and layers. The same class is a room definition
// (read once from the ROOM chunk, never holding live instances) and a run-time
// room (a copy made when the room is entered, owning the live instances).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCode;
class CInstance;
class CPhysicsWorld;
struct ChunkData;

// One background slot of a room.
struct CRoomBackground
{
    bool visible = false;
    bool foreground = false; // drawn in front of the instances
    int32_t background = -1; // background resource index
    float x = 0.0f;
    float y = 0.0f;
    bool htiled = true;
    bool vtiled = true;
    float hspeed = 0.0f; // scroll speed in pixels per step
    float vspeed = 0.0f;
    float xscale = 1.0f;
    float yscale = 1.0f;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
};

// One view slot of a room: the room rectangle shown and the window rectangle
// it is shown in.
struct CView
{
    bool enabled = false;
    float xview = 0.0f;
    float yview = 0.0f;
    float wview = 640.0f;
    float hview = 480.0f;
    int32_t xport = 0;
    int32_t yport = 0;
    int32_t wport = 640;
    int32_t hport = 480;
    float angle = 0.0f;   // degrees
    int32_t hborder = 32; // distance the followed instance keeps from the edges
    int32_t vborder = 32;
    int32_t hspeed = -1; // greatest movement per step when following; negative: no limit
    int32_t vspeed = -1;
    int32_t object = -1;    // object index or instance id (100000 and up) to follow; -1 none
    int32_t surfaceId = -1; // surface the view draws into; survives Clear and Assign

    // Back to the defaults above, except the surface id.
    void Reset();
};

// One run-time tile.
struct CTile
{
    float x = 0.0f;
    float y = 0.0f;
    int32_t background = -1; // background resource it is cut from
    int32_t left = 0;        // source rectangle in the background
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    float depth = 0.0f;
    int32_t id = 0;
    float xscale = 1.0f;
    float yscale = 1.0f;
    int32_t blend = 0xFFFFFF; // low 24 bits
    float alpha = 1.0f;
    bool visible = true;
};

// A placed instance of a room definition (the 9-word ROOM entry). The code
// word holds the code-list index of the creation code once the room is read.
struct RoomInstanceRecord
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t objectIndex = -1; // negative: creates nothing
    int32_t id = 0;
    int32_t codeIndex = -1; // code-list index (Code_GetByIndex)
    float xscale = 1.0f;
    float yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFF; // low 24 bits blend, bits 24-31 alpha 0-255
    float angle = 0.0f;
};

// A tile of a room definition (the 12-word ROOM entry).
struct RoomTileRecord
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t background = -1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t id = 0;
    float xscale = 1.0f;
    float yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFF; // low 24 bits blend, bits 24-31 alpha 0-255
};

// A run-time tile made from a stored tile entry: visible, its colour split
// into blend and alpha (Tiles.cpp).
CTile Tile_FromRecord(const RoomTileRecord& stored);

// What a room was read from: shared by a definition and its run-time copies;
// a room made at run time (or given another room's layout) has one of its own.
struct RoomRecord
{
    int32_t speed = 30;
    std::vector<RoomInstanceRecord> instances; // placement order
    std::vector<RoomTileRecord> tiles;
};

enum RoomLayerKind : int32_t
{
    LAYER_BACKGROUND = 1,
    LAYER_INSTANCES = 2,
    LAYER_TILES = 3
};

// One element of a layer record; which payload counts depends on the kind.
struct RoomLayerElement
{
    int32_t kind = 0;
    CRoomBackground background;        // kind 1
    int32_t instanceId = -1;           // kind 2
    std::vector<RoomTileRecord> tiles; // kind 3
};

// A layer as read from the ROOM chunk, kept for building the run layers.
struct RoomLayerRecord
{
    int32_t id = 0;
    int32_t kind = 0;
    int32_t depth = 0;                      // (stored depth + 1) x 100
    std::vector<RoomLayerElement> elements; // container order
};

// A list of instances linked through their next/previous fields.
struct InstanceList
{
    CInstance* head = nullptr;
    CInstance* tail = nullptr;
    int32_t count = 0;
    // While the list is in ascending list depth (no NaN among them), the last
    // instance of each list depth: a depth-ordered insert then finds its place
    // without walking the list. Another order turns the index off until the
    // list is empty again, and inserts walk from the head.
    std::map<float, CInstance*> depthTails;
    bool ordered = true;
};

constexpr int ROOM_BACKGROUND_COUNT = 8;
constexpr int ROOM_VIEW_COUNT = 8;

class CRoom
{
  public:
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    int32_t lastTileIndex = -1; // cache of the tile last found by id
    std::string caption;        // empty: no room caption
    int32_t speed = 30;         // steps per second
    int32_t width = 640;        // room size in pixels
    int32_t height = 480;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0; // red + green*256 + blue*65536
    bool showColour = true;
    std::array<CRoomBackground, ROOM_BACKGROUND_COUNT> backgrounds;
    bool viewsEnabled = false;
    bool clearWindowWithColour = false;
    bool clearDisplayBuffer = false;
    std::array<CView, ROOM_VIEW_COUNT> views;
    // None, or the empty text whenever the game's code is available.
    std::optional<std::string> creationCodeText;
    CCode* creationCode = nullptr; // shared, never owned: copies refer to the definition's
    bool physicsWorldOn = false;
    int32_t gravityX = 0;
    int32_t gravityY = 0;
    float pixelsToMetres = 0.0f;
    InstanceList active;             // live instances in play, ascending list depth
    InstanceList deactivated;        // in order of deactivation
    std::vector<int32_t> createdIds; // ids Assign created, in placement order
    std::shared_ptr<RoomRecord> record;
    CPhysicsWorld* physicsWorld = nullptr; // owned
    std::vector<CTile> tiles;              // run-time tiles
    std::string name;
    bool madeAtRunTime = false;
    std::vector<RoomLayerRecord> layers;

    // Back to the defaults, deleting every live instance, the run-time tiles
    // and the layer records; keeps the creation code object, gravity, pixels
    // to metres, name, the made-at-run-time flag, the physics world and the
    // views' surface ids.
    void Clear();
    void SetName(const char* text);
    // A new physics world of the room's scale, speed and gravity in place of
    // any it had (a definition read with physics on).
    void MakePhysicsWorld();
    void DeletePhysicsWorld();
    // Fills a definition from the ROOM record at `recordOffset`; false when
    // the record or one of its lists does not fit the container.
    bool LoadFromChunk(const ChunkData& data, uint32_t recordOffset);
    // Makes this room a copy of source; with createInstances the placed
    // instances and tiles of the source's record come to life.
    void Assign(const CRoom* source, bool createInstances);
    // Gives this definition the layout of another: a copy of its fields and
    // its own copies of the placed-instance and tile records, which come to
    // life only when the room is entered.
    void AssignDefinition(const CRoom* source);
    void ScrollBackgrounds();
    int32_t GetSpeed() const { return speed; }

    // The definition's placed instances and tiles (empty without a record).
    const std::vector<RoomInstanceRecord>& DefinitionInstances() const;
    const std::vector<RoomTileRecord>& DefinitionTiles() const;

    // Instance lists.
    // A new instance of the object at (x, y) with the next instance id, in
    // this room's active list; no event runs.
    CInstance* AddInstance(float x, float y, int32_t objectIndex);
    // Off its layer and out of the instance hash, unlinked and deleted.
    void DeleteInstance(CInstance* instance);
    // Deletes every marked instance of the active list.
    void RemoveMarked();
    // Moves instances between the lists after their deactivated flags changed.
    void UpdateActive();
    void ClearActive();
    void ClearDeactivated();
    void FreeLayers() { layers.clear(); }

    // Run-time tiles (Tiles.cpp). Indices are places in the tile array;
    // ids stay with their tiles.
    // The index of the tile with that id, -1 when none.
    int32_t FindTile(int32_t id);
    // Appends a copy with the next tile id; answers its index.
    int32_t AddTile(const CTile& tile);
    void DeleteTile(int32_t index);
    void HideTileLayer(float depth);
    void ShowTileLayer(float depth);
    void ShiftTileLayer(float depth, float dx, float dy);
    void SetTileLayerDepth(float depth, float newDepth);
    void DeleteTileLayer(float depth);
    // The tile of that depth under the point whose centre is nearest (the
    // lower index on a tie), -1 when none.
    int32_t FindTileAt(float depth, float x, float y) const;
    void DeleteTilesAt(float depth, float x, float y);
    // Greatest depth first; tiles of equal depth keep their order.
    void SortTilesByDepth();

    // Definition changes of the room built-ins (RoomFunctions.cpp).
    // Gives the room a record of its own: speed 30, no placed instances or tiles.
    void CreateEmptyRecord();
    // A placed instance with the next instance id; answers the id.
    int32_t AddPlacedInstance(float x, float y, int32_t objectIndex);
    // A definition tile with the next tile id; answers the id.
    int32_t AddDefinitionTile(const RoomTileRecord& tile);
    void ClearDefinitionTiles();
    // The id of the instance layer that lists the id, -1 when none does.
    int32_t FindLayerOfInstance(int32_t id) const;

  private:
    void ClearList(InstanceList& list);
    void DeleteFromList(InstanceList& list, CInstance* instance);
    void CreatePlacedInstances(const RoomRecord& source);
    void CopyLiveInstances(const CRoom& source);

    // A definition's creation code, made by LoadFromChunk; copies only refer to it.
    std::unique_ptr<CCode> ownedCreationCode_;
};

// Inserts into a list kept in ascending list depth, after every instance of
// equal depth; the instance's list depth becomes its depth.
void InstanceList_InsertByDepth(InstanceList& list, CInstance* instance);
// Appends at the tail.
void InstanceList_Append(InstanceList& list, CInstance* instance);
// Unlinks an instance the list holds.
void InstanceList_Remove(InstanceList& list, CInstance* instance);

// The run-time room being played; null before the first room.
extern CRoom* g_RunRoom;

// The run room's size in pixels, 0 x 0 before the first room: the area the
// tiled drawing built-ins cover.
struct RoomArea
{
    float width = 0.0f;
    float height = 0.0f;
};
RoomArea Room_RunArea();
