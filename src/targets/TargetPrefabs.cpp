#include "targets/TargetPrefabs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <spdlog/spdlog.h>

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshFactory.h"
#include "platform/core/Renderers.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace vantor::TargetPrefabs {

namespace {

// The board's and the collider's roundness; the rings have their own sampling.
constexpr int kBoardSegments = 64;
constexpr int kBottleSegments = 24;
// A shot only asks whether it struck the bottle (a bottle scores its fixed points anywhere),
// so bullets meet a coarse copy of the glass: a ray through a row of bottles stays cheap.
constexpr int kBottleColliderSegments = 6;
constexpr std::size_t kBottleColliderProfilePoints = 4;
// Wood of the stand, in world units.
constexpr float kLegWidth = 0.06f, kLegDepth = 0.045f;
// Glyph edges are kept where the atlas is at least half covered, so the labels stay crisp
// in the opaque pass instead of blending with whatever was drawn before them.
constexpr float kLabelAlphaCutoff = 0.5f;

// The ring atlas keeps four sizes (1024 down to 128 pixels): at 128 its face strip still
// ends clear of the transparent band beside it, and a number's cell is 16 pixels.
constexpr int kRingAtlasLevels = 4;

Resources& Assets() { return Engine::current().resources(); }

std::shared_ptr<Material> Lit(const std::string& name, Color color, float gloss = 0) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->color(color);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    return m;
}

GameObject* Part(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 Vector3 localPosition) {
    GameObject* go = Engine::current().world().CreateGameObject(name, parent);
    go->transform()->localPosition(localPosition);
    go->AddComponent<MeshFilter>()->mesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    return go;
}

Zarn_AudioSetting Sound(const std::string& path) {
    Zarn_AudioSetting setting;
    if (!path.empty()) setting.audioClip = Assets().Load<AudioClip>(path);
    return setting;
}

// What every target shares: the scoring component's common fields.
ShootingTarget* AddTarget(GameObject* root, const TargetTemplate& data, const Prefab& bulletHole, const Prefab& hitEffect) {
    root->tag(data.tag);
    auto* target = root->AddComponent<ShootingTarget>();
    target->targetType = data.type;
    target->isHitDestroy = data.isHitDestroy;
    target->isPuncture = data.isPuncture;
    target->hitAudio = Sound(data.hitSound);
    target->destroyAudio = Sound(data.breakSound);
    target->bulletHoles = bulletHole;
    target->m_hitEffect = hitEffect;
    return target;
}

void BuildStand(Transform* root, const TargetTemplate::Ring& ring, float boardRadius) {
    auto wood = Lit("target-stand", ring.standColor);
    GameObject* stand = Engine::current().world().CreateGameObject("Stand", root);
    Transform* at = stand->transform();
    const float behind = kBoardGap + kBoardThickness + kLegDepth / 2;
    // Two legs from behind the board's upper half down to the ground.
    const float top = 0.45f * boardRadius, bottom = -ring.standHeight;
    const float legX = 0.5f * boardRadius;
    for (const float side : {-1.0f, 1.0f})
        Part("Leg", at, MeshFactory::Cube({kLegWidth, top - bottom, kLegDepth}), wood,
             {side * legX, (top + bottom) / 2, behind});
    // A rail under the board's lower edge ties them, where the shooter can see it.
    const float railY = std::max(bottom + kLegWidth, -boardRadius - 1.2f * kLegWidth);
    Part("Rail", at, MeshFactory::Cube({2 * legX + 2 * kLegWidth, kLegWidth, kLegDepth}), wood, {0, railY, behind});
}

// A broken bottle's glass: a few small pieces in the bottle's colour that burst out, tumble
// and fall, fading over their last third and gone after kShardSeconds of the game clock.
constexpr int kShardCount = 8;
constexpr float kShardSeconds = 1.5f;
constexpr float kShardGravity = -9.8f;  // units per second squared, along y

class GlassShard final : public Component {
public:
    Vector3 velocity{0, 0, 0};
    Vector3 spin{0, 0, 0};  // degrees per second about the shard's own axes
    float alpha = 1;        // the glass's own, before fading
    float age = 0;

