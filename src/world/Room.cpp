/*
 * Decodes room definitions from the game's container and turns them into run-time rooms.
 * LoadFromChunk clears the room, then reads the fixed record words before the lists, because
 * stretched backgrounds and the physics world depend on the size, speed and gravity found there.
 * Bounds are checked per record, and a failed check ends the load with false. Assign copies the
 * fields of another room, shares or duplicates its record, and then brings placed or live
 * instances into this room's lists and the instance hash. The physics world is reached only
 * through the installed hooks.
 */
#include "world/Room.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "assets/Background.h"
#include "core/ChunkData.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/GameHeader.h"
#include "world/Instance.h"
#include "world/PhysicsHooks.h"

CRoom* g_RunRoom = nullptr;

RoomArea Room_RunArea()
{
    if (g_RunRoom == nullptr) return {};
    return {float(g_RunRoom->width), float(g_RunRoom->height)};
}

namespace
{

// Stands in for a missing record. It lives as long as the program, so the Definition accessors can
// return references into it.
const RoomRecord kNoRecord{};

constexpr size_t kRecordBaseWords = 14;    // words 0-13
// Counted from the start of the record, so it includes the 14 base words; the layer list offset
// follows as word 22.
constexpr size_t kRecordPhysicsWords = 22; // words 14-21 from format version 6
constexpr int kPhysicsFormatVersion = 6;
constexpr int kLayerRoomVersion = 2;
constexpr size_t kBackgroundWords = 10;
constexpr size_t kViewWords = 14;
constexpr size_t kInstanceWords = 9;
constexpr size_t kTileWords = 12;
constexpr size_t kLayerHeadWords = 3;
// The 3 head words, the 10 words of a background entry and 1 colour word.
constexpr size_t kLayerBackgroundWords = 14;

// Reads fixed-size records of the container, word by word, after one bounds
// check of the whole record.
class RecordReader
{
  public:
    // An offset of 0 means "absent" and is invalid even if the words would fit. The reader keeps
    // only a reference to the data, so the data must outlive it.
    RecordReader(const ChunkData& data, uint32_t offset, size_t words)
        : data_(data), offset_(offset), valid_(offset != 0 && data.InContainer(offset, words * 4))
    {
    }
    bool Valid() const { return valid_; }
    // Dereferences without a check of its own: call it only after Valid() was true, and with a
    // word below the count given to the constructor.
    uint32_t U32(size_t word) const { return *data_.U32At(offset_ + word * 4); }
    int32_t I32(size_t word) const { return static_cast<int32_t>(U32(word)); }
    bool Flag(size_t word) const { return U32(word) != 0; }
    float F32(size_t word) const
    {
        // The bits are copied rather than read through a cast pointer, which would break the
        // aliasing rules; the word 0x3F800000 comes out as 1.0.
        uint32_t bits = U32(word);
        float value;
        static_assert(sizeof value == sizeof bits);
        __builtin_memcpy(&value, &bits, sizeof value);
        return value;
    }

