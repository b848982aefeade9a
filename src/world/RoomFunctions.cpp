/*
 * Implements the script built-ins that read, create and edit room definitions. Each handler
 * converts its arguments, finds the definition through Room_Data and writes either to plain fields
 * of CRoom or to its layout record. The layout, meaning placed instances and tiles, sits behind a
 * shared pointer, so edits to it go through OwnRecord, which swaps in a private copy first. New
 * rooms are appended to the name and room arrays of g_RoomList, whose positions serve as the room
 * indices scripts use.
 */
#include "world/RoomFunctions.h"

#include <algorithm>
#include <string>

#include "assets/Background.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace
{

// The definition's record, copied first when another room or a run-time copy
// shares it, so a change reaches only this definition.
RoomRecord& OwnRecord(CRoom& room)
{
    // The record is cloned on every call, and other holders keep the old one unchanged. A
    // reference obtained from an earlier call no longer belongs to this room, so use the result at
    // once and do not store it. A room without a record gets an empty one.
    room.record =
        room.record != nullptr ? std::make_shared<RoomRecord>(*room.record) : std::make_shared<RoomRecord>();
    return *room.record;
}

// Appends a room slot holding `room`, named "__newroom<index>".
int32_t AppendRoom(CRoom* room)
{
    // Taken before the push, so the size is the new slot's index: with 12 rooms in the list the
    // new one gets index 12 and the name "__newroom12".
    const auto index = int32_t(g_RoomList.rooms.size());
    const std::string name = "__newroom" + std::to_string(index);
    room->SetName(name.c_str());
    // Rooms and names are parallel arrays, so both must grow together or every later index would
    // pair a room with the wrong name.
    g_RoomList.rooms.push_back(room);
    g_RoomList.names.push_back(name);
    return index;
}

// The definition of the first argument; null for no room.
CRoom* RoomOfArgument(ScriptValue* args)
{
    return Room_Data(ZXGI32(args, 0));
}

void F_RoomName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Room_Name(ZXGI32(args, 0)));
}

void F_RoomExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Room_Exists(ZXGI32(args, 0)) ? 1 : 0);
}

// A change of the first argument's definition; nothing for no room.
template <typename Change> void ChangeRoom(ScriptValue* args, Change change)
{
    // The change receives the whole argument array, so its own values start at index 1. For a
    // missing room it is not called at all, and those values are never converted.
    if (CRoom* room = RoomOfArgument(args)) change(*room, args);
}

void F_RoomSetWidth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args, [](CRoom& room, ScriptValue* a) { room.width = ZXGI32(a, 1); });
}

void F_RoomSetHeight(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args, [](CRoom& room, ScriptValue* a) { room.height = ZXGI32(a, 1); });
}

void F_RoomSetCaption(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args,
               [](CRoom& room, ScriptValue* a)
               {
                   const char* text = ZXGS(a, 1);
                   // The caption is a string object, so a null argument must be turned into an
                   // empty text before the assignment.
                   room.caption = text != nullptr ? text : "";
               });
}

void F_RoomSetPersistent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args, [](CRoom& room, ScriptValue* a) { room.persistent = ZXGB(a, 1); });
}

void F_RoomSetCode(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args,
               [](CRoom& room, ScriptValue* a)
               {
                   const char* text = ZXGS(a, 1);
                   // Assigning a string gives the optional a value even when the argument was
                   // null, and StartRoom tests has_value rather than the length of the text.
                   room.creationCodeText = std::string(text != nullptr ? text : "");
               });
}

void F_RoomSetBackgroundColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args,
               [](CRoom& room, ScriptValue* a)
               {
                   // The colour and the flag that shows it are set by one call, so a script cannot
                   // change one and leave the other alone.
                   room.colour = ZXGU32(a, 1);
                   room.showColour = ZXGB(a, 2);
               });
}

void F_RoomSetBackground(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args,
               [](CRoom& room, ScriptValue* a)
               {
                   const int32_t slot = ZXGI32(a, 1);
                   // A slot outside 0 to ROOM_BACKGROUND_COUNT - 1 is ignored without a report,
                   // which also keeps the array access below in bounds.
                   if (slot < 0 || slot >= ROOM_BACKGROUND_COUNT) return;
                   CRoomBackground& b = room.backgrounds[size_t(slot)];
                   b.visible = ZXGB(a, 2);
                   b.foreground = ZXGB(a, 3);
                   b.background = ZXGI32(a, 4);
                   b.x = ZXGF(a, 5);
                   b.y = ZXGF(a, 6);
                   b.htiled = ZXGB(a, 7);
                   b.vtiled = ZXGB(a, 8);
                   b.hspeed = ZXGF(a, 9);
                   b.vspeed = ZXGF(a, 10);
                   b.alpha = ZXGF(a, 11);
                   // The built-in takes no scale arguments, so a scale set earlier on this slot is
                   // reset instead of staying behind with the new background.
                   b.xscale = b.yscale = 1.0f;
               });
}