    void Update() override {
        const float dt = engine().time().deltaTime();
        age += dt;
        velocity.y += kShardGravity * dt;
        Transform* t = transform();
        t->position(t->position() + velocity * dt);
        t->Rotate(spin * dt, Space::Self);
        const float fadeTime = kShardSeconds / 3;
        const float left = std::clamp((kShardSeconds - age) / fadeTime, 0.0f, 1.0f);
        if (auto* renderer = GetComponent<MeshRenderer>(); renderer && renderer->sharedMaterial()) {
            Color c = renderer->sharedMaterial()->color();
            c.a = alpha * left;
            renderer->sharedMaterial()->color(c);
        }
    }
};

// A thin irregular triangle, faced on both sides so it shows as it tumbles.
std::shared_ptr<Mesh> ShardMesh(Random& random, float size) {
    Vector3 corner[3];
    for (int k = 0; k < 3; ++k) {
        const float angle = glm::radians(120.0f * static_cast<float>(k) + random.Range(-25.0f, 25.0f));
        const float r = size * random.Range(0.5f, 1.0f);
        corner[k] = {r * std::cos(angle), r * std::sin(angle), 0};
    }
    auto mesh = std::make_shared<Mesh>();
    const Vector3 n = glm::normalize(glm::cross(corner[1] - corner[0], corner[2] - corner[0]));
    const int order[2][3] = {{0, 1, 2}, {0, 2, 1}};
    for (int side = 0; side < 2; ++side)
        for (const int k : order[side]) {
            mesh->vertices.push_back(corner[k]);
            mesh->normals.push_back(side == 0 ? n : -n);
            mesh->uv.push_back({0.5f + corner[k].x / (2 * size), 0.5f + corner[k].y / (2 * size)});
            mesh->triangles.push_back(static_cast<int>(mesh->triangles.size()));
        }
    return mesh;
}

void BreakIntoShards(const ShootingTarget& bottle, const TargetTemplate::Shape& shape) {
    World& world = bottle.gameObject()->world();
    const Transform& at = *bottle.transform();
    const Vector3 centre = at.TransformPoint({0, 0.35f * shape.height, 0});
    const float scale = std::max({at.lossyScale().x, at.lossyScale().y, at.lossyScale().z});
    // The pieces' own generator: how glass flies must not move the game's draws (the wind,
    // the computer's aim) along.
    Random random(static_cast<std::uint32_t>(bottle.instanceId() * 2654435761u) ^
                  static_cast<std::uint32_t>(world.engine().time().frameCount()));
    for (int i = 0; i < kShardCount; ++i) {
        GameObject* go = world.CreateGameObject("GlassShard");
        go->transform()->position(centre + scale * shape.height * 0.15f * random.insideUnitSphere());
        go->transform()->localEulerAngles({random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0});
        go->AddComponent<MeshFilter>()->mesh(ShardMesh(random, scale * shape.height * random.Range(0.06f, 0.12f)));
        auto material = std::make_shared<Material>("glass-shard", "Legacy Shaders/Transparent/Diffuse");
        material->color(shape.glassColor);
        material->SetFloat("_Glossiness", 0.85f);
        go->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
        auto* shard = go->AddComponent<GlassShard>();
        shard->alpha = shape.glassColor.a;
        // Out and up, and on down the range the way the bullet was going.
        const Vector2 out = random.insideUnitCircle();
        shard->velocity = {out.x * 2.2f, random.Range(1.0f, 2.6f), out.y * 1.6f + random.Range(0.2f, 1.2f)};
        shard->spin = {random.Range(-720.0f, 720.0f), random.Range(-720.0f, 720.0f), random.Range(-720.0f, 720.0f)};
        world.Destroy(go, kShardSeconds);
    }
}

