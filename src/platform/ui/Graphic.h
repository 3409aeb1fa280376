#pragma once
// Base of every drawn user-interface element (images, texts): a tint colour, an optional
// material, and whether it takes pointer hits.
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace vantor {

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void material(std::shared_ptr<Material> value) { material_ = std::move(value); }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool value) { raycastTarget_ = value; }

private:
    Color color_;
    std::shared_ptr<Material> material_;
    bool raycastTarget_ = true;
};

}  // namespace vantor