void F_RoomSetView(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args,
               [](CRoom& room, ScriptValue* a)
               {
                   const int32_t slot = ZXGI32(a, 1);
                   // Same rule as for backgrounds: a slot outside the array leaves the room
                   // unchanged and reports nothing.
                   if (slot < 0 || slot >= ROOM_VIEW_COUNT) return;
                   CView& v = room.views[size_t(slot)];
                   v.enabled = ZXGB(a, 2);
                   // The view rectangle in the room is read as floats, while the port rectangle,
                   // borders and speeds are read as integers. The argument numbers must match the
                   // order of the script call, up to index 15.
                   v.xview = ZXGF(a, 3);
                   v.yview = ZXGF(a, 4);
                   v.wview = ZXGF(a, 5);
                   v.hview = ZXGF(a, 6);
                   v.xport = ZXGI32(a, 7);
                   v.yport = ZXGI32(a, 8);
                   v.wport = ZXGI32(a, 9);
                   v.hport = ZXGI32(a, 10);
                   v.hborder = ZXGI32(a, 11);
                   v.vborder = ZXGI32(a, 12);
                   v.hspeed = ZXGI32(a, 13);
                   v.vspeed = ZXGI32(a, 14);
                   v.object = ZXGI32(a, 15);
               });
}

void F_RoomSetViewEnabled(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeRoom(args, [](CRoom& room, ScriptValue* a) { room.viewsEnabled = ZXGB(a, 1); });
}

void F_RoomAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Room_Add());
}

void F_RoomDuplicate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Room_Duplicate(ZXGI32(args, 0)));
}

void F_RoomAssign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The report covers a missing destination and a missing source alike, since Room_Assign gives
    // one answer for both.
    if (!Room_Assign(ZXGI32(args, 0), ZXGI32(args, 1))) Error_Report("Error assigning a room.", false);
}

void F_RoomInstanceAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CRoom* room = RoomOfArgument(args);
    // Adds a record to the definition and returns the id reserved for it; no CInstance is made
    // here. A missing room gives -1 and uses up no id.
    result.SetReal(room != nullptr ? room->AddPlacedInstance(ZXGF(args, 1), ZXGF(args, 2), ZXGI32(args, 3))
                                   : -1);
}

// Accepts a room and changes nothing: the placed instances stay.
void F_RoomInstanceClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// A definition tile from the arguments after the room, with the scales and colour given.
void AddTile(ScriptValue& result, ScriptValue* args, float xscale, float yscale, uint32_t colour)
{
    // Set first, so both early returns below answer -1; only a tile that was really added replaces
    // it.
    result.SetReal(-1);
    CRoom* room = RoomOfArgument(args);
    if (room == nullptr) return;
    RoomTileRecord tile;
    tile.background = ZXGI32(args, 1);
    // Checked before the tile reaches the room, so a bad background neither copies the record nor
    // uses up a tile id.
    if (!Background_Exists(tile.background))
    {
        Error_Report("Background does not exist.", false);
        return;
    }
    tile.left = ZXGI32(args, 2);
    tile.top = ZXGI32(args, 3);
    tile.width = ZXGI32(args, 4);
    tile.height = ZXGI32(args, 5);
    tile.x = ZXGI32(args, 6);
    tile.y = ZXGI32(args, 7);
    tile.depth = ZXGI32(args, 8);
    tile.xscale = xscale;
    tile.yscale = yscale;
    tile.colour = colour;
    result.SetReal(room->AddDefinitionTile(tile));
}

void F_RoomTileAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Unscaled and fully opaque, the same colour word that the extended form builds for an alpha
    // of 1.
    AddTile(result, args, 1.0f, 1.0f, 0xFFFFFFFFu);
}

