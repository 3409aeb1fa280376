#pragma once
// Fits the camera on its object to a region of the screen marked by two objects, so a 3D
// model can be drawn into a panel of the interface (the arsenal's model viewer).
//
// After every frame, with both markers set: while the top-left marker is not active in the
// hierarchy the camera is disabled; otherwise the markers' screen points (an interface
// marker: the window pixel of its pivot; any other object: projected through sourceCamera)
// give the camera's normalised viewport (tl.x / W, br.y / H, (br.x - tl.x) / W,
// (tl.y - br.y) / H) on the W x H screen and its orthographic size fullSize x the viewport's
// height, each set only when it changed, and the camera is enabled. A region of no size, or
// a marker that cannot be placed, leaves the camera disabled.
// Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class Camera;
class Transform;

class UIViewport : public Component {
public:
    Handle<Camera> sourceCamera;  // the main camera unless set
    Handle<Transform> topLeft, bottomRight;
    float fullSize = 1;
    Handle<Camera> mCam;

    void Start() override;
    void LateUpdate() override;

private:
    bool ScreenPoint(const Transform& marker, Vector2& out) const;
};

}  // namespace vantor
