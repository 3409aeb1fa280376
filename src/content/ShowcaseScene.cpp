#include "content/ShowcaseScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <spdlog/spdlog.h>

#include "content/GameContent.h"
#include "content/UiBuilders.h"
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

namespace {

// Turns its object at a steady rate, so the box shows its lit and shaded faces in turn.
class Spin final : public Component {
public:
    float degreesPerSecond = 25;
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
        if (lens_) uvs_ = lens_->uv;
    }

    void LateUpdate() override {
        auto* renderer = GetComponent<MeshRenderer>();
        if (!scopeCamera || !viewer || !lens_ || !renderer || !renderer->sharedMaterial()) return;
        if (!picture_) {
            const Screen& screen = engine().screen();
            picture_ = std::make_shared<RenderTexture>("showcase-scope", screen.width, screen.height, showcase::kScopeDepthBits);
            scopeCamera->targetTexture(picture_);
            renderer->sharedMaterial()->mainTexture(picture_);
        }
        FitLens();
    }

private:
    void FitLens() {
        using namespace showcase;
        // The lens's width and height on screen, in pixels.
        const Transform& t = *transform();
        const Vector3 centre = viewer->WorldToScreenPoint(t.position());
        auto across = [&](Vector3 axis) {
            return 2 * glm::length(Vector2(viewer->WorldToScreenPoint(t.position() + kLensRadius * axis) - centre));
        };
        const float sx = std::clamp(across(t.right()) / static_cast<float>(picture_->width()), 0.01f, 1.0f);
        const float sy = std::clamp(across(t.up()) / static_cast<float>(picture_->height()), 0.01f, 1.0f);
        const float halfView = std::tan(glm::radians(kScopeFieldOfView) / 2) / sy;
        scopeCamera->fieldOfView(glm::degrees(2 * std::atan(halfView)));
        std::vector<Vector2> fitted;
        fitted.reserve(uvs_.size());
        for (const Vector2 uv : uvs_) fitted.push_back({(1 - sx) / 2 + sx * uv.x, (1 - sy) / 2 + sy * uv.y});
        if (fitted != lens_->uv) {
            lens_->uv = std::move(fitted);
            ++lens_->version;
        }
    }

    std::shared_ptr<RenderTexture> picture_;
    std::shared_ptr<Mesh> lens_;
    std::vector<Vector2> uvs_;  // the lens's own, over the whole picture
};

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Noise01(int x, int y, std::uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffff) / 65535.0f; }

// Smooth value noise that wraps every `period` cells, so the texture tiles without seams.
float TiledNoise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) { return Noise01(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// A tiling ground texture: two octaves of noise between a dark and a light colour.
std::shared_ptr<Texture> GroundTexture(const char* name, Color dark, Color light, std::uint32_t seed) {
    constexpr int size = 128;
    auto t = std::make_shared<Texture>(name, size, size);
    t->pixels.resize(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) / size, fy = static_cast<float>(y) / size;
            const float n = 0.6f * TiledNoise(fx * 8, fy * 8, 8, seed) + 0.3f * TiledNoise(fx * 32, fy * 32, 32, seed + 1) +
                            0.1f * Noise01(x, y, seed + 2);
            const Color c = dark + (light - dark) * n;
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = 255;
        }
    return t;
}

// A white leaf with a darker midrib; the particle colour tints it.
std::shared_ptr<Texture> LeafTexture() {
    constexpr int size = 32;
    auto t = std::make_shared<Texture>("showcase-leaf", size, size);
    t->pixels.resize(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size * 2 - 1, v = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
            // A pointed oval along the diagonal.
            const float a = (u + v) * 0.7071f, b = (v - u) * 0.7071f;
            const float halfWidth = 0.42f * std::max(0.0f, 1 - a * a) * (1 - 0.25f * a);
            const float edge = halfWidth - std::abs(b);
            const float alpha = std::clamp(edge * 12, 0.0f, 1.0f) * (std::abs(a) < 0.95f ? 1.0f : 0.0f);
            const float vein = std::abs(b) < 0.03f ? 0.7f : 1.0f;
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = Byte(vein);
            p[3] = Byte(alpha);
        }
    return t;
}

// A red and white striped pennant, pointed at its free end.
std::shared_ptr<Sprite> PennantSprite() {
    constexpr int w = 96, h = 48;
    auto t = std::make_shared<Texture>("showcase-pennant", w, h);
    t->pixels.resize(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
            const bool inside = std::abs(v - 0.5f) < 0.5f * (1 - u);
            const bool red = static_cast<int>(u * 5) % 2 == 0;
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = 240;
            p[1] = red ? 60 : 240;
            p[2] = red ? 50 : 235;
            p[3] = inside ? 255 : 0;
        }
    return std::make_shared<Sprite>("showcase-pennant", t, Rect{0, 0, w, h}, Vector2{0, 0.5f});
}

// The art folder's texture when it has one, else the one made here, so the range looks
// finished with or without the generated resources.
template <class Make>
std::shared_ptr<Texture> ArtOr(const char* path, Make make) {
    if (auto art = Engine::current().resources().Load<Texture>(path)) return art;
    return make();
}

std::shared_ptr<Material> Lit(const char* name, Color color, float gloss = 0) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->color(color);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    return m;
}