void AddCap(Transform* root, const TargetTemplate::Shape& shape, const std::vector<Vector2>& profile) {
    const Vector2 mouth = profile.back() * shape.height;
    const float capHeight = 0.05f * shape.height;
    Part("Cap", root, MeshFactory::Cylinder(mouth.x * 1.12f, capHeight, 16), Lit("bottle-cap", *shape.capColor, 0.6f),
         {0, mouth.y + capHeight / 2 - 0.01f * shape.height, 0});
}

// The profile's first and last points and evenly spaced ones between them.
std::vector<Vector2> CoarseProfile(const std::vector<Vector2>& profile) {
    if (profile.size() <= kBottleColliderProfilePoints) return profile;
    std::vector<Vector2> coarse;
    for (std::size_t i = 0; i < kBottleColliderProfilePoints; ++i)
        coarse.push_back(profile[i * (profile.size() - 1) / (kBottleColliderProfilePoints - 1)]);
    return coarse;
}

}  // namespace

const std::vector<Vector2>& BottleProfile(BottleShape shape) {
    // Radius and height as shares of the bottle's height.
    static const std::vector<Vector2> wine = {{0.15f, 0},    {0.165f, 0.015f}, {0.165f, 0.6f}, {0.15f, 0.67f},
                                              {0.09f, 0.75f}, {0.055f, 0.81f},  {0.05f, 0.95f}, {0.06f, 0.96f},
                                              {0.06f, 1}};
    static const std::vector<Vector2> beer = {{0.13f, 0},    {0.145f, 0.02f}, {0.145f, 0.5f},   {0.13f, 0.58f},
                                              {0.075f, 0.7f}, {0.05f, 0.8f},  {0.047f, 0.94f}, {0.057f, 0.95f},
                                              {0.057f, 1}};
    static const std::vector<Vector2> soda = {{0.14f, 0},   {0.16f, 0.025f}, {0.16f, 0.3f},   {0.135f, 0.38f},
                                              {0.16f, 0.5f}, {0.15f, 0.62f},  {0.085f, 0.78f}, {0.07f, 0.92f},
                                              {0.08f, 0.935f}, {0.08f, 1}};
    switch (shape) {
        case BottleShape::Wine: return wine;
        case BottleShape::Beer: return beer;
        case BottleShape::Soda: return soda;
    }
    return wine;
}

GameObject* BuildRingTarget(const TargetTemplate& data, const Prefab& bulletHole, const Prefab& hitEffect, Transform* parent) {
    const TargetTemplate::Ring& ring = data.ring;
    GameObject* root = Engine::current().world().CreateGameObject(data.name, parent);
    ShootingTarget* target = AddTarget(root, data, bulletHole, hitEffect);
    target->ringDatas = ring.rings;
    target->targetRadius = ring.radius;
    target->roundValue = ring.roundValue;
    target->sampling = ring.sampling;
    target->fontSize = ring.fontSize;

    auto face = std::make_shared<Material>(data.name + "-rings", "Standard");
    face->SetFloat("_Cutoff", kLabelAlphaCutoff);
    if (auto atlas = Assets().Load<Texture>(kRingAtlas)) {
        // Every ring segment stretches the whole face strip over a sliver: the smallest
        // sizes of the atlas would average the strip with the transparent half and punch
        // holes in the faces, and wrapping would blend u 0 with the far edge of the numbers.
        if (atlas->mipmapLevels != kRingAtlasLevels || atlas->wrapMode != TextureWrapMode::Clamp) {
            atlas->mipmapLevels = kRingAtlasLevels;
            atlas->wrapMode = TextureWrapMode::Clamp;
            ++atlas->version;
        }
        face->mainTexture(std::move(atlas));
    } else {
        // Without the atlas every label would be a solid square: better no numbers at all.
        spdlog::warn("target '{}': no {}; its rings are drawn without numbers", data.name, kRingAtlas);
        for (auto& r : target->ringDatas) r.showRing = false;
    }
    target->roundMaterial = std::move(face);

    // The board: a white disc with some thickness, its face just behind the rings.
    const float boardRadius = ring.radius * (1 + ring.boardMargin);
    GameObject* board = Part("Board", root->transform(), MeshFactory::Cylinder(boardRadius, kBoardThickness, kBoardSegments),
                             Lit("target-board", ring.boardColor), {0, 0, kBoardGap + kBoardThickness / 2});
    board->transform()->localEulerAngles({90, 0, 0});
    if (ring.standHeight > 0) BuildStand(root->transform(), ring, boardRadius);

    // The shooter's ray stops on the board's face, rim included (which scores nothing).
    root->AddComponent<MeshCollider>()->sharedMesh = MeshFactory::Disc(boardRadius, kBoardSegments);
    target->AddRoundTargetRenderer();
    return root;
}

