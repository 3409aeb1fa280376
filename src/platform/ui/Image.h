#pragma once
// A sprite (or a plain tinted rect when it has none) drawn over the rect.
//
//   Simple  the sprite stretched over the rect (or fitted, with preserveAspect)
//   Sliced  nine-slice: the sprite's borders (sprite pixels = canvas units, times
//           pixelsPerUnitMultiplier) keep their size, the edges and centre stretch; borders
//           wider than the rect shrink in proportion
//   Filled  part of the sprite, fillAmount 0..1: Horizontal (origin Left/Right), Vertical
//           (Bottom/Top) or Radial360 (origin Bottom/Right/Top/Left, clockwise or not),
//           measured as an angle on the normalised rect so 0.125 reaches a corner
#include <memory>

#include "platform/core/Assets.h"
#include "platform/ui/Graphic.h"

namespace vantor {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values for each method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<Sprite> value) { sprite_ = std::move(value); }
    // Shown instead of sprite() while set (a button's sprite swap), leaving sprite() as it was.
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_; }
    void overrideSprite(std::shared_ptr<Sprite> value) { overrideSprite_ = std::move(value); }
    Type type() const { return type_; }
    void type(Type value) { type_ = value; }
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod value) { fillMethod_ = value; }
    int fillOrigin() const { return fillOrigin_; }
    void fillOrigin(int value) { fillOrigin_ = value; }
    bool fillClockwise() const { return fillClockwise_; }
    void fillClockwise(bool value) { fillClockwise_ = value; }
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float value) { fillAmount_ = value < 0 ? 0 : (value > 1 ? 1 : value); }
    bool fillCenter() const { return fillCenter_; }
    void fillCenter(bool value) { fillCenter_ = value; }
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool value) { preserveAspect_ = value; }
    float pixelsPerUnitMultiplier() const { return pixelsPerUnit_; }
    void pixelsPerUnitMultiplier(float value) { pixelsPerUnit_ = value; }

    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    std::shared_ptr<Texture> mainTexture() const override;
    void PopulateMesh(UiMesh& mesh, const UiMeshContext& context) override;

private:
    Rect DrawingRect() const;
    void AddSliced(UiMesh& mesh, const Rect& r, Color c) const;
    void AddFilled(UiMesh& mesh, const Rect& r, Color c) const;
    void AddRadial(UiMesh& mesh, const Rect& r, Vector2 uvMin, Vector2 uvMax, Color c) const;
    // The sprite's rect in normalised texture coordinates.
    void OuterUv(Vector2& uvMin, Vector2& uvMax) const;

    const std::shared_ptr<Sprite>& shown() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float pixelsPerUnit_ = 1;
};

}  // namespace vantor
