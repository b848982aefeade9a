// Motion-planning grids: a raster of equal cells laid over part of a room,
// each free (0) or blocked (negative), and the shortest route between two
// room positions found by a breadth-first flood over the free cells and
// written into a path through the cell centres. Grids do not belong to a room
// and live until destroyed or shut down.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
class CPath;

constexpr int GRID_CELL_FREE = 0;
constexpr int GRID_CELL_BLOCKED = -1;
// The colours cells are drawn in.
constexpr int GRID_COLOUR_BLOCKED = 255; // red
constexpr int GRID_COLOUR_FREE = 32768;  // green

// One cell as it is drawn: a filled rectangle in one colour.
struct GridCellQuad
{
    int64_t x1, y1, x2, y2;
    int colour;
};

class CGrid
{
  public:
    // The caller has checked that the sizes are positive and the cell count fits.
    CGrid(int left, int top, int hcells, int vcells, int columnWidth, int rowHeight);

    void ClearAll();
    // Cells by column and row; nothing outside the grid.
    void ClearCell(int h, int v);
    void AddCell(int h, int v);
    // The cell value; -1 outside the grid.
    int GetCell(int h, int v) const;
    // The cells under a room rectangle given by any two opposite corners.
    void ClearRectangle(int x1, int y1, int x2, int y2);
    void AddRectangle(int x1, int y1, int x2, int y2);
    // Blocks the cells under the instance's bounding box; when precise, only
    // the free ones whose rectangle the instance really meets.
    void AddInstance(CInstance* instance, bool precise);
    // The cells as they are drawn, column by column.
    std::vector<GridCellQuad> DrawQuads() const;
    // Writes the shortest route from start to goal into the path and answers
    // true; false, with the path unchanged, when start or goal lies outside
    // the grid or on a blocked cell, or no route exists. Diagonal steps, when
    // allowed, never pass the corner of a blocked cell. Afterwards the cells
    // hold only their free and blocked values again.
    bool FindPath(CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool allowDiagonal);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int HCells() const { return hcells_; }
    int VCells() const { return vcells_; }

  private:
    int Index(int h, int v) const { return h * vcells_ + v; }
    bool Contains(int h, int v) const { return h >= 0 && h < hcells_ && v >= 0 && v < vcells_; }
    // Column or row of a room coordinate, truncating toward zero.
    int64_t ColumnOf(int64_t x) const { return (x - left_) / columnWidth_; }
    int64_t RowOf(int64_t y) const { return (y - top_) / rowHeight_; }
    bool ContainsPosition(int64_t x, int64_t y) const;
    void SetRectangle(int x1, int y1, int x2, int y2, int value);
    // Floods outward from the start, each reached cell holding its distance
    // + 1; true when the goal was reached.
    bool Flood(int start, int goal, bool allowDiagonal);
    // The neighbour of cell c one step nearer the start.
    int StepBack(int c, bool allowDiagonal) const;
    void WriteRoute(CPath* path, int start, int goal, int xstart, int ystart, int xgoal, int ygoal,
                    bool allowDiagonal) const;
    void ResetReached();

    int left_;
    int top_;
    int columnWidth_;
    int rowHeight_;
    int hcells_;
    int vcells_;
    std::vector<int32_t> cells_; // column-major: cell (h, v) at h * vcells + v
};

// The id of a new grid: the first empty slot, else a new one at the end; -1
// for a cell size or count below 1, or a cell count that does not fit.
int Motion_Grid_Create(int left, int top, int hcells, int vcells, int columnWidth, int rowHeight);
// Null for an id outside the table or an empty slot.
CGrid* Motion_Grid_Data(int id);
void Motion_Grid_Destroy(int id);
// Deletes every grid (shutdown); the search queue stays.
void Motion_Grid_FreeAll();
// CGrid::FindPath on grid id; false for no grid or no path.
bool Motion_Grid_Path(int grid, CPath* path, int xstart, int ystart, int xgoal, int ygoal,
                      bool allowDiagonal);
