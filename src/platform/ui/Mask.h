#pragma once
// Clips everything below it to the shape of the graphic on the same object: the graphic's
// texels with alpha of at least kAlphaThreshold (a round avatar frame gives round avatars).
// Drawn with the stencil buffer: the mask's graphic raises the stencil where it covers, the
// children draw where it is raised, and the mask lowers it again after them, so masks nest.
// showMaskGraphic false keeps the shape but hides the graphic itself. Pointer hits below the
// mask must also fall inside the mask graphic's rect (and any enclosing mask's).
// Without a graphic on its object, the mask does nothing.
#include "platform/core/Component.h"

namespace vantor {

class Graphic;

class Mask final : public Component {
public:
    static constexpr float kAlphaThreshold = 0.1f;

    bool showMaskGraphic() const { return showMaskGraphic_; }
    void showMaskGraphic(bool value) { showMaskGraphic_ = value; }
    // The graphic that gives the shape, or null.
    Graphic* graphic() const;
    // Enabled, active, and with a graphic.
    bool MaskEnabled() const;

private:
    bool showMaskGraphic_ = true;
};

}  // namespace vantor
