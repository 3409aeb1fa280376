#pragma once
// "showcase": a small shooting range that puts every part of the renderer on screen: a lit
// sphere and box, the game's ring targets (vertex colours times the number atlas) and glass
// bottles built from the target data, a fogged ground under a sky gradient, a scope lens
// showing a second camera's picture, falling leaves, lane ropes, a wind pennant, and a UI
// title with a button that plays a click.
//
// Where things stand is written here once, so the screenshot tests can aim at them.
#include "platform/core/Math.h"

namespace vantor {

class Engine;
struct Scene;

namespace showcase {

inline constexpr Vector3 kCameraPosition{0, 1.7f, -5};
inline constexpr Vector3 kCameraEuler{6, 0, 0};
inline constexpr float kCameraFieldOfView = 60;

// The direction the sunlight travels (down, to the right and away from the camera).
inline constexpr Vector3 kSunTravel{0.7f, -0.55f, 0.45f};

inline constexpr Vector3 kSpherePosition{-0.95f, 1.05f, 1.2f};
inline constexpr float kSphereRadius = 0.55f;
inline constexpr Color kSphereColor{0.95f, 0.36f, 0.1f, 1};

// The range's targets and bottles, copies of the game's target templates. Each target's
// position is the centre of its rings; the bottles stand in a row on the crate's lid.
inline constexpr const char* kNearTargetTemplate = "RingTarget_Classic";
inline constexpr Vector3 kNearTargetPosition{-2.2f, 1.2f, 14};
inline constexpr const char* kMidTargetTemplate = "RingTarget_Small";
inline constexpr Vector3 kMidTargetPosition{2.0f, 1.35f, 24};
inline constexpr const char* kFarTargetTemplate = "RingTarget_Bullseye";
inline constexpr Vector3 kCratePosition{2.6f, 0.35f, 7};
inline constexpr Vector3 kCrateSize{1.4f, 0.7f, 0.7f};
inline constexpr float kBottleSpacing = 0.45f;

// The scope: a camera on the rifle looking down the range at the far target, drawing into
// a texture of the screen's size whose middle the round lens in front of the player shows,
// texel for pixel, over kScopeFieldOfView degrees. A cyan dot on the bullseye is on a layer
// only the scope camera draws.
inline constexpr Vector3 kFarTargetPosition{0, 1.5f, 40};
inline constexpr Vector3 kScopeCameraPosition{0, 1.5f, 0};
inline constexpr float kScopeFieldOfView = 5;
inline constexpr int kScopeDepthBits = 24;
inline constexpr int kScopeOnlyLayer = 31;
inline constexpr Vector3 kScopeDotPosition{0, 1.5f, 39.7f};
inline constexpr float kScopeDotRadius = 0.32f;
inline constexpr Color kScopeDotColor{0.05f, 1, 1, 1};
inline constexpr Vector3 kLensPosition{0.36f, 0.82f, -2.6f};
inline constexpr float kLensRadius = 0.3f;

// The interface, in units of the 1080 x 1920 reference canvas: a title panel hanging from
// the top edge and a button standing on the bottom edge, both centred.
inline constexpr const char* kTitleText = "<color=orange>Vantor</color> 3D";
inline constexpr Vector2 kTitleSize{1000, 170};
inline constexpr float kTitleTopMargin = 40;
inline constexpr Vector2 kButtonSize{520, 150};
inline constexpr float kButtonBottomMargin = 70;
inline constexpr const char* kClickSound = "click";

}  // namespace showcase

void BuildShowcaseScene(Engine& engine, const Scene& scene);

}  // namespace vantor