  private:
    const ChunkData& data_;
    uint32_t offset_;
    bool valid_;
};

// The entry offsets of a list (u32 count, count u32 offsets); nothing when
// the list does not fit the container.
std::optional<std::vector<uint32_t>> ReadList(const ChunkData& data, uint32_t offset)
{
    auto count = data.U32At(offset);
    // The whole offset table is checked before the vector is sized, so a corrupt count fails here
    // instead of asking for a huge allocation. The size_t arithmetic matters where it is 64 bits
    // wide: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass.
    if (!count || !data.InContainer(size_t{offset} + 4, size_t{*count} * 4)) return std::nullopt;
    std::vector<uint32_t> entries(*count);
    for (uint32_t i = 0; i < *count; ++i)
        entries[i] = *data.U32At(size_t{offset} + 4 + size_t{i} * 4);
    return entries;
}

// Whole number toward zero; values no i32 holds end at its limits, NaN at 0.
int32_t TruncateToInt(float value)
{
    if (std::isnan(value)) return 0;
    // As a float this limit is 2147483648, so the comparison also catches that value, which no
    // int32_t holds. The next float below it, 2147483520, fits. Casting an out-of-range float
    // would be undefined behaviour.
    if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float AlphaOf(uint32_t colour)
{
    // The top byte scaled to 0-1: 0xFF gives 1.0, 0x80 gives 128 / 255, about 0.502.
    return static_cast<float>(colour >> 24) / 255.0f;
}

// A background entry (10 words) or the first 10 words of a background layer.
void FillBackground(CRoomBackground& slot, const RecordReader& entry, int32_t roomWidth, int32_t roomHeight)
{
    slot.visible = entry.Flag(0);
    slot.foreground = entry.Flag(1);
    slot.background = entry.I32(2);
    slot.x = static_cast<float>(entry.I32(3));
    slot.y = static_cast<float>(entry.I32(4));
    slot.htiled = entry.Flag(5);
    slot.vtiled = entry.Flag(6);
    slot.hspeed = static_cast<float>(entry.I32(7));
    slot.vspeed = static_cast<float>(entry.I32(8));
    // These 10 words carry no colour, so the slot gets plain white at full alpha; ReadLayer
    // overwrites both from the word that follows.
    slot.blend = 0xFFFFFF;
    slot.alpha = 1.0f;
    slot.xscale = 1.0f;
    slot.yscale = 1.0f;
    // Word 9 asks for the image to be stretched over the room: a 640 pixel wide background in a
    // 1280 pixel wide room gets xscale 2.0. The background resource must already be loaded for
    // this to take effect. A missing image, or a side of size 0, leaves the scale at 1 and avoids
    // a division by zero.
    if (entry.Flag(9) && Background_Exists(slot.background))
    {
        const CBackground* background = Background_Data(slot.background);
        if (background->GetWidth() > 0)
            slot.xscale = static_cast<float>(roomWidth) / static_cast<float>(background->GetWidth());
        if (background->GetHeight() > 0)
            slot.yscale = static_cast<float>(roomHeight) / static_cast<float>(background->GetHeight());
    }
}

void FillView(CView& view, const RecordReader& entry)
{
    view.enabled = entry.Flag(0);
    view.xview = static_cast<float>(entry.I32(1));
    view.yview = static_cast<float>(entry.I32(2));
    view.wview = static_cast<float>(entry.I32(3));
    view.hview = static_cast<float>(entry.I32(4));
    view.xport = entry.I32(5);
    view.yport = entry.I32(6);
    view.wport = entry.I32(7);
    view.hport = entry.I32(8);
    // The entry stores no angle, so it is set here. The surface id is not touched, which keeps a
    // surface the view already has.
    view.angle = 0.0f;
    view.hborder = entry.I32(9);
    view.vborder = entry.I32(10);
    view.hspeed = entry.I32(11);
    view.vspeed = entry.I32(12);
    view.object = entry.I32(13);
}

RoomTileRecord ReadTile(const RecordReader& entry)
{
    RoomTileRecord tile;
    tile.x = entry.I32(0);
    tile.y = entry.I32(1);
    tile.background = entry.I32(2);
    tile.left = entry.I32(3);
    tile.top = entry.I32(4);
    tile.width = entry.I32(5);
    tile.height = entry.I32(6);
    tile.depth = entry.I32(7);
    tile.id = entry.I32(8);
    tile.xscale = entry.F32(9);
    tile.yscale = entry.F32(10);
    tile.colour = entry.U32(11);
    return tile;
}

// Hands each entry of a list, with its place in the list, to read: at most
// limit of them, in list order, skipping offsets of 0. False when the list or
// an entry's words do not fit the container.
template <typename Read>
bool ReadEntries(const ChunkData& data, uint32_t listOffset, size_t words, Read read,
                 size_t limit = std::numeric_limits<size_t>::max())
{
    // Entries are handed over as they are checked, so when a later one fails the earlier ones have
    // already been stored by read.
    auto entries = ReadList(data, listOffset);
    if (!entries) return false;
    for (size_t i = 0; i < entries->size() && i < limit; ++i)
    {
        // The place i still advances past a skipped offset, so an empty slot 2 does not move the
        // entry of slot 3 down.
        if ((*entries)[i] == 0) continue;
        RecordReader entry(data, (*entries)[i], words);
        if (!entry.Valid()) return false;
        read(i, entry);
    }
    return true;
}

bool ReadTiles(const ChunkData& data, uint32_t listOffset, std::vector<RoomTileRecord>& tiles)
{
    return ReadEntries(data, listOffset, kTileWords,
                       [&tiles](size_t, const RecordReader& entry) { tiles.push_back(ReadTile(entry)); });
}

// Each placed instance's creation code gets its own code-list entry now.
RoomInstanceRecord ReadInstance(const RecordReader& entry)
{
    RoomInstanceRecord placed;
    placed.x = entry.I32(0);
    placed.y = entry.I32(1);
    placed.objectIndex = entry.I32(2);
    placed.id = entry.I32(3);
    // The word in the container is replaced by the index Code_Add answers, which
    // CreatePlacedInstances later gives to Code_GetByIndex.
    placed.codeIndex = Code_Add(entry.I32(4), 0);
    placed.xscale = entry.F32(5);
    placed.yscale = entry.F32(6);
    placed.colour = entry.U32(7);
    placed.angle = entry.F32(8);
    return placed;
}

bool ReadLayer(const ChunkData& data, uint32_t offset, const CRoom& room, RoomLayerRecord& layer)
{
    // Reads one word beyond the head, because the word after it has a meaning for each known kind:
    // the first background field, the instance count or the tile list offset.
    RecordReader head(data, offset, kLayerHeadWords + 1);
    if (!head.Valid()) return false;
    layer.id = head.I32(0);
    layer.kind = head.I32(1);
    // Worked out in 64 bits so that neither the addition nor the multiplication overflows a signed
    // 32-bit value. A stored depth of 4 becomes 500, and -1 becomes 0.
    layer.depth = static_cast<int32_t>((static_cast<int64_t>(head.I32(2)) + 1) * 100);
    switch (layer.kind)
    {
    case LAYER_BACKGROUND:
    {
        RecordReader entry(data, offset, kLayerBackgroundWords);
        if (!entry.Valid()) return false;
        // Starts at word 3 and spans 11 words, which ends exactly at the 14 words checked just
        // above, so it needs no Valid() call of its own.
        RecordReader fields(data, offset + kLayerHeadWords * 4, kBackgroundWords + 1);
        RoomLayerElement element;
        element.kind = LAYER_BACKGROUND;
        FillBackground(element.background, fields, room.width, room.height);
        uint32_t colour = fields.U32(kBackgroundWords);
        element.background.blend = colour & 0xFFFFFF;
        element.background.alpha = AlphaOf(colour);
        layer.elements.push_back(std::move(element));
        return true;
    }
    case LAYER_INSTANCES:
    {
        uint32_t count = head.U32(3);
        // The ids lie inline after the count, from byte 16 of the layer, and are not reached
        // through a list of offsets.
        size_t first = size_t{offset} + (kLayerHeadWords + 1) * 4;
        if (!data.InContainer(first, size_t{count} * 4)) return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            RoomLayerElement element;
            element.kind = LAYER_INSTANCES;
            element.instanceId = static_cast<int32_t>(*data.U32At(first + size_t{i} * 4));
            layer.elements.push_back(std::move(element));
        }
        return true;
    }
    case LAYER_TILES:
    {
        uint32_t listOffset = head.U32(3);
        // A layer without a tile list is valid and stays empty. A list that yields no tiles
        // likewise adds no element, so a tile element holds at least one tile.
        if (listOffset == 0) return true;
        RoomLayerElement element;
        element.kind = LAYER_TILES;
        if (!ReadTiles(data, listOffset, element.tiles)) return false;
        if (!element.tiles.empty()) layer.elements.push_back(std::move(element));
        return true;
    }
    default:
        // A layer of another kind keeps its id, kind and depth but gets no elements, and does not
        // fail the load.
        return true;
    }
}

} // namespace

