/*
 * Builds a first-person view of a rifle and arms before a small target range, drawn in two passes.
 * The main camera draws the scenery without the gun layer, and a child camera then draws that
 * layer on top. The rifle is a set of simple meshes under one swaying root, and it is built before
 * the arms because they take its two grip transforms. Missing target data leaves the range empty
 * but does not stop the scene.
 */
#include "content/ArmsViewScene.h"

#include <cmath>
#include <memory>
#include <spdlog/spdlog.h>

#include "content/GameContent.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Light.h"
#include "platform/core/MeshFactory.h"
#include "platform/core/RenderSettings.h"
#include "platform/core/Renderers.h"
#include "shooting/ShooterArms.h"
#include "shooting/ShootingGun.h"
#include "targets/TargetCatalog.h"

namespace vantor {

namespace {

// A slow breathing sway around the rest pose, on the game clock.
class BreathingSway final : public Component {
public:
    // The pose that Update adds its offsets to. Whoever adds the component must set both fields,
    // or the object jumps to its parent's origin.
    Vector3 restPosition{0, 0, 0};
    Vector3 restEuler{0, 0, 0};

    void Update() override {
        const float t = engine().time().time();
        // Computed from the rest pose and not from the current one, so the offsets never pile up.
        // At t = 0 every sine is 0. The unequal rates, about 5.7 s a cycle sideways and 3.7 s up
        // and down, keep the motion from looking like a plain loop.
        transform()->localPosition(restPosition + Vector3(0.005f * std::sin(1.1f * t), 0.007f * std::sin(1.7f * t), 0));
        transform()->localEulerAngles(restEuler + Vector3(1.0f * std::sin(1.3f * t), 0.8f * std::sin(0.9f * t), 0));
    }
};

// A gloss of 0 leaves the property unset, so the material keeps its default value.
std::shared_ptr<Material> Lit(const char* name, Color color, float gloss = 0) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->color(color);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    return m;
}

// Position and angles are relative to the parent; the range passes a null parent, which makes them
// world values. Parts given the same material pointer share one material.
GameObject* Part(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 Vector3 position, Vector3 euler = {0, 0, 0}) {
    GameObject* go = Engine::current().world().CreateGameObject(name, parent);
    go->transform()->localPosition(position);
    go->transform()->localEulerAngles(euler);
    go->AddComponent<MeshFilter>()->mesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    return go;
}

// A cylinder lying along z.
std::shared_ptr<Mesh> Rod(float radius, float length, int segments = 20) { return MeshFactory::Cylinder(radius, length, segments); }
// A rod's length runs along its own y axis, and this quarter turn about x lays it along z.
constexpr Vector3 kAlongZ{90, 0, 0};

// A bolt-action rifle in blocks: receiver, barrel, fore-end, pistol grip, stock, scope.
// Returns the rifle's root; its grips are the children "LeftHandGrip" and "RightHandGrip".
Transform* BuildPlaceholderRifle(Transform* parent) {
    using namespace armsview;
    auto metal = Lit("armsview-metal", {0.12f, 0.13f, 0.14f, 1}, 0.65f);
    auto wood = Lit("armsview-walnut", {0.46f, 0.26f, 0.13f, 1}, 0.35f);
    auto rubber = Lit("armsview-rubber", {0.06f, 0.06f, 0.06f, 1}, 0.1f);
    auto glass = std::make_shared<Material>("armsview-glass", "Unlit/Color");
    glass->color({0.1f, 0.2f, 0.32f, 1});

    Transform* rifle = Engine::current().world().CreateGameObject("Rifle", parent)->transform();
    rifle->localPosition(kRiflePosition);
    rifle->localEulerAngles(kRifleEuler);
    // The sway sits on the root, so the parts and the grips move as one. It needs the rest pose
    // again because its Update overwrites the local pose set above.
    auto* sway = rifle->gameObject()->AddComponent<BreathingSway>();
    sway->restPosition = kRiflePosition;
    sway->restEuler = kRifleEuler;

    Part("Receiver", rifle, MeshFactory::Cube({0.05f, 0.07f, 0.32f}), metal, {0, 0, 0.02f});
    // Centred at z 0.52 with length 0.66, the barrel ends at 0.85, inside the muzzle brake, which
    // spans 0.83 to 0.89.
    Part("Barrel", rifle, Rod(0.011f, 0.66f), metal, {0, 0.012f, 0.52f}, kAlongZ);
    Part("MuzzleBrake", rifle, Rod(0.017f, 0.06f), metal, {0, 0.012f, 0.86f}, kAlongZ);
    Part("ForeEnd", rifle, MeshFactory::Cube({0.056f, 0.06f, 0.34f}), wood, {0, -0.012f, 0.33f});
    Part("Magazine", rifle, MeshFactory::Cube({0.03f, 0.08f, 0.07f}), metal, {0, -0.07f, 0.07f}, {-6, 0, 0});
    Part("TriggerGuard", rifle, MeshFactory::Cube({0.012f, 0.012f, 0.07f}), metal, {0, -0.06f, -0.02f});
    Part("PistolGrip", rifle, MeshFactory::Cube({0.034f, 0.11f, 0.045f}), wood, {0, -0.08f, -0.09f}, {22, 0, 0});
    Part("Stock", rifle, MeshFactory::Cube({0.044f, 0.09f, 0.3f}), wood, {0, -0.035f, -0.3f}, {-4, 0, 0});
    Part("ButtPad", rifle, MeshFactory::Cube({0.046f, 0.12f, 0.025f}), rubber, {0, -0.05f, -0.46f});
    // Turned about z to lie along x, from 0.02 to 0.07, where the knob is centred.
    Part("BoltHandle", rifle, Rod(0.005f, 0.05f, 8), metal, {0.045f, 0.005f, -0.05f}, {0, 0, 90});
    Part("BoltKnob", rifle, MeshFactory::Sphere(0.01f, 12, 8), metal, {0.07f, 0.005f, -0.05f});

    Part("ScopeTube", rifle, Rod(0.018f, 0.3f), metal, {0, 0.075f, 0.02f}, kAlongZ);
    Part("ScopeBell", rifle, Rod(0.027f, 0.08f), metal, {0, 0.075f, 0.2f}, kAlongZ);
    Part("ScopeEyepiece", rifle, Rod(0.023f, 0.06f), metal, {0, 0.075f, -0.15f}, kAlongZ);
    Part("ScopeTurret", rifle, Rod(0.011f, 0.03f), metal, {0, 0.1f, 0.02f});
    Part("ScopeWindage", rifle, Rod(0.01f, 0.026f), metal, {0.028f, 0.075f, 0.02f}, {0, 0, 90});
    // The rings reach from y 0.025 to 0.065, so they sink into both the receiver, whose top is at
    // 0.035, and the tube, whose underside is at 0.057.
    for (const float z : {-0.05f, 0.1f}) Part("ScopeRing", rifle, MeshFactory::Cube({0.026f, 0.04f, 0.02f}), metal, {0, 0.045f, z});
    // The eyepiece ends at z -0.18; the lens sits 0.001 behind it so the two faces do not flicker.
    Part("ScopeLens", rifle, MeshFactory::Disc(0.02f), glass, {0, 0.075f, -0.181f});

    // BuildArmsViewScene looks these two up by name, so a rename must be made in both places.
    for (const auto& [name, at] : {std::pair{"LeftHandGrip", kLeftGrip}, std::pair{"RightHandGrip", kRightGrip}}) {
        Transform* grip = Engine::current().world().CreateGameObject(name, rifle)->transform();
        grip->localPosition(at);
    }
    return rifle;
}

void BuildRange() {
    GameObject* settingsObject = GameObject::Create("RenderSettings");
    auto* settings = settingsObject->AddComponent<RenderSettings>();
    settings->skyTopColor = {0.2f, 0.42f, 0.8f, 1};
    settings->skyBottomColor = {0.86f, 0.86f, 0.8f, 1};
    settings->fog = true;
    // Matching the fog to the lower sky colour lets the far ground fade into the horizon.
    settings->fogColor = settings->skyBottomColor;
    settings->fogStartDistance = 20;
    settings->fogEndDistance = 160;
    settings->ambientLight = {0.4f, 0.43f, 0.52f, 1};

    // Late-afternoon sun from the left, behind the shooter's shoulder.
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->forward(glm::normalize(Vector3{0.55f, -0.5f, 0.65f}));
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.9f, 0.74f, 1};
    light->intensity = 1.05f;

