#pragma once
// The shooter's first-person arms: jacket sleeves and gloved hands built from rigid
// segments (upper arm, forearm, hand with fingers), posed each frame by an Animator and a
// TestIK on the rig root so the hands hold the rifle's grips wherever the rifle goes.
//
// The rig hangs under the gun camera: the shoulders sit at fixed offsets below and either
// side of the view, the elbows bend out and down towards fixed hints, and each hand goes to
// its grip: the left palm under the fore-end, the right hand round the pistol grip. The
// whole tree draws on the gun layer. Sizes in metres; the camera looks down +z.
// Thread: main thread only.
#include "platform/core/Math.h"

namespace vantor {

class GameObject;
class Transform;

namespace ShooterArms {

inline constexpr float kUpperArmLength = 0.34f;
inline constexpr float kForearmLength = 0.32f;
// In the gun camera's space.
inline constexpr Vector3 kLeftShoulder{-0.21f, -0.3f, 0.28f};
inline constexpr Vector3 kRightShoulder{0.24f, -0.3f, 0.14f};
inline constexpr Vector3 kLeftElbowHint{-0.7f, -0.45f, 0.5f};
inline constexpr Vector3 kRightElbowHint{0.65f, -0.7f, 0.25f};

// Names of the bones and goals in the built tree (for tests and tools).
inline constexpr const char* kRootName = "ShooterArms";
inline constexpr const char* kLeftHandTargetName = "LeftHandIKTarget";
inline constexpr const char* kRightHandTargetName = "RightHandIKTarget";

// Builds the arms under `parent` (the gun camera's transform) and returns the rig root,
// which carries the Animator and the TestIK. A grip marks the middle of the part its hand
// holds (the fore-end's centre line, the pistol grip's) in a frame that follows the rifle's
// (+z down the barrel, +y up). Each grip gets a child that the wrist goes to, so that the
// palm, not the wrist, lands on the grip; a missing grip leaves that hand in its rest pose,
// reaching forward. Grips beyond the arms' reach (about 0.66 m from a shoulder) get a
// straight arm pointing at them. nullptr parent: the rig is a root in the active scene.
GameObject* Build(Transform* parent, Transform* leftGrip, Transform* rightGrip);

}  // namespace ShooterArms
}  // namespace vantor
