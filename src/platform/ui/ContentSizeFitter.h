#pragma once
// Sizes its own rect to what the object's content needs, axis by axis:
//
//   Unconstrained  leaves the axis alone
//   MinSize        the content's minimum size
//   PreferredSize  the content's preferred size
//
// The content is the layout group on the same object, else its Text (LayoutUtility.h), with
// the object's LayoutElement overrides on top; with neither the rect keeps its size. The size
// is set with the current anchors, so a stretched axis gets the margin that yields it.
//
// Canvas::ForceUpdateCanvases fits every width, then lays every width out, then does the
// same for the heights. Fitters run children before parents, so a fitter measuring its
// children already sees their fitted sizes, and the groups (and a scroll view reading its
// content) see the fitted rect in the same pass; a wrapped text or a flexible grid is
// measured for its height at its final width. A parent group that controls a fitted axis
// wins.
#include "platform/core/Component.h"

namespace vantor {

class ContentSizeFitter final : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return fit_[0]; }
    void horizontalFit(FitMode value) { fit_[0] = value; }
    FitMode verticalFit() const { return fit_[1]; }
    void verticalFit(FitMode value) { fit_[1] = value; }

    // Layout pass: sets the rect's size along one axis (0 horizontal, 1 vertical) if fitted.
    void ApplyFit(int axis);

    void Awake() override;

private:
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace vantor