    Part("Ground", nullptr, MeshFactory::Plane(200, 400, {1, 1}), Lit("armsview-grass", {0.36f, 0.55f, 0.22f, 1}), {0, 0, 150});
    // Raised by 0.01 so it does not share a plane with the ground and flicker.
    Part("Lane", nullptr, MeshFactory::Plane(4, 200, {1, 1}), Lit("armsview-lane", {0.78f, 0.66f, 0.46f, 1}), {0, 0.01f, 90});
    // Mostly buried: a radius of 60 centred at y -42 leaves a rounded top 18 high.
    Part("Hills", nullptr, MeshFactory::Sphere(60, 24, 12), Lit("armsview-hills", {0.3f, 0.45f, 0.28f, 1}), {-40, -42, 220});
    Part("FarHills", nullptr, MeshFactory::Sphere(80, 24, 12), Lit("armsview-far-hills", {0.38f, 0.5f, 0.4f, 1}), {70, -60, 260});

    const GameContent* content = GameContent::current();
    if (!content) {
        spdlog::error("armsview: no target data is loaded; the range stands empty");
        return;
    }
    struct Placed {
        const char* name;
        Vector3 at;
    };
    for (const Placed& p : {Placed{"RingTarget_Classic", {-1.2f, 1.3f, 22}}, Placed{"RingTarget_Small", {1.6f, 1.4f, 34}}}) {
        // A missing template is logged and skipped, and the other target is still placed.
        if (const Prefab* prefab = content->targets().Find(p.name)) {
            if (GameObject* go = Instantiate(*prefab)) go->transform()->position(p.at);
        } else {
            spdlog::error("armsview: the target data has no template '{}'", p.name);
        }
    }
}

}  // namespace

