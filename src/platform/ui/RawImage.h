#pragma once
// A texture drawn straight over the rect (the scope's lens picture from a RenderTexture),
// with uvRect choosing the part shown.
#include <memory>

#include "platform/ui/Graphic.h"

namespace vantor {

class RawImage final : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void texture(std::shared_ptr<Texture> value) { texture_ = std::move(value); }
    Rect uvRect() const { return uvRect_; }
    void uvRect(Rect value) { uvRect_ = value; }

    std::shared_ptr<Texture> mainTexture() const override { return texture_; }
    void PopulateMesh(UiMesh& mesh, const UiMeshContext& context) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace vantor
