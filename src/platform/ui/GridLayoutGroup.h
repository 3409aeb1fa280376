#pragma once
// Children in equal cells, filled row by row (startAxis Horizontal) or column by column from
// the start corner. The column count is the constraint's, or as many cells as fit the padded
// width (Flexible); the block of used cells is placed by the child alignment.
//
// Content size: the padding plus the block the cells fill. With a fixed column or row count
// that block is fixed; a Flexible grid fits as many cells per line as the current room along
// the start axis holds (so its size across the lines follows that room), and along the start
// axis it needs one cell and prefers ceil(sqrt(n)) of them. Widths are placed before heights
// (Canvas.h), so a Flexible grid filled column by column counts its rows from the height it
// had before the pass.
#include "platform/ui/LayoutGroup.h"
#include "platform/core/Math.h"

namespace vantor {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize() const { return cellSize_; }
    void cellSize(Vector2 value) { cellSize_ = value; }
    Vector2 spacing() const { return spacing_; }
    void spacing(Vector2 value) { spacing_ = value; }
    Corner startCorner() const { return startCorner_; }
    void startCorner(Corner value) { startCorner_ = value; }
    Axis startAxis() const { return startAxis_; }
    void startAxis(Axis value) { startAxis_ = value; }
    Constraint constraint() const { return constraint_; }
    void constraint(Constraint value) { constraint_ = value; }
    int constraintCount() const { return constraintCount_; }
    void constraintCount(int value) { constraintCount_ = value < 1 ? 1 : value; }

    void ApplyLayout(int axis) override;
    LayoutSize ContentSize(int axis) const override;

private:
    // Cells of the given count that fit `room` along an axis (all n when cells take no room).
    int CellsThatFit(int axis, float room, int n) const;

    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace vantor
