#pragma once
// Sample scenes for the arsenal's models, built from the arsenal data:
//
// "arsenalview": the rifles of the arsenal standing in a wooden rack, each with the scope of
// the same place in the data, slowly turning; the bullets on a display step in front. The
// models are shown as the data names them, so a new entry shows up here too.
//
// "arsenalhold": the shooter's view of each rifle with its scope, as the gun camera draws
// it at 45 degrees over a range: one second at the hip, one raised to the eye, one with a
// round of its bullet leaving the muzzle in slow motion, then the next rifle.
#include "platform/core/Math.h"

namespace vantor {

class Engine;
struct Scene;

namespace arsenalview {

inline constexpr Vector3 kCameraPosition{0, 0.96f, -2.45f};
inline constexpr Vector3 kCameraTarget{0, 0.84f, 0};
inline constexpr float kFieldOfView = 45;
inline constexpr float kRackSpacing = 0.3f;     // between the rifles, across
inline constexpr float kButtHeight = 0.28f;     // the butts rest on the rack's foot
inline constexpr float kTurnDegrees = 22;       // each rifle swings this far either way
inline constexpr float kTurnSeconds = 6;        // for one swing there and back
inline constexpr float kBulletScale = 2.6f;     // the display cartridges, larger than life
inline constexpr float kHoldSecondsPerPose = 1;

}  // namespace arsenalview

void BuildArsenalViewScene(Engine& engine, const Scene& scene);
void BuildArsenalHoldScene(Engine& engine, const Scene& scene);

}  // namespace vantor