void CView::Reset()
{
    // Saved first because assigning a fresh CView would set it back to -1.
    int32_t keptSurface = surfaceId;
    *this = CView{};
    surfaceId = keptSurface;
}

CRoom::CRoom()
{
    Clear();
}

CRoom::~CRoom()
{
    // The instances let go of their bodies while the world still holds them.
    Clear();
    DeletePhysicsWorld();
}

void CRoom::Clear()
{
    // The cached index points into the tile array emptied below, so it must not survive it.
    lastTileIndex = -1;
    caption.clear();
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    colour = 0xC0C0C0;
    showColour = true;
    for (CRoomBackground& background : backgrounds)
        background = CRoomBackground{};
    viewsEnabled = false;
    clearWindowWithColour = false;
    clearDisplayBuffer = false;
    for (CView& view : views)
        view.Reset();
    creationCodeText.reset();
    physicsWorldOn = false;
    ClearActive();
    ClearDeactivated();
    createdIds.clear();
    tiles.clear();
    FreeLayers();
    // Gives up only this room's share; a definition or another copy that holds the same record
    // keeps it alive.
    record.reset();
}

void CRoom::MakePhysicsWorld()
{
    // The old world goes first, since its pointer is about to be overwritten. Scale, speed and
    // gravity must be set before this call, as they are handed over here. Without a makeWorld hook
    // the room ends up with no world.
    DeletePhysicsWorld();
    if (WorldPhysics_Hooks().makeWorld != nullptr)
        physicsWorld = WorldPhysics_Hooks().makeWorld(pixelsToMetres, speed, static_cast<float>(gravityX),
                                                      static_cast<float>(gravityY));
}

