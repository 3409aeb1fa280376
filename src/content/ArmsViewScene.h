#pragma once
// "armsview": the shooter's first-person arms holding a placeholder rifle in front of the
// gun camera, over a sunny range, as the match shows them while the player waits to aim.
// The rifle sways as if breathing, so the hands can be seen following their grips.
//
// Where things stand is written here once, so a screenshot check can aim at them.
#include "platform/core/Math.h"

namespace vantor {

class Engine;
struct Scene;

namespace armsview {

inline constexpr Vector3 kCameraPosition{0, 1.6f, 0};
inline constexpr float kFieldOfView = 45;
// The rifle's rest pose in the gun camera's space.
inline constexpr Vector3 kRiflePosition{0.11f, -0.25f, 0.7f};
inline constexpr Vector3 kRifleEuler{-3, -12, -6};
// The grips, in the rifle's space: the fore-end's and the pistol grip's centre lines.
inline constexpr Vector3 kLeftGrip{0, -0.012f, 0.24f};
inline constexpr Vector3 kRightGrip{0, -0.08f, -0.085f};

}  // namespace armsview

void BuildArmsViewScene(Engine& engine, const Scene& scene);

}  // namespace vantor
