/*
 * Sizes and places children in a grid of equal cells. ContentSize reports the room the block
 * wants, while ApplyLayout derives columns and rows, aligns the block and sets one axis of each
 * child per call. Both build on CellsThatFit for flexible grids and CeilDiv for the number of
 * lines.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace vantor {

namespace {
// Rounds up for positive counts: 7 children in lines of 3 give (7 + 3 - 1) / 3 = 3 lines. b must
// not be 0.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }
}  // namespace

int GridLayoutGroup::CellsThatFit(int axis, float room, int n) const {
    const float step = cellSize_[axis] + spacing_[axis];
    if (step <= 0) return n;
    // n cells have n - 1 gaps, so one spacing is added to the room before dividing: 320 with cells
    // of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps float rounding from
    // dropping a cell that fits exactly, and at least one cell is reported even when none fits.
    return std::max(1, static_cast<int>(std::floor((room + spacing_[axis] + 0.001f) / step)));
}

LayoutSize GridLayoutGroup::ContentSize(int axis) const {
    const int n = static_cast<int>(LayoutChildren().size());
    const RectOffset pad = padding();
    const float padded = axis == 0 ? pad.horizontal() : pad.vertical();
    auto extent = [&](int cells) {
        const float v = padded + cells * cellSize_[axis] + std::max(cells - 1, 0) * spacing_[axis];
        return LayoutSize{v, v, 0};
    };
    if (n == 0) return extent(0);
    // Cells fill lines along the start axis: rows when it is horizontal, columns otherwise.
    const int lineAxis = startAxis_ == Axis::Horizontal ? 0 : 1;
    int perLine;
    if (constraint_ == Constraint::FixedColumnCount) {
        // When lines run down the columns, a column count must be turned into rows per line: 4
        // children in 3 columns give 2 per line, which fills just 2 columns.
        perLine = lineAxis == 0 ? constraintCount_ : CeilDiv(n, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        perLine = lineAxis == 1 ? constraintCount_ : CeilDiv(n, constraintCount_);
    } else if (axis == lineAxis) {
        // A flexible grid fits its lines to the room it gets: it can live with a single cell
        // and would like a square block.
        LayoutSize s = extent(1);
        // Seven children prefer ceil(2.65) = 3 cells per line.
        s.preferred = extent(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))))).preferred;
        return s;
    } else {
        const RectTransform* self = ownRect();
        // Uses the current size along the line axis, so that axis has to be sized before this
        // answer is right.
        const float room = self ? self->size()[lineAxis] - (lineAxis == 0 ? pad.horizontal() : pad.vertical()) : 0;
        perLine = CellsThatFit(lineAxis, room, n);
    }
    // A fixed count of 5 with 3 children measures 3 cells, not 5.
    perLine = std::clamp(perLine, 1, n);
    return extent(axis == lineAxis ? perLine : CeilDiv(n, perLine));
}

void GridLayoutGroup::ApplyLayout(int axis) {
    RectTransform* self = ownRect();
    if (!self) return;
    const auto children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const Vector2 size = self->size();
    const RectOffset pad = padding();
    const Vector2 room{size.x - pad.horizontal(), size.y - pad.vertical()};

    // How many cells fit along each axis, before knowing which one is constrained.
    int columns = CellsThatFit(0, room.x, n), rows = CellsThatFit(1, room.y, n);
    if (constraint_ == Constraint::FixedColumnCount) {
        columns = constraintCount_;
        rows = CeilDiv(n, columns);
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = constraintCount_;
        columns = CeilDiv(n, rows);
    }

    int perLine, usedX, usedY;
    if (startAxis_ == Axis::Horizontal) {
        perLine = columns;
        usedX = std::clamp(columns, 1, n);
        // perLine is at least 1 here, since both the constraint count and CellsThatFit are, so the
        // division is sound. Seven children in 3 fixed columns use 3 by 3 cells.
        usedY = std::clamp(rows, 1, CeilDiv(n, perLine));
    } else {
        perLine = rows;
        usedY = std::clamp(rows, 1, n);
        usedX = std::clamp(columns, 1, CeilDiv(n, perLine));
    }
    const Vector2 used{usedX * cellSize_.x + (usedX - 1) * spacing_.x,
                       usedY * cellSize_.y + (usedY - 1) * spacing_.y};
    // A block larger than the room makes the difference negative, so a centred one overhangs both
    // sides equally.
    const Vector2 start{pad.left + (room.x - used.x) * AlignmentOnAxis(0),
                        pad.top + (room.y - used.y) * AlignmentOnAxis(1)};
    // Relies on the order of Corner: odd values are the right-hand corners, and 2 and 3 the lower
    // ones.
    const int corner = static_cast<int>(startCorner_);
    const bool fromRight = corner % 2 == 1, fromBottom = corner / 2 == 1;

    for (int i = 0; i < n; ++i) {
        int cx, cy;
        if (startAxis_ == Axis::Horizontal) {
            cx = i % perLine;
            cy = i / perLine;
        } else {
            cx = i / perLine;
            cy = i % perLine;
        }
        // Mirrors within the used block: with 3 columns, column 0 becomes 2.
        if (fromRight) cx = usedX - 1 - cx;
        if (fromBottom) cy = usedY - 1 - cy;
        const int cell = axis == 0 ? cx : cy;
        SetChildAlongAxis(children[static_cast<std::size_t>(i)].rect, axis,
                          start[axis] + static_cast<float>(cell) * (cellSize_[axis] + spacing_[axis]), cellSize_[axis]);
    }
}

}  // namespace vantor
