#pragma once
// How a scene looks around its objects: ambient light, distance fog and the sky gradient
// that Skybox cameras clear to. Plain data on any object of the scene; the renderer uses
// the first enabled one and these defaults when a scene has none.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vantor {

class RenderSettings final : public Component {
public:
    Color ambientLight{0.38f, 0.42f, 0.5f, 1};
    // Linear fog by distance from the camera, fully fogged at fogEndDistance.
    bool fog = false;
    Color fogColor{0.75f, 0.84f, 0.93f, 1};
    float fogStartDistance = 20;
    float fogEndDistance = 120;
    // The sky: skyTopColor straight up, skyBottomColor at and below the horizon.
    Color skyTopColor{0.23f, 0.47f, 0.85f, 1};
    Color skyBottomColor{0.78f, 0.87f, 0.95f, 1};
};

}  // namespace vantor
