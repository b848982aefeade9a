#include "world/RoomFunctions.h"

#include "core/BuiltInFunction.h"

namespace
{

// Stands in for the name of a room.
void F_RoomName(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a room exists.
void F_RoomExists(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a room's width.
void F_RoomSetWidth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a room's height.
void F_RoomSetHeight(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a room's caption.
void F_RoomSetCaption(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a room's persistent flag.
void F_RoomSetPersistent(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a room's creation code.
void F_RoomSetCode(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a room's background colour.
void F_RoomSetBackgroundColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting one of a room's backgrounds.
void F_RoomSetBackground(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting one of a room's views.
void F_RoomSetView(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for switching a room's views on or off.
void F_RoomSetViewEnabled(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding an empty room.
void F_RoomAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying a room into a new one.
void F_RoomDuplicate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for copying one room over another.
void F_RoomAssign(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding an instance to a room.
void F_RoomInstanceAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting every instance of a room.
void F_RoomInstanceClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a tile to a room.
void F_RoomTileAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a scaled and coloured tile to a room.
void F_RoomTileAddExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting every tile of a room.
void F_RoomTileClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

} // namespace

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
