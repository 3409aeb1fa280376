/*
 * Builds two scenes from the loaded arsenal data: a rack where rifles and cartridges swing on
 * pivots, and a first-person view that steps through the rifles pose by pose. Both builders set up
 * sky, camera and props with the helpers here, and both get their rifles from RifleWithScope. In
 * the rack scene the only component from here that runs each frame is Swing. In the hold scene
 * HoldCycle rebuilds the rifle in Update when the pose changes and passes its lens and mask to
 * HoldScope, which fits the zoomed picture to the lens in LateUpdate, once the rifle is in place.
 */
#include "content/ArsenalViewScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <spdlog/spdlog.h>

#include "content/GameContent.h"
#include "screens/widgets/UiKit.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Light.h"
#include "platform/core/MeshFactory.h"
#include "platform/core/RenderSettings.h"
#include "platform/core/Renderers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shooting/ShooterMeshes.h"
#include "shooting/ShooterModels.h"
#include "shooting/ShootingGun.h"

namespace vantor {

using namespace ui;

namespace {

using namespace arsenalview;

constexpr float kTau = 6.28318530718f;

// Swings its object about the world's vertical, so each face of a model catches the light.
class Swing final : public Component {
public:
    float phase = 0;
    void Update() override {
        // This overwrites the whole local rotation, so a model with an orientation of its own must
        // hang below as a child. With phase 0, t = 1.5 s is a quarter of the 6 s period and gives
        // +22 degrees; t = 4.5 s gives -22.
        const float t = engine().time().time();
        transform()->localEulerAngles({0, kTurnDegrees * std::sin(kTau * t / kTurnSeconds + phase), 0});
    }
};

// The position is local to `parent`. Mesh and material are shared pointers, so several pieces may
// use one material, and a change to it then shows on all of them.
GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position,
                  Transform* parent = nullptr) {
    GameObject* go = Engine::current().world().CreateGameObject(name, parent);
    go->transform()->localPosition(position);
    go->AddComponent<MeshFilter>()->mesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    return go;
}

// The fog takes the sky's bottom colour, so far ground fades into the horizon instead of ending in
// an edge. `sunTravel` is the way the light travels, not where the sun stands; any length will do
// except zero, which cannot be normalized.
void Sky(Color top, Color bottom, Color ambient, Vector3 sunTravel, float sunIntensity) {
    auto* settings = GameObject::Create("RenderSettings")->AddComponent<RenderSettings>();
    settings->skyTopColor = top;
    settings->skyBottomColor = bottom;
    settings->ambientLight = ambient;
    settings->fog = true;
    settings->fogColor = bottom;
    settings->fogStartDistance = 20;
    settings->fogEndDistance = 140;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->forward(glm::normalize(sunTravel));
    sun->AddComponent<Light>()->intensity = sunIntensity;
}

// A rifle of the data with the scope of the same place (or the first one), built as the
// shooter holds it: the scope under the rifle's mount.
ShooterModels::GunParts RifleWithScope(const ArsenalCatalog& arsenal, std::size_t index, GameObject* root,
                                       ShooterModels::ScopeParts* scopeOut = nullptr) {
    const ShooterModels::GunParts parts = ShooterModels::BuildGun(arsenal.guns()[index].model, root);
    const auto& scopes = arsenal.redDots();
    // Without scopes in the data, or without a mount on the rifle, no scope is built and
    // `scopeOut` keeps what the caller put there. HoldCycle therefore checks the lens before using
    // it.
    if (!scopes.empty() && parts.redDotPosition) {
        GameObject* scope = Engine::current().world().CreateGameObject("Scope", parts.redDotPosition.get());
        // Past the end of the scope list the last scope is used again: with 3 scopes, rifle index
        // 4 takes scope index 2. The empty check above keeps size() - 1 from wrapping around.
        const ShooterModels::ScopeParts s = ShooterModels::BuildScope(scopes[std::min(index, scopes.size() - 1)].model, scope);
        if (scopeOut) *scopeOut = s;
    }
    return parts;
}

// The texture repeated `times` over the mesh, so a big board keeps a fine grain.
std::shared_ptr<Mesh> Tiled(std::shared_ptr<Mesh> mesh, Vector2 times) {
    // The UVs are scaled in the mesh that was passed in, not in a copy. Tiling the same mesh twice
    // by 2 would repeat the texture 4 times, so give it a freshly built one.
    for (Vector2& uv : mesh->uv) uv *= times;
    return mesh;
}

void BuildRack() {
    using namespace ShooterMeshes;
    auto wall = Paint("Rack_Wall", {0.78f, 0.72f, 0.62f, 1}, 0, StippleTexture());
    auto board = Paint("Rack_Board", {0.44f, 0.27f, 0.14f, 1}, 0.3f, WoodTexture());
    auto rail = Paint("Rack_Rail", {0.56f, 0.36f, 0.19f, 1}, 0.35f, WoodTexture());
    auto felt = Paint("Rack_Felt", {0.16f, 0.3f, 0.22f, 1}, 0, StippleTexture());
    auto floor = Paint("Rack_Floor", {0.5f, 0.34f, 0.2f, 1}, 0.2f, WoodTexture());
    auto brass = Paint("Rack_Brass", {0.85f, 0.65f, 0.3f, 1}, 0.8f);

    GameObject* wallObject = Solid("Wall", MeshFactory::Quad(6, 4), wall, {0, 1.6f, 0.32f});
    wallObject->transform()->localEulerAngles({0, 0, 0});
    Solid("Floor", MeshFactory::Plane(6, 4, {3, 2}), floor, {0, 0, -1.2f});
    Solid("Board", Tiled(RoundedBox({1.12f, 1.9f, 0.04f}, 0.012f), {5, 3}), board, {0, 0.95f, 0.26f});
    Solid("TopRail", Tiled(RoundedBox({1.06f, 0.05f, 0.1f}, 0.01f), {1, 4}), rail, {0, 1.28f, 0.19f});
    // The centre sits half the rail's 0.06 height below kButtHeight, so the top face comes out at
    // 0.25 + 0.03 = 0.28, where the rifles are stood. A change of the rail's height must change
    // the 0.03 too.
    Solid("FootRail", Tiled(RoundedBox({1.06f, 0.06f, 0.26f}, 0.012f), {1, 4}), rail, {0, kButtHeight - 0.03f, 0.06f});
    // The felt is 0.006 thick and centred just above the rail's top, so about 0.0035 of it shows.
    // The butts are placed at kButtHeight itself and so sink slightly into it, which hides any
    // gap.
    Solid("FootFelt", RoundedBox({1.0f, 0.006f, 0.22f}, 0.002f), felt, {0, kButtHeight + 0.0005f, 0.06f});
    // One brass screw for each corner of the board. The board's front face is at z = 0.26 - 0.02 =
    // 0.24, so the spheres, centred at 0.235, are a little more than half buried and look like
    // round heads.
    for (const float x : {-0.5f, 0.5f})
        for (const float y : {0.2f, 1.8f}) Solid("Screw", MeshFactory::Sphere(0.012f, 12, 8), brass, {x, y, 0.235f});
    // The display step for the cartridges, in front of the rack.
    Solid("Step", Tiled(RoundedBox({0.7f, 0.08f, 0.24f}, 0.015f), {1, 3}), rail, {0, 0.04f, -0.5f});
    // The step's top is at 0.08 and this felt reaches 0.0845. The cartridge pivots stand at 0.082,
    // between the two, so their bases press into the felt.
    Solid("StepFelt", RoundedBox({0.64f, 0.006f, 0.2f}, 0.002f), felt, {0, 0.0815f, -0.5f});
}

void BuildTitle() {
    Transform* canvas = CreateCanvas("Canvas");
    RectTransform* box = UiBox("Title", canvas, {0.5f, 1}, {900, 140}, {0, -60});
    OutlinedLabel("TitleText", box->transform(), "ARSENAL", 96);
}

}  // namespace

