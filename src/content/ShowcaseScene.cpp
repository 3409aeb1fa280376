/*
 * Builds a demonstration range with a working scope. A second camera looks at the far target and
 * draws into a texture, which the scope's lens shows in front of the main camera; each late update
 * refits that camera's view and the lens's texture coordinates to the lens's size on screen.
 * Around this stand the shared ground, ropes and leaves, targets and bottles copied from the
 * game's catalog, and a FIRE button that throws sparks at the far target. The main camera must
 * exist before the scope, and the sparks before the interface, since each is handed to the next.
 */
#include "content/ShowcaseScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <spdlog/spdlog.h>

#include "content/GameContent.h"
#include "content/RangeDressing.h"
#include "screens/widgets/UiKit.h"
#include "framework/Zarn_AudioManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Light.h"
#include "platform/core/MeshFactory.h"
#include "platform/core/RenderSettings.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "targets/TargetCatalog.h"

namespace vantor {

using namespace ui;

namespace {

using namespace range;

// Turns its object at a steady rate, so the box shows its lit and shaded faces in turn.
class Spin final : public Component {
public:
    float degreesPerSecond = 25;
    // Scaling by the frame time makes the rate independent of the frame rate: 25 degrees a second
    // is a full turn in 14.4 s.
    void Update() override { transform()->Rotate(Vector3{0, degreesPerSecond * engine().time().deltaTime(), 0}, Space::World); }
};

// The scope's picture, made as the game's scope makes it: on the first late update, at the
// screen's size of that moment, with a 24-bit depth buffer. The lens then shows the middle
// of it texel for pixel, so it stays sharp at any window size; the scope camera's field of
// view is widened until that middle spans the scope's own field of view.
class ScopePicture final : public Component {
public:
    Handle<Camera> scopeCamera;
    Handle<Camera> viewer;  // the camera the player looks at the lens through

    void Start() override {
        if (auto* filter = GetComponent<MeshFilter>()) lens_ = filter->mesh();
        // A copy of the untouched coordinates. FitLens starts from these each time; starting from
        // its own last result would shrink the picture further every frame.
        if (lens_) uvs_ = lens_->uv;
    }

    void LateUpdate() override {
        auto* renderer = GetComponent<MeshRenderer>();
        // Tries again each frame until the cameras, mesh and material are all there, and stops
        // quietly if a camera is destroyed.
        if (!scopeCamera || !viewer || !lens_ || !renderer || !renderer->sharedMaterial()) return;
        if (!picture_) {
            const Screen& screen = engine().screen();
            picture_ = std::make_shared<RenderTexture>("showcase-scope", screen.width, screen.height, showcase::kScopeDepthBits);
            // The camera draws into the same texture the lens material shows. The material is
            // changed in place, so it must belong to the lens alone.
            scopeCamera->targetTexture(picture_);
            renderer->sharedMaterial()->mainTexture(picture_);
        }
        // Fitted every frame, after the updates, because moving the viewer or the lens changes the
        // lens's size on screen.
        FitLens();
    }

private:
    void FitLens() {
        using namespace showcase;
        // The lens's width and height on screen, in pixels.
        const Transform& t = *transform();
        const Vector3 centre = viewer->WorldToScreenPoint(t.position());
        auto across = [&](Vector3 axis) {
            // Projects the centre and a point one radius along the axis, then doubles the distance
            // between them to get the diameter in pixels. Vector2 drops the depth, which is not a
            // screen distance.
            return 2 * glm::length(Vector2(viewer->WorldToScreenPoint(t.position() + kLensRadius * axis) - centre));
        };
        // The share of the picture that the lens covers. In a 1920 by 1080 picture a lens 540
        // pixels across gives sx = 0.28125 and sy = 0.5. The lower limit keeps the division by sy
        // below finite; the upper one keeps the coordinates inside the picture.
        const float sx = std::clamp(across(t.right()) / static_cast<float>(picture_->width()), 0.01f, 1.0f);
        const float sy = std::clamp(across(t.up()) / static_cast<float>(picture_->height()), 0.01f, 1.0f);
        // The division works on the tangent because distance across the picture grows with the
        // tangent of the angle, not with the angle. If the scope's own view were 10 degrees and sy
        // 0.5, the camera would need about 19.9 degrees, not 20.
        const float halfView = std::tan(glm::radians(kScopeFieldOfView) / 2) / sy;
        scopeCamera->fieldOfView(glm::degrees(2 * std::atan(halfView)));
        std::vector<Vector2> fitted;
        fitted.reserve(uvs_.size());
        // Squeezes the 0 to 1 range into a band around the middle: with sx = 0.28125, u runs from
        // 0.359375 to 0.640625.
        for (const Vector2 uv : uvs_) fitted.push_back({(1 - sx) / 2 + sx * uv.x, (1 - sy) / 2 + sy * uv.y});
        // The mesh and its version change only when the fit does, so a still view leaves both
        // alone. The mesh is edited in place, so anything else sharing it would change as well.
        if (fitted != lens_->uv) {
            lens_->uv = std::move(fitted);
            ++lens_->version;
        }
    }

