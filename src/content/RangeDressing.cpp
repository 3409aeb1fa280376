#include "content/RangeDressing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Core.h"
#include "platform/core/Light.h"
#include "platform/core/MeshFactory.h"
#include "platform/core/RenderSettings.h"
#include "platform/core/Renderers.h"
#include "platform/core/TextureNoise.h"

namespace vantor::range {

namespace {

using noise::Byte;
using noise::Noise01;
float TiledNoise(float x, float y, int period, std::uint32_t seed) { return noise::TiledNoise(x, y, period, period, seed); }

}  // namespace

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
    auto t = std::make_shared<Texture>("range-leaf", size, size);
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

std::shared_ptr<Material> Lit(const char* name, Color color, float gloss) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->color(color);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    return m;
}

GameObject* MeshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position,
                       Transform* parent) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->localPosition(position);
    go->AddComponent<MeshFilter>()->mesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    return go;
}

void BuildGround() {
    auto grass = Lit("range-grass", Color::white());
    grass->mainTexture(ArtOr("Textures/ground", [] {
        return GroundTexture("range-grass-texture", {0.2f, 0.36f, 0.12f, 1}, {0.42f, 0.6f, 0.22f, 1}, 7);
    }));
    MeshObject("Ground", MeshFactory::Plane(120, 300, {16, 40}), grass, {0, 0, 130});
    auto sand = Lit("range-lane", Color::white());
    sand->mainTexture(GroundTexture("range-lane-texture", {0.62f, 0.5f, 0.34f, 1}, {0.82f, 0.72f, 0.52f, 1}, 11));
    MeshObject("Lane", MeshFactory::Plane(3.2f, 140, {2, 80}), sand, {0, 0.01f, 62});
}

void BuildRopes() {
    auto rope = std::make_shared<Material>("range-rope", "Unlit/Color");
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
        auto wood = Lit("range-rope-post", {0.5f, 0.36f, 0.22f, 1});
        for (int i = 0; i <= 60; i += 6)
            MeshObject("RopePost", MeshFactory::Cylinder(0.04f, 0.6f, 8), wood, {x, 0.3f, static_cast<float>(i)});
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

void BuildSkyAndSun(Vector3 sunTravel) {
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
    sun->transform()->forward(glm::normalize(sunTravel));
    sun->AddComponent<Light>()->intensity = 1.05f;
}

}  // namespace vantor::range
