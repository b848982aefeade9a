/*
 * Lets game scripts read, change, add, find and delete the tiles of the run room. Calls on one
 * tile look it up by id through TileOfArgument, calls on a depth layer go through OnLayer to the
 * CRoom methods, and the listing calls walk RunTiles. The room keeps its tiles in a vector that
 * adding, deleting and sorting rearrange, so a pointer or index serves only within one call and
 * scripts hold on to ids instead. With no run room nothing is changed.
 */
#include "world/TileFunctions.h"

#include <vector>

#include "assets/Background.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "world/Room.h"

namespace
{

// The run room's tile with the id of the first argument; a missing one is reported.
CTile* TileOfArgument(ScriptValue* args)
{
    // No run room and an unknown id both become -1, so both end in the same report.
    const int32_t index = g_RunRoom != nullptr ? g_RunRoom->FindTile(ZXGI32(args, 0)) : -1;
    if (index < 0)
    {
        Error_Report("Tile does not exist.", false);
        return nullptr;
    }
    // The pointer goes into the room's vector, so it must not be kept past anything that adds,
    // deletes or sorts tiles.
    return &g_RunRoom->tiles[size_t(index)];
}

// A field of the tile as a real (visible as 1 or 0); 0 for a missing tile.
template <auto Field> void F_TileGet(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CTile* tile = TileOfArgument(args);
    // The field is a template argument, so each getter row of the table gets its own function from
    // this one body, and the cast to double serves whole numbers, floats and the visible flag
    // alike.
    result.SetReal(tile != nullptr ? double(tile->*Field) : 0.0);
}

// Shared body of the setters. Argument 0 is the tile's id, so the change reads its values from
// argument 1 on. It runs only when the tile was found, so for a missing tile the other arguments
// are not even read.
template <typename Change> void ChangeTile(ScriptValue* args, Change change)
{
    if (CTile* tile = TileOfArgument(args)) change(*tile, args);
}

void F_TileSetVisible(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeTile(args, [](CTile& t, ScriptValue* a) { t.visible = ZXGB(a, 1); });
}
void F_TileSetBackground(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeTile(args, [](CTile& t, ScriptValue* a) { t.background = ZXGI32(a, 1); });
}
// Width and height also decide how much of the room the tile covers when it is looked up by point:
// a width of 16 at an xscale of 2 covers 32 units from x.
void F_TileSetRegion(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeTile(args,
               [](CTile& t, ScriptValue* a)
               {
                   t.left = ZXGI32(a, 1);
                   t.top = ZXGI32(a, 2);
                   t.width = ZXGI32(a, 3);
                   t.height = ZXGI32(a, 4);
               });
}
void F_TileSetPosition(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeTile(args,
               [](CTile& t, ScriptValue* a)
               {
                   t.x = ZXGF(a, 1);
                   t.y = ZXGF(a, 2);
               });
}
// A layer is no object of its own, just the tiles that share a depth, so this moves the tile from
// one layer to another. Its place in the vector stays as it is until SortTilesByDepth runs.
void F_TileSetDepth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeTile(args, [](CTile& t, ScriptValue* a) { t.depth = ZXGF(a, 1); });
}
void F_TileSetScale(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeTile(args,
               [](CTile& t, ScriptValue* a)
               {
                   t.xscale = ZXGF(a, 1);
                   t.yscale = ZXGF(a, 2);
               });
}
void F_TileSetBlend(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeTile(args, [](CTile& t, ScriptValue* a) { t.blend = ZXGI32(a, 1); });
}
// Loaded tiles carry alpha from 0 to 1 (a stored byte of 255 gives 1.0). The value given here is
// on the same scale and is not clamped.
void F_TileSetAlpha(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ChangeTile(args, [](CTile& t, ScriptValue* a) { t.alpha = ZXGF(a, 1); });
}

// Returns a reference, so the case of no room needs a vector that outlives the call; the static
// empty one serves, and callers need no null test.
const std::vector<CTile>& RunTiles()
{
    static const std::vector<CTile> none;
    return g_RunRoom != nullptr ? g_RunRoom->tiles : none;
}

