/*
 * Gives UI elements their rect lookup, default quad and hit test. Drawing and hit testing both go
 * through rectTransform(), which caches its result against the world's structure version, and both
 * do nothing useful without a rect.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

bool Graphic::drawsGrey() const { return grey_ || (material_ && material_->shader() == kGreyShader); }

RectTransform* Graphic::rectTransform() const {
    const std::uint64_t version = gameObject()->world().structureVersion();
    if (version != rectVersion_) {
        // A null result is cached too, until the version changes. The initial all-ones version
        // makes the first call do the lookup.
        rect_ = GetComponent<RectTransform>();
        rectVersion_ = version;
    }
    return rect_;
}

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->rootCanvas() : nullptr;
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::PopulateMesh(UiMesh& mesh, const UiMeshContext&) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1}, drawColor());
}

bool Graphic::Raycast(Vector2 windowPoint) const {
    const RectTransform* rt = rectTransform();
    Vector2 local;
    // The point is converted to local space first, so it is compared in the same space as the
    // rect.
    if (!rt || !rt->WindowPointToLocal(windowPoint, local)) return false;
    const Rect r = rt->rect();
    // Inclusive edges: a tap exactly on a button's border still presses it.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace vantor
