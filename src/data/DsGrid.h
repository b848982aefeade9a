// CDS_Grid: the storage behind one ds_grid handle, width x height cells kept
// row by row (cell (x, y) at width * y + x). Region operations take corners
// in either order and clamp them; disk operations test each cell's own
// integer coordinates. Every region and disk walk goes column by column.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"

enum GridCellOp : int32_t
{
    GRID_OP_SET = 1,
    GRID_OP_ADD = 2,
    GRID_OP_MULTIPLY = 3,
};

// The cell operation: set, add (reals add, strings join, else set) or
// multiply (reals only).
void GridCell_Apply(GridCellOp op, ScriptValue& cell, const ScriptValue& value);

class CDS_Grid
{
  public:
    // A negative dimension counts as 0.
    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The cell at (x, y); the caller guarantees the coordinates.
    ScriptValue& Cell(int32_t x, int32_t y) { return cells_[width_ * y + x]; }
    ScriptValue* Cells() { return cells_; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

    // Every cell released; the new size with every cell the real 0.
    void SetSize(int32_t width, int32_t height);
    void Destroy() { SetSize(0, 0); }
    void SetCell(int32_t x, int32_t y, const ScriptValue& value) { Cell(x, y) = value; }
    void Clear(const ScriptValue& value);
    void Assign(const CDS_Grid* source);
    // New size; cells inside both sizes keep their coordinates.
    void Resize(int32_t width, int32_t height);
    // The text form: a new manager text that the caller owns.
    char* WriteText() const;
    // Rebuilds from a text form; false (unchanged) for another header or for
    // counts that the text cannot hold.
    bool ReadText(const char* text, bool legacy);

    // One cell, or the log line naming gridIndex when (x, y) is outside.
    void OperateAt(int32_t gridIndex, GridCellOp op, int32_t x, int32_t y, const ScriptValue& value);
    void OperateRegion(GridCellOp op, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       const ScriptValue& value);
    void OperateDisk(GridCellOp op, double xm, double ym, double r, const ScriptValue& value);
    // The source rectangle applied onto this grid at (dx, dy); safe when the
    // source is this grid.
    void OperateGridRegion(GridCellOp op, CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           int32_t dx, int32_t dy);

    void GetSum(ScriptValue& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetMean(ScriptValue& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetMax(ScriptValue& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetMin(ScriptValue& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetDiskSum(ScriptValue& result, double xm, double ym, double r);
    void GetDiskMean(ScriptValue& result, double xm, double ym, double r);
    void GetDiskMax(ScriptValue& result, double xm, double ym, double r);
    void GetDiskMin(ScriptValue& result, double xm, double ym, double r);
    void ValueExists(ScriptValue& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     const ScriptValue& value);
    void ValueX(ScriptValue& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                const ScriptValue& value);
    void ValueY(ScriptValue& result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                const ScriptValue& value);
    void ValueDiskExists(ScriptValue& result, double xm, double ym, double r, const ScriptValue& value);
    void ValueDiskX(ScriptValue& result, double xm, double ym, double r, const ScriptValue& value);
    void ValueDiskY(ScriptValue& result, double xm, double ym, double r, const ScriptValue& value);

    // Reorders the rows by the cells of one column; direction +1 or -1.
    void Sort(int32_t column, int32_t direction);
    void Shuffle();

  private:
    ScriptValue* cells_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