GameObject* BuildBottle(const TargetTemplate& data, const Prefab& bulletHole, const Prefab& hitEffect, Transform* parent) {
    const TargetTemplate::Shape& shape = data.mesh;
    GameObject* root = Engine::current().world().CreateGameObject(data.name, parent);
    ShootingTarget* target = AddTarget(root, data, bulletHole, hitEffect);
    target->score = shape.score;

    const std::vector<Vector2>& unit = BottleProfile(shape.shape);
    std::vector<Vector2> profile;
    profile.reserve(unit.size());
    for (const Vector2 p : unit) profile.push_back(p * shape.height);
    std::shared_ptr<Mesh> glass = MeshFactory::Lathe(profile, kBottleSegments);

    auto material = std::make_shared<Material>(data.name + "-glass", "Legacy Shaders/Transparent/Diffuse");
    material->color(shape.glassColor);
    material->SetFloat("_Glossiness", 0.85f);
    root->AddComponent<MeshFilter>()->mesh(glass);
    root->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    root->AddComponent<MeshCollider>()->sharedMesh = MeshFactory::Lathe(CoarseProfile(profile), kBottleColliderSegments);
    if (shape.capColor) AddCap(root->transform(), shape, unit);
    if (data.isHitDestroy) {
        // Breaking is its hit: the pieces fly besides the template's burst of particles.
        const Handle<ShootingTarget> self = target;
        target->m_onHit.Subscribe(self, [self, shape] {
            if (const ShootingTarget* bottle = self.get()) BreakIntoShards(*bottle, shape);
        });
    }
    return root;
}

GameObject* BuildBulletHole(const BulletHoleTemplate& data, Transform* parent) {
    auto material = std::make_shared<Material>("bullet-hole", "Unlit/Transparent");
    material->color(data.color);
    if (!data.texture.empty()) {
        if (auto texture = Assets().Load<Texture>(data.texture))
            material->mainTexture(std::move(texture));
        else
            spdlog::warn("bullet hole: no texture {}", data.texture);
    }
    GameObject* hole = Engine::current().world().CreateGameObject("BulletHole", parent);
    hole->AddComponent<MeshFilter>()->mesh(MeshFactory::Quad(data.size, data.size));
    hole->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    return hole;
}

GameObject* BuildHitEffect(const HitEffectTemplate& data, Transform* parent) {
    GameObject* go = Engine::current().world().CreateGameObject("HitEffect_" + data.name, parent);
    // Bursts fly back towards the shooter, who looks down +z.
    go->transform()->localEulerAngles({0, 180, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    if (!data.texture.empty()) {
        ps->texture = Assets().Load<Texture>(data.texture);
        if (!ps->texture) spdlog::warn("hit effect '{}': no texture {}; drawing soft dots", data.name, data.texture);
    }
    ps->loop = false;
    ps->playOnAwake = false;
    ps->Stop();
    ps->emissionRate = 0;
    ps->startColor = data.color;
    ps->startColorMax = data.colorMax;
    ps->randomColor = !(data.color == data.colorMax);
    ps->startSpeed = data.speed;
    ps->shapeAngle = data.spread;
    ps->startLifetime = data.lifetime;
    ps->startSize = data.size;
    ps->startSizeVariation = 0.4f;
    ps->startRotationSpeed = 200;
    ps->gravity = {0, data.gravity, 0};
    ps->Emit(data.count);
    return go;
}

}  // namespace vantor::TargetPrefabs
