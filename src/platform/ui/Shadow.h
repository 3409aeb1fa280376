#pragma once
// A drop shadow: the graphic's geometry again, shifted by effectDistance (canvas units) and
// tinted effectColor, drawn underneath. With useGraphicAlpha the shadow fades with the graphic.
#include <initializer_list>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/IMeshModifier.h"

namespace vantor {

class Shadow : public Component, public IMeshModifier {
public:
    Color effectColor() const { return effectColor_; }
    void effectColor(Color value) { effectColor_ = value; }
    Vector2 effectDistance() const { return effectDistance_; }
    void effectDistance(Vector2 value) { effectDistance_ = value; }
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void useGraphicAlpha(bool value) { useGraphicAlpha_ = value; }

    void ModifyMesh(UiMesh& mesh) override;

protected:
    // Replaces `mesh` with a tinted copy per offset, underneath, then the graphic itself.
    void AppendWithOriginal(UiMesh& mesh, std::initializer_list<Vector2> offsets) const;

private:
    void AppendCopy(const UiMesh& source, Vector2 offset, UiMesh& out) const;

private:
    Color effectColor_{0, 0, 0, 0.5f};
    Vector2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

}  // namespace vantor