GameObject* MeshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position,
                       Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->localPosition(position);
    go->AddComponent<MeshFilter>()->mesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    return go;
}

void BuildGround() {
    auto grass = Lit("showcase-grass", Color::white());
    grass->mainTexture(ArtOr("Textures/ground", [] {
        return GroundTexture("showcase-grass-texture", {0.2f, 0.36f, 0.12f, 1}, {0.42f, 0.6f, 0.22f, 1}, 7);
    }));
    MeshObject("Ground", MeshFactory::Plane(120, 300, {16, 40}), grass, {0, 0, 130});
    auto sand = Lit("showcase-lane", Color::white());
    sand->mainTexture(GroundTexture("showcase-lane-texture", {0.62f, 0.5f, 0.34f, 1}, {0.82f, 0.72f, 0.52f, 1}, 11));
    MeshObject("Lane", MeshFactory::Plane(3.2f, 140, {2, 80}), sand, {0, 0.01f, 62});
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
    Place(catalog, kNearTargetTemplate, "NearTarget", kNearTargetPosition);
    Place(catalog, kMidTargetTemplate, "MidTarget", kMidTargetPosition);
    Place(catalog, kFarTargetTemplate, "FarTarget", kFarTargetPosition);
}

void BuildRopes() {
    auto rope = std::make_shared<Material>("showcase-rope", "Unlit/Color");
    for (float x : {-1.9f, 1.9f}) {
        GameObject* go = GameObject::Create("Rope");
        auto* line = go->AddComponent<LineRenderer>();
        line->sharedMaterial(rope);
        std::vector<Vector3> points;
        // Sagging between posts every 6 m.
        for (int i = 0; i <= 60; ++i) {
            const float z = static_cast<float>(i);
            const float t = std::fmod(z, 6.0f) / 6.0f;
            points.push_back({x, 0.55f - 0.12f * 4 * t * (1 - t), z});
        }
        line->SetPositions(std::move(points));
        line->startWidth = 0.03f;
        line->endWidth = 0.03f;
        line->startColor = {0.95f, 0.9f, 0.8f, 1};
        line->endColor = {0.9f, 0.25f, 0.2f, 1};
        auto wood = Lit("showcase-rope-post", {0.5f, 0.36f, 0.22f, 1});
        for (int i = 0; i <= 60; i += 6)
            MeshObject("RopePost", MeshFactory::Cylinder(0.04f, 0.6f, 8), wood, {x, 0.3f, static_cast<float>(i)});
    }
}