void CRoom::DeletePhysicsWorld()
{
    if (physicsWorld != nullptr && WorldPhysics_Hooks().deleteWorld != nullptr)
        WorldPhysics_Hooks().deleteWorld(physicsWorld);
    // Cleared so that a second call, such as the destructor's after an earlier delete, finds
    // nothing to free.
    physicsWorld = nullptr;
}

void CRoom::SetName(const char* text)
{
    // A null text becomes the empty name, because a std::string must not be assigned a null
    // pointer.
    name = text != nullptr ? text : "";
}

bool CRoom::LoadFromChunk(const ChunkData& data, uint32_t recordOffset)
{
    Clear();
    // A new record rather than a cleared one, so copies that share an earlier record are not
    // changed. When the load fails later on, the fields read up to then stay in the room.
    record = std::make_shared<RoomRecord>();
    RecordReader words(data, recordOffset, kRecordBaseWords);
    if (!words.Valid()) return false;

    // An offset of 0 is an empty name and is accepted; an offset at which StringAt finds no string
    // fails the load. The caption below follows the same rule.
    const char* nameText = words.U32(0) != 0 ? data.StringAt(words.U32(0)) : "";
    if (nameText == nullptr) return false;
    SetName(nameText);
    if (words.U32(1) != 0)
    {
        const char* captionText = data.StringAt(words.U32(1));
        if (captionText == nullptr) return false;
        caption = captionText;
    }
    width = words.I32(2);
    height = words.I32(3);
    speed = words.I32(4);
    record->speed = speed;
    persistent = words.Flag(5);
    colour = words.U32(6);
    showColour = words.Flag(7);
    if (g_UseCompiledCode || g_Code.chunkPresent)
    {
        creationCodeText = std::string();
        // A code word of -1 means the room has no creation code, so no code object is made.
        if (words.I32(8) != -1)
        {
            // The definition owns the code object and Assign copies just the raw pointer, so the
            // definition must outlive the rooms copied from it.
            ownedCreationCode_ = std::make_unique<CCode>(words.I32(8), 0);
            creationCode = ownedCreationCode_.get();
        }
    }
    // Bit 2 is inverted: when set, it turns clearing of the display buffer off. The high 16 bits
    // are the room version. For example, 0x00020001 means views on, display buffer cleared and
    // version 2, which has layers.
    uint32_t flags = words.U32(9);
    viewsEnabled = (flags & 1) != 0;
    clearWindowWithColour = (flags & 2) != 0;
    clearDisplayBuffer = (flags & 4) == 0;
    // Read as signed, so 0xFFFF becomes -1 and counts as older than the layer version.
    int roomVersion = static_cast<int16_t>(flags >> 16);

    if (g_GameHeader.formatVersion >= kPhysicsFormatVersion)
    {
        // The first reader vouched for words 0-13 only, so the longer record needs a check of its
        // own.
        RecordReader physics(data, recordOffset, kRecordPhysicsWords);
        if (!physics.Valid()) return false;
        physicsWorldOn = physics.Flag(14);
        // Gravity is stored as a float but kept as a whole number, so 9.8 becomes 9 and -0.5
        // becomes 0.
        gravityX = TruncateToInt(physics.F32(19));
        gravityY = TruncateToInt(physics.F32(20));
        pixelsToMetres = physics.F32(21);
        // Made last in this block because the world is built from the speed, gravity and scale
        // read above.
        if (physicsWorldOn) MakePhysicsWorld();
    }

    // Uses width and height for stretching, so it must run after they are read. The limits passed
    // below keep i inside the fixed background and view arrays.
    auto fillBackground = [this](size_t i, const RecordReader& entry)
    { FillBackground(backgrounds[i], entry, width, height); };
    auto fillView = [this](size_t i, const RecordReader& entry) { FillView(views[i], entry); };
    auto addInstance = [this](size_t, const RecordReader& entry)
    { record->instances.push_back(ReadInstance(entry)); };
    if (!ReadEntries(data, words.U32(10), kBackgroundWords, fillBackground, ROOM_BACKGROUND_COUNT) ||
        !ReadEntries(data, words.U32(11), kViewWords, fillView, ROOM_VIEW_COUNT) ||
        !ReadEntries(data, words.U32(12), kInstanceWords, addInstance) ||
        !ReadTiles(data, words.U32(13), record->tiles))
        return false;

    if (roomVersion >= kLayerRoomVersion)
    {
        // The layer list offset is word 22, directly after the physics words, so the record must
        // be at least 23 words long here.
        RecordReader layerWord(data, recordOffset, kRecordPhysicsWords + 1);
        if (!layerWord.Valid()) return false;
        uint32_t layerList = layerWord.U32(kRecordPhysicsWords);
        if (layerList != 0)
        {
            auto entries = ReadList(data, layerList);
            if (!entries) return false;
            for (uint32_t offset : *entries)
            {
                if (offset == 0) continue;
                RoomLayerRecord layer;
                // Passes this room along because a background layer is stretched to the width and
                // height already read.
                if (!ReadLayer(data, offset, *this, layer)) return false;
                layers.push_back(std::move(layer));
            }
        }
    }
    return true;
}

