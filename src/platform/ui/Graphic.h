#pragma once
// Base of every drawn user-interface element (images, texts): a tint colour, an optional
// material, and whether it takes pointer hits. A graphic lives on an object with a
// RectTransform (added on Awake when missing) under a Canvas, and draws in hierarchy order.
#include <cstdint>
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/ui/UiMesh.h"

namespace vantor {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    // The buttons' materials by resource path (Resources::Load<Material>): the usual look,
    // and the grey one of a button that cannot be used yet. A material whose shader is
    // kGreyShader draws as luminance.
    static constexpr const char* kDefaultMaterialName = "Zarn_ButtonDefulMaterial";
    static constexpr const char* kGreyMaterialName = "Zarn_ButtonGrayMaterial";
    static constexpr const char* kGreyShader = "UI/Grey";

    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void material(std::shared_ptr<Material> value) { material_ = std::move(value); }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool value) { raycastTarget_ = value; }
    bool grey() const { return grey_; }
    void grey(bool value) { grey_ = value; }
    // The grey flag, or a material with the grey shader assigned.
    bool drawsGrey() const;

    // Multiplied over color() by button transitions, so a transition never overwrites the
    // colour the game (or a colour tween) set.
    Color transitionTint() const { return transitionTint_; }
    void transitionTint(Color value) { transitionTint_ = value; }
    // color() times transitionTint(), channel by channel.
    Color drawColor() const { return Multiply(color_, transitionTint_); }

    RectTransform* rectTransform() const;
    // The root canvas this graphic draws on, or null outside any canvas.
    Canvas* canvas() const;

    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    // A one-channel glyph atlas whose value is coverage.
    virtual bool alphaOnlyTexture() const { return false; }
    // Appends this graphic's geometry in its own rect space, with final vertex colours.
    // The base draws a plain quad over the rect.
    virtual void PopulateMesh(UiMesh& mesh, const UiMeshContext& context);
    // True when the window point (pixels, origin bottom-left) falls inside the rect.
    virtual bool Raycast(Vector2 windowPoint) const;

    void Awake() override;

    static Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

private:
    Color color_;
    std::shared_ptr<Material> material_;
    Color transitionTint_;
    bool raycastTarget_ = true;
    bool grey_ = false;
    // Drawing and hit tests ask for it several times per graphic per frame.
    mutable RectTransform* rect_ = nullptr;
    mutable std::uint64_t rectVersion_ = ~std::uint64_t{0};
};

}  // namespace vantor
