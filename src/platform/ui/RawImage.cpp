/*
 * Emits one quad over the rect, with the corners of uvRect as its texture coordinates; without a
 * RectTransform it adds nothing.
 */
#include "platform/ui/RawImage.h"

#include "platform/ui/RectTransform.h"

namespace vantor {

void RawImage::PopulateMesh(UiMesh& mesh, const UiMeshContext&) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {uvRect_.x, uvRect_.y},
                 {uvRect_.x + uvRect_.width, uvRect_.y + uvRect_.height}, drawColor());
}

}  // namespace vantor