void BuildArsenalViewScene(Engine&, const Scene&) {
    Sky({0.3f, 0.45f, 0.7f, 1}, {0.8f, 0.78f, 0.72f, 1}, {0.42f, 0.42f, 0.46f, 1}, {0.55f, -0.5f, 0.68f}, 1.1f);
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->tag("MainCamera");
    cameraObject->transform()->position(kCameraPosition);
    cameraObject->transform()->LookAt(kCameraTarget);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView(kFieldOfView);
    camera->nearClipPlane(0.05f);
    camera->farClipPlane(30);
    BuildRack();
    BuildTitle();

    const GameContent* content = GameContent::current();
    // The rack, camera and title are already built here, so without data the scene still opens,
    // with an empty rack and an error in the log.
    if (!content) {
        spdlog::error("arsenalview: no arsenal data is loaded");
        return;
    }
    const ArsenalCatalog& arsenal = content->arsenal();
    const std::size_t guns = arsenal.guns().size();
    for (std::size_t i = 0; i < guns; ++i) {
        // Centres the row on x = 0: four rifles stand at -0.45, -0.15, 0.15 and 0.45. With no
        // rifles the loop body never runs, so the unsigned guns - 1 is not evaluated at zero.
        const float x = (static_cast<float>(i) - static_cast<float>(guns - 1) / 2) * kRackSpacing;
        GameObject* pivot = GameObject::Create("Stand_" + arsenal.guns()[i].name);
        pivot->transform()->position({x, 0, 0});
        // Each rifle starts 2.1 radians further into the swing than the one before, so neighbours
        // do not turn in step.
        pivot->AddComponent<Swing>()->phase = static_cast<float>(i) * 2.1f;
        GameObject* rifle = Engine::current().world().CreateGameObject(arsenal.guns()[i].name, pivot->transform());
        // Muzzle up, the right side (bolt, port) towards the camera, the scope to the left.
        rifle->transform()->localRotation(LookRotation(axes::up, -axes::right));
        const ShooterModels::GunParts parts = RifleWithScope(arsenal, i, rifle);
        // The butt pad's back face is the model's lowest z: stand it on the felt.
        float butt = 0;
        // The search starts from 0, so a model that lies wholly above its origin is not lowered.
        // Vertices are read in each mesh's own space, without the offset of the child that carries
        // it.
        for (MeshFilter* filter : rifle->GetComponentsInChildren<MeshFilter>())
            for (const Vector3& v : filter->mesh()->vertices) butt = std::min(butt, v.z);
        // The model's z points up in the world after the rotation above, so lifting by -butt puts
        // the lowest vertex on the rail: butt = -0.35 gives a height of 0.63, and 0.63 - 0.35 =
        // 0.28.
        rifle->transform()->localPosition({0, kButtHeight - butt, 0});
        (void)parts;
    }

    const std::size_t bullets = arsenal.bullets().size();
    for (std::size_t i = 0; i < bullets; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(bullets - 1) / 2) * 0.16f;
        GameObject* pivot = GameObject::Create("Display_" + arsenal.bullets()[i].name);
        pivot->transform()->position({x, 0.082f, -0.5f});
        pivot->AddComponent<Swing>()->phase = static_cast<float>(i) * 1.3f + 0.5f;
        GameObject* round = Engine::current().world().CreateGameObject(arsenal.bullets()[i].name, pivot->transform());
        // Stands the cartridge on its base with its nose up. Its model y then points away from the
        // camera, which looks along +z.
        round->transform()->localRotation(LookRotation(axes::up, axes::forward));
        round->transform()->localScale(Vector3{kBulletScale});
        ShooterModels::BuildBullet(arsenal.bullets()[i].model, round);
        float base = 0;
        for (MeshFilter* filter : round->GetComponentsInChildren<MeshFilter>())
            for (const Vector3& v : filter->mesh()->vertices) base = std::min(base, v.z);
        // `base` was measured on unscaled vertices, while this position is in the pivot's space,
        // outside the round's own scale. Hence the factor: a base at -0.01 needs a lift of 0.026
        // at scale 2.6.
        round->transform()->localPosition({0, -base * kBulletScale, 0});
    }
}