void BuildBottles(const TargetCatalog* catalog) {
    using namespace showcase;
    auto crate = Lit("showcase-crate", {0.6f, 0.44f, 0.26f, 1});
    MeshObject("Crate", MeshFactory::Cube(kCrateSize), crate, kCratePosition);
    if (!catalog) return;
    const char* bottles[] = {"Bottle_Green", "Bottle_Brown", "Bottle_Clear"};
    for (int i = 0; i < 3; ++i) {
        const Vector3 base = kCratePosition + Vector3(kBottleSpacing * static_cast<float>(i - 1), kCrateSize.y / 2, 0);
        Place(*catalog, bottles[i], bottles[i], base);
    }
}

void BuildScope(Camera* viewer) {
    using namespace showcase;
    GameObject* scopeCam = GameObject::Create("ScopeCamera");
    scopeCam->transform()->position(kScopeCameraPosition);
    scopeCam->transform()->LookAt(kFarTargetPosition);
    auto* cam = scopeCam->AddComponent<Camera>();
    cam->fieldOfView(kScopeFieldOfView);
    cam->nearClipPlane(1);
    cam->farClipPlane(200);
    cam->depth(-1);

    auto dotMaterial = std::make_shared<Material>("showcase-scope-dot", "Unlit/Color");
    dotMaterial->color(kScopeDotColor);
    GameObject* dot = MeshObject("ScopeDot", MeshFactory::Sphere(kScopeDotRadius, 20, 10), dotMaterial, kScopeDotPosition);
    dot->layer(kScopeOnlyLayer);

    // The eyepiece lies square to the player's view, so the lens reads as a true circle and
    // its picture stays level; the tube recedes behind the glass.
    GameObject* scope = GameObject::Create("Scope");
    scope->transform()->position(kLensPosition);
    scope->transform()->eulerAngles(kCameraEuler);
    Transform* mount = scope->transform();
    auto lensMaterial = std::make_shared<Material>("showcase-lens", "Unlit/Texture");
    GameObject* lens = MeshObject("Lens", MeshFactory::Disc(kLensRadius), lensMaterial, {0, 0, 0}, mount);
    auto* picture = lens->AddComponent<ScopePicture>();
    picture->scopeCamera = cam;
    picture->viewer = viewer;
    auto metal = Lit("showcase-scope-metal", {0.1f, 0.1f, 0.11f, 1}, 0.7f);
    MeshObject("LensRim", MeshFactory::Annulus(kLensRadius, kLensRadius * 1.2f), metal, {0, 0, -0.004f}, mount);
    GameObject* tube = MeshObject("ScopeTube", MeshFactory::Cylinder(kLensRadius * 1.15f, 1.2f, 40), metal, {0, 0, 0.61f}, mount);
    tube->transform()->localEulerAngles({90, 0, 0});

    // A duplex reticle: thick posts that stop short of the centre.
    auto ink = std::make_shared<Material>("showcase-reticle", "Unlit/Color");
    ink->color({0.02f, 0.02f, 0.02f, 1});
    const float r = kLensRadius, gap = kLensRadius * 0.3f;
    const Vector2 posts[4][2] = {{{-r, 0}, {-gap, 0}}, {{gap, 0}, {r, 0}}, {{0, -r}, {0, -gap}}, {{0, gap}, {0, r}}};
    for (const auto& post : posts) {
        GameObject* go = Engine::current().world().CreateGameObject("ReticlePost", mount);
        auto* line = go->AddComponent<LineRenderer>();
        line->useWorldSpace = false;
        line->sharedMaterial(ink);
        line->SetPositions({{post[0].x, post[0].y, -0.002f}, {post[1].x, post[1].y, -0.002f}});
        line->startWidth = line->endWidth = 0.008f;
        line->startColor = line->endColor = Color::white();
    }
}

void BuildLeaves() {
    GameObject* go = GameObject::Create("FallingLeaves");
    go->transform()->position({0, 6.5f, 14});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->texture = ArtOr("Textures/leaf", LeafTexture);
    ps->shapeBox = {14, 1.5f, 30};
    ps->shapeAngle = 180;
    ps->startSpeed = 0.25f;
    ps->gravity = {0.18f, -0.5f, 0};
    ps->startLifetime = 11;
    ps->emissionRate = 18;
    ps->startSize = 0.2f;
    ps->startSizeVariation = 0.35f;
    ps->startRotationSpeed = 140;
    ps->randomColor = true;
    ps->startColor = {0.98f, 0.62f, 0.12f, 1};
    ps->startColorMax = {0.75f, 0.2f, 0.06f, 1};
    ps->prewarm = true;
}

