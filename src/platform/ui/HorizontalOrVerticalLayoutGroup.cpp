#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace vantor {

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    RectTransform* self = ownRect();
    if (!self) return;
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const Vector2 size = self->size();
    const RectOffset pad = padding();
    const float padStart[2] = {pad.left, pad.top};
    const float room[2] = {size.x - pad.horizontal(), size.y - pad.vertical()};

    const std::size_t n = children.size();
    std::vector<float> mainSize(n), flex(n), crossSize(n), crossPos(n);
    float total = spacing_ * static_cast<float>(n - 1), totalFlex = 0;
    for (std::size_t i = 0; i < n; ++i) {
        RectTransform* c = children[i];
        mainSize[i] = control_[main] ? PreferredSize(c, main) : c->size()[main];
        flex[i] = FlexibleSize(c, main);
        if (expand_[main]) flex[i] = std::max(flex[i], 1.0f);
        total += mainSize[i];
        totalFlex += flex[i];

        float s = c->size()[cross];
        if (control_[cross]) {
            const bool fill = expand_[cross] || FlexibleSize(c, cross) > 0;
            s = fill ? room[cross] : std::min(PreferredSize(c, cross), room[cross]);
        }
        crossSize[i] = s;
        crossPos[i] = padStart[cross] + (room[cross] - s) * AlignmentOnAxis(cross);
    }

    const float spare = room[main] - total;
    const bool share = spare > 0 && totalFlex > 0;
    float pos = padStart[main] + (share ? 0 : spare * AlignmentOnAxis(main));
    for (std::size_t i = 0; i < n; ++i) {
        const float slot = mainSize[i] + (share ? spare * flex[i] / totalFlex : 0);
        const float childSize = control_[main] ? slot : mainSize[i];
        const float at = pos + (slot - childSize) * AlignmentOnAxis(main);
        if (vertical_)
            SetChildRect(children[i], crossPos[i], at, crossSize[i], childSize);
        else
            SetChildRect(children[i], at, crossPos[i], childSize, crossSize[i]);
        pos += slot + spacing_;
    }
}

}  // namespace vantor