namespace {

// The scope picture for the hold view: a zoomed camera draws the range into a texture of
// the screen's size, and the lens shows the part of it that lies behind it on screen.
class HoldScope final : public Component {
public:
    Handle<Camera> zoomCamera;
    // The camera that draws the lens on screen. It must share its place and direction with
    // zoomCamera, or the picture in the lens would not line up with the range around it.
    Handle<Camera> viewer;
    Handle<MeshRenderer> lens;
    Handle<MeshRenderer> mask;
    float lensRadius = 0.02f;
    bool open = false;

    void LateUpdate() override {
        // The lens is empty until HoldCycle has shown its first rifle, and stays empty for a rifle
        // without a scope; the frame is then skipped.
        if (!zoomCamera || !viewer || !lens || !lens->sharedMaterial()) return;
        if (mask && mask->sharedMaterial()) {
            Color c = mask->sharedMaterial()->color();
            // The mask covers the lens: alpha 0 lets the zoomed picture show while the rifle is
            // raised, alpha 1 hides it in the other poses.
            c.a = open ? 0 : 1;
            mask->sharedMaterial()->color(c);
        }
        // Made once, on the first frame that has a lens, and then shared by every rifle's lens.
        // The size is the screen's at that moment, held to at least 1 by 1 for a window without
        // area.
        if (!picture_) {
            const Screen& screen = engine().screen();
            picture_ = std::make_shared<RenderTexture>("hold-scope", std::max(1, screen.width), std::max(1, screen.height), 24);
            zoomCamera->targetTexture(picture_);
        }
        auto* filter = lens->GetComponent<MeshFilter>();
        if (!filter) return;
        if (shownLens_.identity() != lens.identity()) {
            // Another rifle: its own lens, with the picture and its UVs as built.
            shownLens_ = lens;
            lens->sharedMaterial()->mainTexture(picture_);
            // Every later fit starts from these UVs as built. Fitting the already fitted ones
            // would add up scale and offset frame after frame.
            uvs_ = filter->mesh()->uv;
        }
        const Transform& t = *lens->transform();
        const Vector3 centre = viewer->WorldToViewportPoint(t.position());
        // Measures the lens's width on screen as a share of the viewport: it projects a point one
        // radius from the centre and doubles the distance. A centre at 0.5 with its edge at 0.6
        // gives 0.2.
        auto across = [&](Vector3 axis) {
            return 2 * glm::length(Vector2(viewer->WorldToViewportPoint(t.position() + lensRadius * axis) - centre));
        };
        // The lens's x runs right and its z up on screen.
        const float sx = std::clamp(across(t.right()), 0.01f, 1.0f), sy = std::clamp(across(t.forward()), 0.01f, 1.0f);
        // Lower left corner of the patch of screen behind the lens. With centre 0.5 and width 0.2
        // it is 0.4, so UVs from 0 to 1 become 0.4 to 0.6. The clamp above keeps the patch from
        // shrinking to nothing or outgrowing the picture.
        const float ox = centre.x - sx / 2, oy = centre.y - sy / 2;
        std::vector<Vector2> fitted;
        for (const Vector2 uv : uvs_) fitted.push_back({ox + sx * uv.x, oy + sy * uv.y});
        filter->mesh()->uv = std::move(fitted);
        // The UVs were replaced inside an existing mesh, so its version goes up with them to mark
        // the change.
        ++filter->mesh()->version;
    }

private:
    std::shared_ptr<RenderTexture> picture_;
    Handle<MeshRenderer> shownLens_;
    std::vector<Vector2> uvs_;
};

// Flies its object straight ahead at the bullet's speed on the game clock.
class Fly final : public Component {
public:
    void Update() override {
        // deltaTime follows the time scale, so HoldCycle's 0.08 slows the round from 70 to 5.6
        // units per real second.
        transform()->position(transform()->position() + transform()->forward() * (kBulletSpeed * engine().time().deltaTime()));
    }
    static constexpr float kBulletSpeed = 70;
};

// Shows each rifle of the data in turn: at the hip, raised to the eye, and at the hip again
// with a round of its bullet flying off the muzzle in slow motion, trailing its streak.
class HoldCycle final : public Component {
public:
    Handle<Transform> gunRoot;
    Handle<Camera> gunCamera;
    Handle<HoldScope> scope;