void CRoom::Assign(const CRoom* source, bool createInstances)
{
    // Runs before the null check, so assigning null leaves an empty room with default settings.
    // The source must be a different room, as this would wipe it before it is copied.
    Clear();
    if (source == nullptr) return;
    caption = source->caption;
    creationCodeText = source->creationCodeText;
    width = source->width;
    height = source->height;
    speed = source->speed;
    persistent = source->persistent;
    colour = source->colour;
    showColour = source->showColour;
    creationCode = source->creationCode;
    physicsWorldOn = source->physicsWorldOn;
    gravityX = source->gravityX;
    gravityY = source->gravityY;
    pixelsToMetres = source->pixelsToMetres;
    // A fresh copy's world has no bodies: they come with its instances.
    if (source->physicsWorld != nullptr && WorldPhysics_Hooks().copyWorld != nullptr)
    {
        // Clear keeps the physics world, so the old one has to be deleted here before its pointer
        // is replaced.
        DeletePhysicsWorld();
        physicsWorld = WorldPhysics_Hooks().copyWorld(*source->physicsWorld);
    }
    backgrounds = source->backgrounds;
    viewsEnabled = source->viewsEnabled;
    clearWindowWithColour = source->clearWindowWithColour;
    clearDisplayBuffer = source->clearDisplayBuffer;
    for (size_t i = 0; i < views.size(); ++i)
    {
        // The surface belongs to this room's view, so it is put back after the rest of the
        // source's view is copied over it.
        int32_t keptSurface = views[i].surfaceId;
        views[i] = source->views[i];
        views[i].surfaceId = keptSurface;
    }

    if (madeAtRunTime)
    {
        // A room made at run time gets its own copy of the lists, so a change to its definition
        // does not reach the source. Other rooms share the source's record.
        auto own = std::make_shared<RoomRecord>();
        own->speed = source->record != nullptr ? source->record->speed : source->speed;
        own->instances = source->DefinitionInstances();
        own->tiles = source->DefinitionTiles();
        record = std::move(own);
    }
    else
    {
        record = source->record;
    }
    // Must come before CreatePlacedInstances, which looks up each instance's layer in this room's
    // layers.
    layers = source->layers;

    // When instances are created, the run-time tiles are built from the record. Otherwise the
    // source's run-time tiles are copied, except into a room made at run time, which starts with
    // none.
    if (createInstances && source->record != nullptr)
    {
        CreatePlacedInstances(*source->record);
    }
    else if (!createInstances && !madeAtRunTime)
    {
        tiles = source->tiles;
    }
    // Has an effect only when the source is a room in play; a definition has no live instances to
    // walk.
    CopyLiveInstances(*source);
}