void F_TileGetCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(double(RunTiles().size()));
}

// The argument is a position from 0 to the count less one, not an id. Sorting and deleting shift
// positions, so the same index can later name another tile. Outside the range the answer is -1.
void F_TileGetId(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    const std::vector<CTile>& tiles = RunTiles();
    result.SetReal(index >= 0 && size_t(index) < tiles.size() ? tiles[size_t(index)].id : -1);
}

// The ids of the tiles that pass, in index order; with no tiles at all the
// result is left as it came, and with none passing it is one 0.
template <typename Pass> void AnswerIds(ScriptValue& result, Pass pass)
{
    const std::vector<CTile>& tiles = RunTiles();
    if (tiles.empty()) return;
    std::vector<double> ids;
    for (const CTile& tile : tiles)
        if (pass(tile)) ids.push_back(tile.id);
    // A script therefore can't take the array's length as the number of matches: one entry of 0
    // means that nothing passed.
    if (ids.empty()) ids.push_back(0);
    result.MakeRealArray(int32_t(ids.size()), ids.data());
}

// Any argument is refused with a report, and the result is then left untouched.
void F_TileGetIds(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    if (argc != 0)
    {
        Error_Report("Incorrect argument count", false);
        return;
    }
    AnswerIds(result, [](const CTile&) { return true; });
}

void F_TileGetIdsAtDepth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Cut to float before comparing, because the match is exact: 0.1 as a double would not equal a
    // tile depth stored as the float nearest 0.1.
    const float depth = ZXGF(args, 0);
    AnswerIds(result, [depth](const CTile& tile) { return tile.depth == depth; });
}

void F_TileAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Set first so that each early return below answers -1. A missing background is reported,
    // while a missing room is passed over silently.
    result.SetReal(-1);
    const int32_t background = ZXGI32(args, 0);
    if (!Background_Exists(background))
    {
        Error_Report("Background does not exist.", false);
        return;
    }
    if (g_RunRoom == nullptr) return;
    // Fields not set below, such as scale, blend and alpha, keep what a new CTile starts with.
    CTile tile;
    tile.background = background;
    tile.left = ZXGI32(args, 1);
    tile.top = ZXGI32(args, 2);
    tile.width = ZXGI32(args, 3);
    tile.height = ZXGI32(args, 4);
    tile.x = ZXGF(args, 5);
    tile.y = ZXGF(args, 6);
    tile.depth = ZXGF(args, 7);
    const int32_t index = g_RunRoom->AddTile(tile);
    // The id is read from the stored tile because AddTile numbers its own copy and leaves the
    // local one as it was.
    result.SetReal(g_RunRoom->tiles[size_t(index)].id);
}

// Asks FindTile directly instead of TileOfArgument, so a script can test an id without causing an
// error report.
void F_TileExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(g_RunRoom != nullptr && g_RunRoom->FindTile(ZXGI32(args, 0)) >= 0 ? 1 : 0);
}

void F_TileDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The tile's distance from the start of the vector is its index. A tile that was found also
    // implies a run room, so no second null test is needed.
    if (const CTile* tile = TileOfArgument(args))
        g_RunRoom->DeleteTile(int32_t(tile - g_RunRoom->tiles.data()));
}

// A layer operation on the run room, with its arguments read as reals.
template <typename Act> void OnLayer(ScriptValue* args, Act act)
{
    if (g_RunRoom != nullptr) act(*g_RunRoom, args);
}