    // The order is the playing order, since Update casts state % kPoses to this type. A new pose
    // needs kPoses raised with it.
    enum class Pose { Hip, Raised, Shot };
    static constexpr int kPoses = 3;
    static constexpr float kShotTimeScale = 0.08f;

    void Update() override {
        const ArsenalCatalog* arsenal = GameContent::current() ? &GameContent::current()->arsenal() : nullptr;
        if (!arsenal || arsenal->guns().empty() || !gunRoot || !gunCamera) return;
        // Real time: the shot's slow motion must not slow the cycle down.
        const int state = static_cast<int>(engine().time().unscaledTime() / kHoldSecondsPerPose);
        const int count = static_cast<int>(arsenal->guns().size());
        // The rifle changes after a full set of poses. With two rifles and one second per pose,
        // second 7 gives 7 / 3 = 2, so rifle 0 again, and 7 % 3 = 1, so Raised.
        const int shown = (state / kPoses) % count;
        const auto pose = static_cast<Pose>(state % kPoses);
        // Everything below runs only on a change of pose or rifle. shown_ starts at -1, which no
        // rifle has, so the first frame always gets through.
        if (shown == shown_ && pose == pose_) return;
        shown_ = shown;
        pose_ = pose;
        // The round is not a child of the rifle or the gun root, so it has to be destroyed
        // separately.
        if (rifle_) engine().world().Destroy(rifle_.get());
        if (round_) engine().world().Destroy(round_.get());
        // The time scale belongs to the whole engine, so every other pose sets it back to 1.
        engine().time().timeScale(pose == Pose::Shot ? kShotTimeScale : 1);

        const ArsenalEntry& gun = arsenal->guns()[static_cast<std::size_t>(shown)];
        GameObject* rifle = engine().world().CreateGameObject("HeldRifle", gunRoot.get());
        rifle_ = rifle;
        ShooterModels::ScopeParts lens;
        const ShooterModels::GunParts parts = RifleWithScope(*arsenal, static_cast<std::size_t>(shown), rifle, &lens);
        Transform* t = rifle->transform();
        // The rifle is put in its rest place, square to the gun root, before the lens is measured,
        // because the raise below is worked out from where the lens is now.
        t->localPosition(parts.restPosition);
        t->localEulerAngles({0, 0, 0});
        if (pose == Pose::Raised && lens.lens) {
            // Where the raise ends: the lens 0.11 short of the view's centre, rifle square.
            const Transform& cam = *gunCamera->transform();
            const Vector3 eye = lens.lens->transform()->position();
            const Vector3 aim = gunCamera->ViewportToWorldPoint({0.5f, 0.5f, glm::length(eye - cam.position())});
            const Transform& parent = *gunRoot;
            // Moves the rifle by the step from the lens's present place to its wanted one, both
            // taken into the gun root's space because localPosition is in that space. A lens 0.5
            // from the camera ends up 0.39 straight ahead of it.
            t->localPosition(parts.restPosition + parent.InverseTransformPoint(aim - 0.11f * cam.forward()) -
                             parent.InverseTransformPoint(eye));
        } else {
            t->localEulerAngles(parts.restAngle);
        }
        if (pose == Pose::Shot && parts.firePosition) {
            const auto& bullets = arsenal->bullets();
            const auto fired = std::find_if(bullets.begin(), bullets.end(), [&](const ArsenalEntry& b) { return b.name == gun.bullet; });
            GameObject* round = GameObject::Create("HeldRound");
            round_ = round;
            round->transform()->position(parts.firePosition->position());
            round->transform()->rotation(parts.firePosition->rotation());
            // A bullet name that is not in the data falls back on the first bullet.
            ShooterModels::BuildBullet(fired != bullets.end() ? fired->model : bullets.front().model, round);
            round->AddComponent<Fly>();
            Instantiate(ShooterModels::BulletTrail(), round->transform());
        }
        if (scope) {
            scope->lens = lens.lens;
            scope->mask = lens.lensMask;
            scope->open = pose == Pose::Raised;
            if (lens.lens)
                if (auto* filter = lens.lens->GetComponent<MeshFilter>()) {
                    // The radius is the lens mesh's largest distance from its middle along x.
                    // HoldScope steps this far from the centre to find the lens's edge on screen.
                    float r = 0;
                    for (const Vector3& v : filter->mesh()->vertices) r = std::max(r, std::abs(v.x));
                    scope->lensRadius = r;
                }
        }
    }

private:
    Handle<GameObject> rifle_;
    Handle<GameObject> round_;
    int shown_ = -1;
    Pose pose_ = Pose::Hip;
};

}  // namespace