void CRoom::AssignDefinition(const CRoom* source)
{
    Assign(source, false);
    if (source == nullptr) return;
    // Replaces the record Assign may have shared with the source, so later edits to this
    // definition's instances and tiles leave the source alone.
    auto own = std::make_shared<RoomRecord>();
    own->speed = speed;
    own->instances = source->DefinitionInstances();
    own->tiles = source->DefinitionTiles();
    record = std::move(own);
}

void CRoom::CreatePlacedInstances(const RoomRecord& source)
{
    // The layer of each listed id, found once rather than per instance: the
    // first instance layer that lists an id is its layer.
    std::unordered_map<int32_t, int32_t> layerOfId;
    for (const RoomLayerRecord& layer : layers)
    {
        if (layer.kind != LAYER_INSTANCES) continue;
        // emplace leaves an existing key as it is, which is how the first layer wins: an id listed
        // by layer 3 and then by layer 7 maps to 3.
        for (const RoomLayerElement& element : layer.elements)
            layerOfId.emplace(element.instanceId, layer.id);
    }
    for (const RoomInstanceRecord& placed : source.instances)
    {
        // Skipped entries are not noted in createdIds either, so that list can be shorter than the
        // record's.
        if (placed.objectIndex < 0) continue;
        auto* instance = new CInstance(static_cast<float>(placed.x), static_cast<float>(placed.y), placed.id,
                                       placed.objectIndex, true);
        instance->creationCode = Code_GetByIndex(placed.codeIndex);
        instance->SetImageXScale(placed.xscale);
        instance->SetImageYScale(placed.yscale);
        instance->image_blend = static_cast<int>(placed.colour & 0xFFFFFF);
        instance->image_alpha = AlphaOf(placed.colour);
        instance->SetImageAngle(placed.angle);
        // Position, scale and angle are set by now, and the room is passed explicitly rather than
        // taken from g_RunRoom.
        instance->CreatePhysicsBody(this);
        const auto layer = layerOfId.find(placed.id);
        instance->layerId = layer != layerOfId.end() ? layer->second : -1;
        // Inserting after instances of equal depth keeps those in placement order.
        InstanceList_InsertByDepth(active, instance);
        InstanceHash_Insert(instance->id, instance);
        createdIds.push_back(placed.id);
    }
    tiles.reserve(source.tiles.size());
    for (const RoomTileRecord& stored : source.tiles)
        tiles.push_back(Tile_FromRecord(stored));
}

void CRoom::CopyLiveInstances(const CRoom& source)
{
    for (CInstance* from = source.active.head; from != nullptr; from = from->next)
    {
        auto* copy = new CInstance(from->x, from->y, from->id, from->object_index, false);
        copy->Assign(*from, true);
        // The source is walked from its head and ties go after their equals, so copies of equal
        // depth keep the source's order. They also keep the ids of their originals.
        InstanceList_InsertByDepth(active, copy);
        InstanceHash_Insert(copy->id, copy);
    }
    for (CInstance* from = source.deactivated.head; from != nullptr; from = from->next)
    {
        auto* copy = new CInstance(from->x, from->y, from->id, from->object_index, false);
        copy->Assign(*from, false);
        // Appended without sorting, because this list is kept in order of deactivation.
        InstanceList_Append(deactivated, copy);
        InstanceHash_Insert(copy->id, copy);
    }
}

void CRoom::ScrollBackgrounds()
{
    // Moves each slot by one step, visible or not, and does not wrap the position: at hspeed 2, x
    // grows by 60 over 30 calls.
    for (CRoomBackground& background : backgrounds)
    {
        background.x += background.hspeed;
        background.y += background.vspeed;
    }
}

const std::vector<RoomInstanceRecord>& CRoom::DefinitionInstances() const
{
    // Both arms name existing objects, so nothing is copied. The reference stays good only until
    // the room's record is replaced or released.
    return (record != nullptr ? *record : kNoRecord).instances;
}

const std::vector<RoomTileRecord>& CRoom::DefinitionTiles() const
{
    return (record != nullptr ? *record : kNoRecord).tiles;
}

// Searches layer by layer and returns the first match, the same rule CreatePlacedInstances applies
// through its map. It suits a single lookup; the map saves repeating this walk for each instance.
int32_t CRoom::FindLayerOfInstance(int32_t id) const
{
    for (const RoomLayerRecord& layer : layers)
    {
        if (layer.kind != LAYER_INSTANCES) continue;
        for (const RoomLayerElement& element : layer.elements)
            if (element.instanceId == id) return layer.id;
    }
    return -1;
}