    std::shared_ptr<RenderTexture> picture_;
    std::shared_ptr<Mesh> lens_;
    std::vector<Vector2> uvs_;  // the lens's own, over the whole picture
};

// A red and white striped pennant, pointed at its free end.
std::shared_ptr<Sprite> PennantSprite() {
    constexpr int w = 96, h = 48;
    auto t = std::make_shared<Texture>("showcase-pennant", w, h);
    t->pixels.resize(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres, which keeps u and v strictly between 0 and 1 and the shape
            // even about its middle line.
            const float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
            // The allowed distance from the middle line shrinks to nothing at the free end;
            // halfway along, the pennant is half its full height.
            const bool inside = std::abs(v - 0.5f) < 0.5f * (1 - u);
            // Five stripes of equal width, numbered 0 to 4; the even ones are red, so both ends
            // are.
            const bool red = static_cast<int>(u * 5) % 2 == 0;
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = 240;
            p[1] = red ? 60 : 240;
            p[2] = red ? 50 : 235;
            // Only alpha cuts the shape. The stripe colours are written outside it too, so
            // blending across the edge brings in no other colour.
            p[3] = inside ? 255 : 0;
        }
    // The pivot is the middle of the left edge, so the sprite's position is the point where it
    // meets the pole.
    return std::make_shared<Sprite>("showcase-pennant", t, Rect{0, 0, w, h}, Vector2{0, 0.5f});
}

// A copy of the catalog's template `templateName`, renamed and placed; nullptr (logged)
// when the catalog has no such template.
GameObject* Place(const TargetCatalog& catalog, const char* templateName, const char* name, Vector3 position) {
    const Prefab* prefab = catalog.Find(templateName);
    if (!prefab) {
        spdlog::error("showcase: the target data has no template '{}'", templateName);
        return nullptr;
    }
    GameObject* go = Instantiate(*prefab);
    if (!go) return nullptr;
    go->name(name);
    go->transform()->position(position);
    return go;
}

void BuildTargets(const TargetCatalog& catalog) {
    using namespace showcase;
    // The returned objects are not needed here. A missing template is logged by Place and leaves a
    // gap while the others still appear.
    Place(catalog, kNearTargetTemplate, "NearTarget", kNearTargetPosition);
    Place(catalog, kMidTargetTemplate, "MidTarget", kMidTargetPosition);
    Place(catalog, kFarTargetTemplate, "FarTarget", kFarTargetPosition);
}

void BuildBottles(const TargetCatalog* catalog) {
    using namespace showcase;
    auto crate = Lit("showcase-crate", {0.6f, 0.44f, 0.26f, 1});
    MeshObject("Crate", MeshFactory::Cube(kCrateSize), crate, kCratePosition);
    // The crate needs no catalog, so it is built before this check and stands there even without
    // bottles.
    if (!catalog) return;
    const char* bottles[] = {"Bottle_Green", "Bottle_Brown", "Bottle_Clear"};
    for (int i = 0; i < 3; ++i) {
        // i - 1 gives -1, 0 and 1, so the bottles are centred on the crate. Half the crate's
        // height lifts them from its centre to its top.
        const Vector3 base = kCratePosition + Vector3(kBottleSpacing * static_cast<float>(i - 1), kCrateSize.y / 2, 0);
        Place(*catalog, bottles[i], bottles[i], base);
    }
}

void BuildScope(Camera* viewer) {
    using namespace showcase;
    GameObject* scopeCam = GameObject::Create("ScopeCamera");
    scopeCam->transform()->position(kScopeCameraPosition);
    // Aimed after it is positioned, since the direction depends on where the camera stands.
    scopeCam->transform()->LookAt(kFarTargetPosition);
    auto* cam = scopeCam->AddComponent<Camera>();
    cam->fieldOfView(kScopeFieldOfView);
    cam->nearClipPlane(1);
    cam->farClipPlane(200);
    cam->depth(-1);

    auto dotMaterial = std::make_shared<Material>("showcase-scope-dot", "Unlit/Color");
    dotMaterial->color(kScopeDotColor);
    GameObject* dot = MeshObject("ScopeDot", MeshFactory::Sphere(kScopeDotRadius, 20, 10), dotMaterial, kScopeDotPosition);
    // The main camera's mask leaves this layer out, so the aiming dot appears in the scope's
    // picture and not in the open range.
    dot->layer(kScopeOnlyLayer);

    // The eyepiece lies square to the player's view, so the lens reads as a true circle and
    // its picture stays level; the tube recedes behind the glass.
    GameObject* scope = GameObject::Create("Scope");
    scope->transform()->position(kLensPosition);
    scope->transform()->eulerAngles(kCameraEuler);
    Transform* mount = scope->transform();
    auto lensMaterial = std::make_shared<Material>("showcase-lens", "Unlit/Texture");
    // From here positions are local to the mount, so moving or turning the scope carries all its
    // parts along.
    GameObject* lens = MeshObject("Lens", MeshFactory::Disc(kLensRadius), lensMaterial, {0, 0, 0}, mount);
    auto* picture = lens->AddComponent<ScopePicture>();
    picture->scopeCamera = cam;
    picture->viewer = viewer;
    auto metal = Lit("showcase-scope-metal", {0.1f, 0.1f, 0.11f, 1}, 0.7f);
    // Small steps towards the viewer keep the flat parts from flickering through each other: glass
    // at 0, reticle at -0.002, rim at -0.004.
    MeshObject("LensRim", MeshFactory::Annulus(kLensRadius, kLensRadius * 1.2f), metal, {0, 0, -0.004f}, mount);
    GameObject* tube = MeshObject("ScopeTube", MeshFactory::Cylinder(kLensRadius * 1.15f, 1.2f, 40), metal, {0, 0, 0.61f}, mount);
    // Tips the cylinder from upright to lying along the line of sight. At 1.2 long and centred on
    // 0.61, it starts 0.01 behind the glass.
    tube->transform()->localEulerAngles({90, 0, 0});

    // A duplex reticle: thick posts that stop short of the centre.
    auto ink = std::make_shared<Material>("showcase-reticle", "Unlit/Color");
    ink->color({0.02f, 0.02f, 0.02f, 1});
    const float r = kLensRadius, gap = kLensRadius * 0.3f;
    // Left, right, lower and upper posts, each running from the rim to 0.3 of the radius, which
    // leaves the centre open for the dot.
    const Vector2 posts[4][2] = {{{-r, 0}, {-gap, 0}}, {{gap, 0}, {r, 0}}, {{0, -r}, {0, -gap}}, {{0, gap}, {0, r}}};
    for (const auto& post : posts) {
        GameObject* go = Engine::current().world().CreateGameObject("ReticlePost", mount);
        auto* line = go->AddComponent<LineRenderer>();
        // The points are in the mount's space; read as world positions, they would land near the
        // world's origin.
        line->useWorldSpace = false;
        line->sharedMaterial(ink);
        line->SetPositions({{post[0].x, post[0].y, -0.002f}, {post[1].x, post[1].y, -0.002f}});
        line->startWidth = line->endWidth = 0.008f;
        line->startColor = line->endColor = Color::white();
    }
}

ParticleSystem* BuildSparks() {
    GameObject* go = GameObject::Create("HitSparks");
    // Slightly nearer the shooter than the target, so the sparks start in front of its face. They
    // fly back towards the shooter and a little upwards.
    go->transform()->position(showcase::kFarTargetPosition + Vector3(0, 0, -0.15f));
    go->transform()->forward({0, 0.3f, -1});
    auto* ps = go->AddComponent<ParticleSystem>();
    // No spark texture is made here when the art folder lacks one; the texture is then null.
    ps->texture = ArtOr("Textures/spark", [] { return std::shared_ptr<Texture>(); });
    ps->playOnAwake = false;
    // With no steady emission and no start on waking, particles come only from the FIRE button's
    // Emit.
    ps->emissionRate = 0;
    ps->startSpeed = 2.8f;
    ps->shapeAngle = 60;
    ps->gravity = {0, -5, 0};
    ps->startLifetime = 0.8f;
    ps->startSize = 0.14f;
    ps->startSizeVariation = 0.5f;
    ps->randomColor = true;
    ps->startColor = {1, 0.95f, 0.6f, 1};
    ps->startColorMax = {1, 0.55f, 0.1f, 1};
    return ps;
}

void BuildInterface(ParticleSystem* sparks) {
    using namespace showcase;
    Transform* root = CreateCanvas("Canvas");

    RectTransform* title = UiBox("Title", root, {0.5f, 1}, kTitleSize, {0, -kTitleTopMargin});
    auto* panel = title->gameObject()->AddComponent<Image>();
    panel->color({0.04f, 0.06f, 0.09f, 0.92f});
    panel->raycastTarget(false);
    Label("TitleText", title->transform(), kTitleText, 96, Color::white());

    // Stacked on the button: its bottom margin, its height and a gap of 20, so the line follows if
    // the button's size changes.
    RectTransform* counterBox = UiBox("Shots", root, {0.5f, 0}, {600, 70}, {0, kButtonBottomMargin + kButtonSize.y + 20});
    Text* counter = Label("ShotsText", counterBox->transform(), "Tap FIRE", 44, {1, 1, 1, 0.9f});

    RectTransform* buttonBox = UiBox("FireButton", root, {0.5f, 0}, kButtonSize, {0, kButtonBottomMargin});
    auto* face = buttonBox->gameObject()->AddComponent<Image>();
    face->color({0.16f, 0.6f, 0.3f, 1});
    auto* button = buttonBox->gameObject()->AddComponent<Button>();
    Label("FireText", buttonBox->transform(), "FIRE", 72, Color::white());

    // The click handler keeps handles and not raw pointers, so it can check that the text and the
    // sparks still exist.
    Handle<Text> counterHandle(counter);
    Handle<ParticleSystem> sparksHandle(sparks);
    // The count lives on the heap because a lambda's captured copies are const in its body; copies
    // of the handler also share one count.
    auto shots = std::make_shared<int>(0);
    button->onClick.Subscribe(button, [counterHandle, sparksHandle, shots] {
        Zarn_AudioManager::inter()->Play(kClickSound);
        if (sparksHandle) sparksHandle->Emit(40);
        // Incremented before it is printed, so the first tap shows 1.
        if (counterHandle) counterHandle->text("<color=#ffd24a>" + std::to_string(++*shots) + "</color> shots on target");
    });
}

}  // namespace

void BuildShowcaseScene(Engine&, const Scene&) {
    using namespace showcase;
    LayerMask::SetLayerName(kScopeOnlyLayer, "ScopeOnly");

    BuildSkyAndSun(kSunTravel);

    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->tag("MainCamera");
    cameraObject->transform()->position(kCameraPosition);
    cameraObject->transform()->eulerAngles(kCameraEuler);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView(kCameraFieldOfView);
    camera->nearClipPlane(0.1f);
    camera->farClipPlane(300);
    // Clears just the scope-only bit. The scope camera's mask is left alone in BuildScope, so the
    // dot still shows there.
    camera->cullingMask(kAllLayers & ~(1 << kScopeOnlyLayer));

    BuildGround();
    MeshObject("Sphere", MeshFactory::Sphere(kSphereRadius, 48, 24), Lit("showcase-sphere", kSphereColor, 0.45f), kSpherePosition);
    // A cube 0.8 high centred at y = 0.4 rests on y = 0.
    GameObject* box = MeshObject("Box", MeshFactory::Cube({0.8f, 0.8f, 0.8f}), Lit("showcase-box", {0.25f, 0.5f, 0.9f, 1}, 0.3f),
                                 {1.25f, 0.4f, 2.4f});
    box->transform()->eulerAngles({0, 35, 0});
    box->AddComponent<Spin>();

    // The targets and bottles are the game's own templates; without the target data the
    // range still stands, only empty.
    const GameContent* content = GameContent::current();
    if (content) BuildTargets(content->targets());
    else spdlog::error("showcase: no target data is loaded");
    BuildRopes();
    // Called even without content: a null catalog still gives the crate.
    BuildBottles(content ? &content->targets() : nullptr);

    MeshObject("FlagPole", MeshFactory::Cylinder(0.035f, 3, 10), Lit("showcase-pole", {0.8f, 0.8f, 0.78f, 1}, 0.5f), {-3, 1.5f, 18});
    GameObject* flag = GameObject::Create("Pennant");
    // The pole's surface is at x = -3 + 0.035 = -2.965, so a left edge at -2.97 sinks in slightly
    // and shows no gap.
    flag->transform()->position({-2.97f, 2.7f, 18});
    flag->AddComponent<SpriteRenderer>()->sprite(PennantSprite());

    BuildScope(camera);
    BuildLeaves();
    BuildInterface(BuildSparks());
}

}  // namespace vantor