void BuildArsenalHoldScene(Engine&, const Scene&) {
    using namespace ShooterMeshes;
    Sky({0.16f, 0.38f, 0.78f, 1}, {0.74f, 0.84f, 0.93f, 1}, {0.38f, 0.42f, 0.5f, 1}, {0.7f, -0.55f, 0.45f}, 1.05f);
    Solid("Ground", MeshFactory::Plane(120, 300, {30, 80}), Paint("Hold_Grass", {0.36f, 0.55f, 0.2f, 1}, 0, StippleTexture()),
          {0, 0, 130});
    // The lane lies 0.01 above the ground, since two surfaces at the same height would flicker
    // through each other.
    Solid("Lane", MeshFactory::Plane(3.2f, 140, {2, 80}), Paint("Hold_Lane", {0.78f, 0.66f, 0.45f, 1}, 0, StippleTexture()),
          {0, 0.01f, 62});
    if (const GameContent* content = GameContent::current()) {
        const struct {
            const char* name;
            Vector3 at;
        } targets[] = {{"RingTarget_Classic", {-2.2f, 1.2f, 14}}, {"RingTarget_Small", {2, 1.35f, 24}}, {"RingTarget_Bullseye", {0, 1.5f, 40}}};
        // A target that the data lacks is left out and the rest still appear.
        for (const auto& t : targets)
            if (const Prefab* prefab = content->targets().Find(t.name))
                if (GameObject* go = Instantiate(*prefab)) go->transform()->position(t.at);
    }

    constexpr Vector3 kEye{0, 1.37f, -0.16f};
    GameObject* shooter = GameObject::Create("Shooter");
    shooter->transform()->position(kEye);
    auto* main = shooter->AddComponent<Camera>();
    shooter->tag("MainCamera");
    main->fieldOfView(45);
    main->nearClipPlane(0.05f);
    main->farClipPlane(600);
    // This camera draws every layer except the gun's, and the gun camera draws that one alone, so
    // the rifle is not drawn twice.
    main->cullingMask(~(1 << kGunLayer));

    GameObject* zoomObject = Engine::current().world().CreateGameObject("ZoomCamera", shooter->transform());
    auto* zoom = zoomObject->AddComponent<Camera>();
    zoom->fieldOfView(20);
    zoom->nearClipPlane(0.3f);
    zoom->farClipPlane(600);
    zoom->cullingMask(~(1 << kGunLayer));
    // The lowest depth of the three, so the zoomed picture is drawn before the gun camera needs it
    // for the lens.
    zoom->depth(-1);

    GameObject* gunCameraObject = Engine::current().world().CreateGameObject("GunCamera", shooter->transform());
    auto* gunCamera = gunCameraObject->AddComponent<Camera>();
    gunCamera->fieldOfView(45);
    gunCamera->nearClipPlane(0.01f);
    gunCamera->farClipPlane(5);
    gunCamera->cullingMask(1 << kGunLayer);
    // Clearing only depth keeps the range already drawn and puts the rifle in front of it, however
    // near the scenery is.
    gunCamera->clearFlags = CameraClearFlags::Depth;
    gunCamera->depth(1);
    GameObject* gun = Engine::current().world().CreateGameObject("Gun", shooter->transform());

    auto* scope = shooter->AddComponent<HoldScope>();
    scope->zoomCamera = zoom;
    scope->viewer = gunCamera;
    auto* cycle = shooter->AddComponent<HoldCycle>();
    cycle->gunRoot = gun->transform();
    cycle->gunCamera = gunCamera;
    cycle->scope = scope;
}

}  // namespace vantor
