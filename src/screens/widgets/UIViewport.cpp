/*
 * Turns two markers into a camera viewport: ScreenPoint gives their pixels, and LateUpdate divides
 * these by the screen size and applies the result, or disables the camera when no usable region
 * comes out.
 */
#include "screens/widgets/UIViewport.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

void UIViewport::Start() {
    mCam = GetComponent<Camera>();
    if (!sourceCamera) sourceCamera = Camera::main();
}

bool UIViewport::ScreenPoint(const Transform& marker, Vector2& out) const {
    // The interface lies flat on the window: its pixels are the screen's already.
    if (const auto* rect = marker.gameObject()->GetComponent<RectTransform>(); rect && rect->rootCanvas()) {
        out = Vector2(rect->localToWindowMatrix() * Vector4(0, 0, 0, 1));
        return true;
    }
    const Camera* source = sourceCamera.get();
    if (!source) return false;
    out = Vector2(source->WorldToScreenPoint(marker.position()));
    return true;
}

void UIViewport::LateUpdate() {
    Camera* cam = mCam.get();
    const Transform* tl = topLeft.get();
    const Transform* br = bottomRight.get();
    if (!cam || !tl || !br) return;
    Vector2 a, b;
    const Screen& screen = engine().screen();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // Screen y grows upwards, so the top-left marker needs the larger y. The negated comparisons
    // also reject NaN coordinates.
    if (!tl->gameObject()->activeInHierarchy() || !ScreenPoint(*tl, a) || !ScreenPoint(*br, b) || w <= 0 || h <= 0 ||
        !(b.x > a.x) || !(a.y > b.y)) {
        if (cam->enabled()) cam->enabled(false);
        return;
    }
    // On a 1000 x 2000 screen, a = (100, 1500) and b = (600, 500) give (0.1, 0.25, 0.5, 0.5).
    const Rect view{a.x / w, b.y / h, (b.x - a.x) / w, (a.y - b.y) / h};
    if (!(cam->rect() == view)) cam->rect(view);
    // Scaling with the view's height keeps a model's size in pixels the same however tall the
    // region is.
    const float size = fullSize * view.height;
    if (cam->orthographicSize() != size) cam->orthographicSize(size);
    if (!cam->enabled()) cam->enabled(true);
}

}  // namespace vantor