ParticleSystem* BuildSparks() {
    GameObject* go = GameObject::Create("HitSparks");
    go->transform()->position(showcase::kFarTargetPosition + Vector3(0, 0, -0.15f));
    go->transform()->forward({0, 0.3f, -1});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->texture = ArtOr("Textures/spark", [] { return std::shared_ptr<Texture>(); });
    ps->playOnAwake = false;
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

    RectTransform* counterBox = UiBox("Shots", root, {0.5f, 0}, {600, 70}, {0, kButtonBottomMargin + kButtonSize.y + 20});
    Text* counter = Label("ShotsText", counterBox->transform(), "Tap FIRE", 44, {1, 1, 1, 0.9f});

    RectTransform* buttonBox = UiBox("FireButton", root, {0.5f, 0}, kButtonSize, {0, kButtonBottomMargin});
    auto* face = buttonBox->gameObject()->AddComponent<Image>();
    face->color({0.16f, 0.6f, 0.3f, 1});
    auto* button = buttonBox->gameObject()->AddComponent<Button>();
    Label("FireText", buttonBox->transform(), "FIRE", 72, Color::white());

    Handle<Text> counterHandle(counter);
    Handle<ParticleSystem> sparksHandle(sparks);
    auto shots = std::make_shared<int>(0);
    button->onClick.Subscribe(button, [counterHandle, sparksHandle, shots] {
        Zarn_AudioManager::inter()->Play(kClickSound);
        if (sparksHandle) sparksHandle->Emit(40);
        if (counterHandle) counterHandle->text("<color=#ffd24a>" + std::to_string(++*shots) + "</color> shots on target");
    });
}

}  // namespace

void BuildShowcaseScene(Engine&, const Scene&) {
    using namespace showcase;
    LayerMask::SetLayerName(kScopeOnlyLayer, "ScopeOnly");

    GameObject* settingsObject = GameObject::Create("RenderSettings");
    auto* settings = settingsObject->AddComponent<RenderSettings>();
    settings->skyTopColor = {0.16f, 0.38f, 0.78f, 1};
    settings->skyBottomColor = {0.74f, 0.84f, 0.93f, 1};
    settings->fog = true;
    settings->fogColor = settings->skyBottomColor;
    settings->fogStartDistance = 16;
    settings->fogEndDistance = 110;
    settings->ambientLight = {0.36f, 0.4f, 0.48f, 1};

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->forward(glm::normalize(kSunTravel));
    sun->AddComponent<Light>()->intensity = 1.05f;

    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->tag("MainCamera");
    cameraObject->transform()->position(kCameraPosition);
    cameraObject->transform()->eulerAngles(kCameraEuler);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView(kCameraFieldOfView);
    camera->nearClipPlane(0.1f);
    camera->farClipPlane(300);
    camera->cullingMask(kAllLayers & ~(1 << kScopeOnlyLayer));

    BuildGround();
    MeshObject("Sphere", MeshFactory::Sphere(kSphereRadius, 48, 24), Lit("showcase-sphere", kSphereColor, 0.45f), kSpherePosition);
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
    BuildBottles(content ? &content->targets() : nullptr);

    MeshObject("FlagPole", MeshFactory::Cylinder(0.035f, 3, 10), Lit("showcase-pole", {0.8f, 0.8f, 0.78f, 1}, 0.5f), {-3, 1.5f, 18});
    GameObject* flag = GameObject::Create("Pennant");
    flag->transform()->position({-2.97f, 2.7f, 18});
    flag->AddComponent<SpriteRenderer>()->sprite(PennantSprite());

    BuildScope(camera);
    BuildLeaves();
    BuildInterface(BuildSparks());
}

}  // namespace vantor
