#pragma once
// Fades a whole sub-tree with one number: every graphic under this object shows its own
// alpha times `alpha`. The graphics are recorded when the component is created, when
// Refresh() is called, and when the number of children of this object changes; a graphic
// keeps the alpha it had when first recorded, so recording again never compounds the fade.
// Graphics destroyed since are skipped. Thread: main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Graphic;

class GUI_Alpha final : public Component {
public:
    struct ItemAlphaInfo {
        Handle<Graphic> graphic;
        float startAlpha = 1;
    };

    float alpha() const { return _alpha; }
    // A new value applies at once.
    void alpha(float value);

    void Awake() override { Refresh(); }
    void LateUpdate() override;
    // Records the sub-tree's graphics (inactive ones too) and applies.
    void Refresh();
    const std::vector<ItemAlphaInfo>& alphaInfos() const { return alphaInfos_; }

private:
    void Apply();

    float _alpha = 1;
    std::vector<ItemAlphaInfo> alphaInfos_;
    std::size_t childCount_ = 0;
};

}  // namespace vantor
