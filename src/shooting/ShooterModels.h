#pragma once
// The look of the shooter's equipment, built as procedural meshes: rifles, red-dot scopes,
// bullets and their trail. The arsenal data names a model for each item; these builders give
// it its shape, materials and the marks the game needs (muzzle, scope mount, hand grips, the
// lens and its mask). Models are built along +z (the barrel points down-range), in metres.
// Thread: main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class GameObject;
class MeshRenderer;
class Transform;

namespace ShooterModels {

struct GunParts {
    Handle<Transform> firePosition;    // at the muzzle, facing +z
    Handle<Transform> redDotPosition;  // on top of the receiver, where the scope's origin goes
    Handle<Transform> hand;            // the hand model shown with the rifle
    Handle<Transform> leftHandGrip;    // fore-end and pistol grip: the arms' goals
    Handle<Transform> rightHandGrip;
    // Where the rifle rests at the hip, in the space of the shooter's "Gun" object (which
    // sits at the gun camera): low in the view, the muzzle turned in towards its centre.
    Vector3 restPosition{0, 0, 0};
    Vector3 restAngle{0, 0, 0};
};

struct ScopeParts {
    // A flat quad in its own x-z plane (normal +y), turned to face the shooter (-z), at the
    // scope's eyepiece; the scope maps the red-dot camera's picture onto it.
    Handle<MeshRenderer> lens;
    // In front of the lens; carries a Zarn_TweenRuntime that opens the picture when played
    // and shows it closed at timeline 0.
    Handle<MeshRenderer> lensMask;
};

// Model names the builders know, for the arsenal loader's checks.
const std::vector<std::string>& GunModelNames();
const std::vector<std::string>& ScopeModelNames();
const std::vector<std::string>& BulletModelNames();

// Build `model` under `root` (its children and renderers); an unknown name builds nothing
// and returns empty parts (the loader refuses such data first). Rifles and scopes put
// `root` and everything under it on the gun layer, which only the gun camera draws; a
// bullet and its trail stay on the default layer, because the main camera follows them
// down the range. Each build makes its own materials, so a scope may give its lens a
// picture without touching any other copy.
GunParts BuildGun(std::string_view model, GameObject* root);
ScopeParts BuildScope(std::string_view model, GameObject* root);
void BuildBullet(std::string_view model, GameObject* root);
// The bullet's trail: a fading streak that follows its parent.
Prefab BulletTrail();

}  // namespace ShooterModels
}  // namespace vantor
