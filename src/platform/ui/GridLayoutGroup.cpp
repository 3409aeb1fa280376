#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace vantor {

namespace {
int CeilDiv(int a, int b) { return (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::ApplyLayout() {
    RectTransform* self = ownRect();
    if (!self) return;
    const auto children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const Vector2 size = self->size();
    const RectOffset pad = padding();
    const Vector2 room{size.x - pad.horizontal(), size.y - pad.vertical()};

    // How many cells fit along each axis, before knowing which one is constrained.
    auto fitting = [&](int axis) {
        const float step = cellSize_[axis] + spacing_[axis];
        if (step <= 0) return n;
        return std::max(1, static_cast<int>(std::floor((room[axis] + spacing_[axis] + 0.001f) / step)));
    };
    int columns = fitting(0), rows = fitting(1);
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
        usedY = std::clamp(rows, 1, CeilDiv(n, perLine));
    } else {
        perLine = rows;
        usedY = std::clamp(rows, 1, n);
        usedX = std::clamp(columns, 1, CeilDiv(n, perLine));
    }
    const Vector2 used{usedX * cellSize_.x + (usedX - 1) * spacing_.x,
                       usedY * cellSize_.y + (usedY - 1) * spacing_.y};
    const Vector2 start{pad.left + (room.x - used.x) * AlignmentOnAxis(0),
                        pad.top + (room.y - used.y) * AlignmentOnAxis(1)};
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
        if (fromRight) cx = usedX - 1 - cx;
        if (fromBottom) cy = usedY - 1 - cy;
        SetChildRect(children[static_cast<std::size_t>(i)], start.x + cx * (cellSize_.x + spacing_.x),
                     start.y + cy * (cellSize_.y + spacing_.y), cellSize_.x, cellSize_.y);
    }
}

}  // namespace vantor