void BuildArmsViewScene(Engine&, const Scene&) {
    using namespace armsview;
    LayerMask::SetLayerName(kGunLayer, "Gun");
    BuildRange();

    GameObject* mainObject = GameObject::Create("MainCamera");
    mainObject->tag("MainCamera");
    mainObject->transform()->position(kCameraPosition);
    auto* mainCamera = mainObject->AddComponent<Camera>();
    mainCamera->fieldOfView(kFieldOfView);
    mainCamera->nearClipPlane(0.1f);
    mainCamera->farClipPlane(400);
    // Every layer but the gun's, the exact complement of the gun camera's mask, so no object is
    // drawn by both.
    mainCamera->cullingMask(kAllLayers & ~(1 << kGunLayer));

    // The gun camera draws only the gun layer, over the range, so the rifle and the arms
    // never cut into the scenery.
    GameObject* gunObject = Engine::current().world().CreateGameObject("GunCamera", mainObject->transform());
    auto* gunCamera = gunObject->AddComponent<Camera>();
    // The same angle as the main camera, and no offset from it, so both views share one eye point.
    gunCamera->fieldOfView(kFieldOfView);
    gunCamera->nearClipPlane(0.01f);
    gunCamera->farClipPlane(5);
    // The higher depth makes this camera draw after the main one. Clearing only the depth buffer
    // keeps the range's picture while letting the rifle cover scenery that is nearer.
    gunCamera->depth(1);
    gunCamera->clearFlags = CameraClearFlags::Depth;
    gunCamera->cullingMask(1 << kGunLayer);

    Transform* rifle = BuildPlaceholderRifle(gunObject->transform());
    // Done once the rifle is complete, because it reaches only children that already exist. A part
    // added later would need the layer set on its own, or the main camera would draw it.
    SetLayerRecursively(rifle->gameObject(), kGunLayer);
    ShooterArms::Build(gunObject->transform(), rifle->Find("LeftHandGrip"), rifle->Find("RightHandGrip"));
}

}  // namespace vantor
