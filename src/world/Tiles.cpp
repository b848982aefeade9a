// The run room's tiles: found by id through a one-entry cache, added with
// the next tile id, hidden, moved and removed by depth layer, found under a
// point, and sorted greatest depth first before each frame is drawn.

#include <algorithm>
#include <cfloat>

#include "world/Room.h"
#include "world/RoomList.h"

namespace
{

// Under the point: left and top edges in, right and bottom edges out.
bool Under(const CTile& tile, float x, float y)
{
    return tile.x <= x && x < tile.x + float(tile.width) * tile.xscale && tile.y <= y &&
           y < tile.y + float(tile.height) * tile.yscale;
}

template <typename Match> void EraseTiles(std::vector<CTile>& tiles, Match match)
{
    std::erase_if(tiles, match);
    if (tiles.empty()) tiles.shrink_to_fit();
}

template <typename Change> void ChangeLayer(std::vector<CTile>& tiles, float depth, Change change)
{
    for (CTile& tile : tiles)
        if (tile.depth == depth) change(tile);
}

} // namespace

CTile Tile_FromRecord(const RoomTileRecord& stored)
{
    CTile tile;
    tile.x = float(stored.x);
    tile.y = float(stored.y);
    tile.background = stored.background;
    tile.left = stored.left;
    tile.top = stored.top;
    tile.width = stored.width;
    tile.height = stored.height;
    tile.depth = float(stored.depth);
    tile.id = stored.id;
    tile.xscale = stored.xscale;
    tile.yscale = stored.yscale;
    tile.blend = int32_t(stored.colour & 0xFFFFFF);
    tile.alpha = float(stored.colour >> 24) / 255.0f;
    tile.visible = true;
    return tile;
}

int32_t CRoom::FindTile(int32_t id)
{
    if (lastTileIndex >= 0 && size_t(lastTileIndex) < tiles.size() && tiles[size_t(lastTileIndex)].id == id)
        return lastTileIndex;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].id == id)
        {
            lastTileIndex = int32_t(i);
            return lastTileIndex;
        }
    return -1;
}

int32_t CRoom::AddTile(const CTile& tile)
{
    tiles.push_back(tile);
    tiles.back().id = ++g_LastTileId;
    lastTileIndex = int32_t(tiles.size() - 1);
    return lastTileIndex;
}

void CRoom::DeleteTile(int32_t index)
{
    if (index < 0 || size_t(index) >= tiles.size()) return;
    tiles.erase(tiles.begin() + index);
    if (tiles.empty()) tiles.shrink_to_fit();
}

void CRoom::HideTileLayer(float depth)
{
    ChangeLayer(tiles, depth, [](CTile& tile) { tile.visible = false; });
}

void CRoom::ShowTileLayer(float depth)
{
    ChangeLayer(tiles, depth, [](CTile& tile) { tile.visible = true; });
}

void CRoom::ShiftTileLayer(float depth, float dx, float dy)
{
    ChangeLayer(tiles, depth,
                [=](CTile& tile)
                {
                    tile.x += dx;
                    tile.y += dy;
                });
}

void CRoom::SetTileLayerDepth(float depth, float newDepth)
{
    ChangeLayer(tiles, depth, [=](CTile& tile) { tile.depth = newDepth; });
}

void CRoom::DeleteTileLayer(float depth)
{
    EraseTiles(tiles, [=](const CTile& tile) { return tile.depth == depth; });
}

int32_t CRoom::FindTileAt(float depth, float x, float y) const
{
    float best = FLT_MAX;
    int32_t found = -1;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const CTile& tile = tiles[i];
        if (!Under(tile, x, y) || tile.depth != depth) continue;
        const float cx = tile.x + float(tile.width) * tile.xscale * 0.5f - x;
        const float cy = tile.y + float(tile.height) * tile.yscale * 0.5f - y;
        const float distance = cx * cx + cy * cy;
        if (distance < best)
        {
            best = distance;
            found = int32_t(i);
        }
    }
    return found;
}

void CRoom::DeleteTilesAt(float depth, float x, float y)
{
    EraseTiles(tiles, [=](const CTile& tile) { return tile.depth == depth && Under(tile, x, y); });
}

void CRoom::SortTilesByDepth()
{
    // A room whose tiles keep their depths pays one pass per frame. The
    // insertion sort moves a tile only past strictly shallower ones, so equal
    // depths keep their order and a NaN depth cannot upset the walk.
    const auto deeper = [](const CTile& a, const CTile& b) { return a.depth > b.depth; };
    if (std::is_sorted(tiles.begin(), tiles.end(), deeper)) return;
    for (size_t i = 1; i < tiles.size(); ++i)
    {
        const CTile moving = tiles[i];
        size_t at = i;
        for (; at > 0 && moving.depth > tiles[at - 1].depth; --at)
            tiles[at] = tiles[at - 1];
        tiles[at] = moving;
    }
}