void F_RoomTileAddExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The clamp keeps the product within 0 to 255, so the alpha fits the top byte after the shift.
    // The conversion truncates: 0.5 gives 127.5, then 127 or 0x7F, and the colour becomes
    // 0x7FFFFFFF.
    const double alpha = std::clamp(ZXGR(args, 11), 0.0, 1.0);
    const auto a = uint32_t(alpha * 255.0);
    AddTile(result, args, ZXGF(args, 9), ZXGF(args, 10), (a << 24) | 0xFFFFFFu);
}

void F_RoomTileClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CRoom* room = RoomOfArgument(args)) room->ClearDefinitionTiles();
}

} // namespace

void CRoom::CreateEmptyRecord()
{
    // Replaces the pointer, not the contents, so anyone still holding the previous record keeps
    // it.
    record = std::make_shared<RoomRecord>();
    record->speed = 30;
}

int32_t CRoom::AddPlacedInstance(float x, float y, int32_t objectIndex)
{
    RoomInstanceRecord placed;
    // Positions in the record are whole numbers, and the conversion drops the fraction towards
    // zero: 10.9 becomes 10 and -3.7 becomes -3.
    placed.x = int32_t(x);
    placed.y = int32_t(y);
    placed.objectIndex = objectIndex;
    // The counter is the one CRoom::AddInstance uses for live instances, so ids handed out by the
    // two do not collide. It is raised before use, so it holds the last id given out.
    placed.id = ++g_LastInstanceId;
    OwnRecord(*this).instances.push_back(placed);
    return placed.id;
}

int32_t CRoom::AddDefinitionTile(const RoomTileRecord& tile)
{
    // The caller's tile is const, so the id is written into a local copy, and any id the caller
    // had set is replaced.
    RoomTileRecord added = tile;
    added.id = ++g_LastTileId;
    OwnRecord(*this).tiles.push_back(added);
    return added.id;
}

void CRoom::ClearDefinitionTiles()
{
    // The tiles are cleared in the private copy, so a room sharing the old record keeps its own.
    OwnRecord(*this).tiles.clear();
}

int32_t Room_Add()
{
    auto* room = new CRoom;
    // The record is created before the room enters the list, so a room found there already has a
    // layout to read.
    room->CreateEmptyRecord();
    return AppendRoom(room);
}

int32_t Room_Duplicate(int32_t source)
{
    const CRoom* from = Room_Data(source);
    // Tested before anything is allocated, so a failed duplicate adds no slot and the existing
    // indices stay as they are.
    if (from == nullptr) return -1;
    auto* room = new CRoom;
    room->madeAtRunTime = true;
    // Growing the list moves only the pointers in it, not the rooms they point to, so `from` stays
    // valid across the append.
    const int32_t index = AppendRoom(room);
    room->Assign(from, false);
    return index;
}

bool Room_Assign(int32_t room, int32_t source)
{
    CRoom* to = Room_Data(room);
    const CRoom* from = Room_Data(source);
    // Both lookups are tested before any write, so a missing source leaves the destination
    // untouched. Assigning a room to itself counts as success.
    if (to == nullptr || from == nullptr) return false;
    // A room given its own layout would lose it in the copy's first step.
    if (to != from) to->AssignDefinition(from);
    return true;
}

// The room rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kRoomFunctions[] = {
    {"room_name", F_RoomName, 1, 0},
    {"room_exists", F_RoomExists, 1, 0},
    {"room_get_name", F_RoomName, 1, 0},
    {"room_set_width", F_RoomSetWidth, 2, 0},
    {"room_set_height", F_RoomSetHeight, 2, 0},
    {"room_set_caption", F_RoomSetCaption, 2, 0},
    {"room_set_persistent", F_RoomSetPersistent, 2, 0},
    {"room_set_code", F_RoomSetCode, 2, 0},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, 0},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, 0},
    {"room_set_background", F_RoomSetBackground, 12, 0},
    {"room_set_view", F_RoomSetView, 16, 0},
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2, 0},
    {"room_add", F_RoomAdd, 0, 0},
    {"room_duplicate", F_RoomDuplicate, 1, 0},
    {"room_assign", F_RoomAssign, 2, 0},
    {"room_instance_add", F_RoomInstanceAdd, 4, 0},
    {"room_instance_clear", F_RoomInstanceClear, 1, 0},
    {"room_tile_add", F_RoomTileAdd, 9, 0},
    {"room_tile_add_ext", F_RoomTileAddExt, 12, 0},
    {"room_tile_clear", F_RoomTileClear, 1, 0},
};

void InitFunctions_Rooms()
{
    Function_AddTable(kRoomFunctions);
}
