#pragma once
// The shooter template a match scene hands its game controller: the controller object with
// its "Gun" child, the main camera (field-of-view tween and shake), the gun camera that draws
// only the rifle layer over the range, the red-dot camera that feeds the scope, and the
// breathing loop. The rifle, scope and bullet come from the arsenal when the shooter starts.
// Thread: main thread only.
#include "platform/core/AssetLibrary.h"
#include "platform/core/Math.h"

namespace vantor {

namespace ShooterPrefab {

// The rifle at the hip, relative to the "Gun" child: low right, tilted in.
inline constexpr Vector3 kRifleRestPosition{0.16f, -0.2f, 0.32f};
inline constexpr Vector3 kRifleRestAngle{4, -6, 0};
// The red-dot camera settles from this angle onto the line of sight as the scope comes up.
inline constexpr Vector3 kRedDotRestAngle{2, -3, 0};
// The gun camera narrows a little as the rifle comes up, so the scope fills the view.
inline constexpr float kGunCameraAimField = 38;

Prefab Make();

}  // namespace ShooterPrefab
}  // namespace vantor