void F_TileLayerHide(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    OnLayer(args, [](CRoom& room, ScriptValue* a) { room.HideTileLayer(ZXGF(a, 0)); });
}
void F_TileLayerShow(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    OnLayer(args, [](CRoom& room, ScriptValue* a) { room.ShowTileLayer(ZXGF(a, 0)); });
}
void F_TileLayerDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    OnLayer(args, [](CRoom& room, ScriptValue* a) { room.DeleteTileLayer(ZXGF(a, 0)); });
}
void F_TileLayerShift(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    OnLayer(args,
            [](CRoom& room, ScriptValue* a) { room.ShiftTileLayer(ZXGF(a, 0), ZXGF(a, 1), ZXGF(a, 2)); });
}
// Takes depth, x and y, and removes every tile of that depth under the point, where
// tile_layer_find picks a single one.
void F_TileLayerDeleteAt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    OnLayer(args,
            [](CRoom& room, ScriptValue* a) { room.DeleteTilesAt(ZXGF(a, 0), ZXGF(a, 1), ZXGF(a, 2)); });
}
// Moving a layer to a depth that already has tiles merges the two: later layer calls on that depth
// act on both groups, and nothing records which tile came from where.
void F_TileLayerDepth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    OnLayer(args, [](CRoom& room, ScriptValue* a) { room.SetTileLayerDepth(ZXGF(a, 0), ZXGF(a, 1)); });
}

void F_TileLayerFind(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Stays the answer when there is no room or no tile under the point. Where several tiles
    // overlap there, FindTileAt picks the one whose centre is nearest.
    result.SetReal(-1);
    OnLayer(args,
            [&result](CRoom& room, ScriptValue* a)
            {
                const int32_t index = room.FindTileAt(ZXGF(a, 0), ZXGF(a, 1), ZXGF(a, 2));
                if (index >= 0) result.SetReal(room.tiles[size_t(index)].id);
            });
}

} // namespace

// The tile rows of the "Graphic.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kTileFunctions[] = {
    {"tile_get_x", F_TileGet<&CTile::x>, 1, 0},
    {"tile_get_y", F_TileGet<&CTile::y>, 1, 0},
    {"tile_get_left", F_TileGet<&CTile::left>, 1, 0},
    {"tile_get_top", F_TileGet<&CTile::top>, 1, 0},
    {"tile_get_width", F_TileGet<&CTile::width>, 1, 0},
    {"tile_get_height", F_TileGet<&CTile::height>, 1, 0},
    {"tile_get_depth", F_TileGet<&CTile::depth>, 1, 0},
    {"tile_get_visible", F_TileGet<&CTile::visible>, 1, 0},
    {"tile_get_xscale", F_TileGet<&CTile::xscale>, 1, 0},
    {"tile_get_yscale", F_TileGet<&CTile::yscale>, 1, 0},
    {"tile_get_blend", F_TileGet<&CTile::blend>, 1, 0},
    {"tile_get_alpha", F_TileGet<&CTile::alpha>, 1, 0},
    {"tile_get_background", F_TileGet<&CTile::background>, 1, 0},
    {"tile_set_visible", F_TileSetVisible, 2, 0},
    {"tile_set_background", F_TileSetBackground, 2, 0},
    {"tile_set_region", F_TileSetRegion, 5, 0},
    {"tile_set_position", F_TileSetPosition, 3, 0},
    {"tile_set_depth", F_TileSetDepth, 2, 0},
    {"tile_set_scale", F_TileSetScale, 3, 0},
    {"tile_set_blend", F_TileSetBlend, 2, 1},
    {"tile_set_alpha", F_TileSetAlpha, 2, 0},
    {"tile_get_count", F_TileGetCount, 0, 0},
    {"tile_get_id", F_TileGetId, 1, 0},
    {"tile_get_ids", F_TileGetIds, 0, 0},
    {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1, 0},
    {"tile_add", F_TileAdd, 8, 0},
    {"tile_exists", F_TileExists, 1, 0},
    {"tile_delete", F_TileDelete, 1, 0},
    {"tile_layer_hide", F_TileLayerHide, 1, 0},
    {"tile_layer_show", F_TileLayerShow, 1, 0},
    {"tile_layer_delete", F_TileLayerDelete, 1, 0},
    {"tile_layer_shift", F_TileLayerShift, 3, 0},
    {"tile_layer_find", F_TileLayerFind, 3, 0},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3, 0},
    {"tile_layer_depth", F_TileLayerDepth, 2, 0},
};

// The table is handed over whole, so a built-in above can be called from scripts only if it has a
// row there.
void InitFunctions_Tiles()
{
    Function_AddTable(kTileFunctions);
}
