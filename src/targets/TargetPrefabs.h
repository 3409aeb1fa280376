#pragma once
// Builds scene objects from checked target templates (TargetTemplate.h): what the target
// catalog's templates call when they are instantiated. Each builder makes a fresh tree under
// `parent` (nullptr: a root in the active scene) in the current engine and returns its root.
//
// A round target: the root carries the ShootingTarget and a collider over its board, with
// the ring mesh on the "RoundTargetRenderer" child, a white board behind the rings and,
// when the template asks for one, a wooden stand. A bottle: the root carries the
// ShootingTarget, its glass mesh and a collider of that mesh. Missing art (the ring atlas,
// a texture, a sound) is logged and left out; the object is still built.
// Thread: main thread only.
#include <vector>

#include "platform/core/AssetLibrary.h"
#include "targets/TargetTemplate.h"

namespace vantor {

class GameObject;
class Transform;

namespace TargetPrefabs {

// The ring faces stand this far in front of the board's face.
inline constexpr float kBoardGap = 0.01f;
inline constexpr float kBoardThickness = 0.04f;
// The resource the ring faces and values are drawn from.
inline constexpr const char* kRingAtlas = "Textures/RingTargetAtlas";

GameObject* BuildRingTarget(const TargetTemplate& data, const Prefab& bulletHole, const Prefab& hitEffect, Transform* parent);
GameObject* BuildBottle(const TargetTemplate& data, const Prefab& bulletHole, const Prefab& hitEffect, Transform* parent);
GameObject* BuildBulletHole(const BulletHoleTemplate& data, Transform* parent);
// The burst is asked for at once, so it starts on the first frame the copy is live.
GameObject* BuildHitEffect(const HitEffectTemplate& data, Transform* parent);

// The outline of a bottle of height 1, as (radius, height) points from the base up.
const std::vector<Vector2>& BottleProfile(BottleShape shape);

}  // namespace TargetPrefabs
}  // namespace vantor
