#include "shooting/ShooterModels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <spdlog/spdlog.h>
#include <tuple>

#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshFactory.h"
#include "platform/core/Renderers.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "shooting/BulletTrail.h"
#include "shooting/ShooterMeshes.h"
#include "shooting/ShootingGun.h"

namespace vantor::ShooterModels {

namespace {

using namespace ShooterMeshes;

// The lens mask opens over the rifle's raise, on the game clock.
constexpr float kLensOpenSeconds = 0.7f;
// The mask tints its glass texture: as it is when closed, clear when open.
constexpr Color kLensClosed{1, 1, 1, 1};

Transform* Mark(const char* name, Transform* parent, Vector3 position, Vector3 degrees = {0, 0, 0}) {
    GameObject* go = Engine::current().world().CreateGameObject(name, parent);
    go->transform()->localPosition(position);
    go->transform()->localEulerAngles(degrees);
    return go->transform();
}

Section S(float z, float y, float halfWidth, float halfHeight, float corner = 1e9f) {
    return {{0, y, z}, halfWidth, halfHeight, corner};
}

// Knurled bands: alternating ridges between `outer` and `inner` from z0 to z1.
void Knurl(std::vector<Vector2>& profile, float outer, float inner, float z0, float z1, int ridges) {
    const float step = (z1 - z0) / static_cast<float>(ridges);
    for (int i = 0; i < ridges; ++i) {
        const float z = z0 + step * static_cast<float>(i);
        profile.push_back({inner, z});
        profile.push_back({outer, z + step * 0.25f});
        profile.push_back({outer, z + step * 0.75f});
    }
    profile.push_back({inner, z1});
}

// A profile point given twice: a sharp edge.
void Sharp(std::vector<Vector2>& profile, float r, float z) {
    profile.push_back({r, z});
    profile.push_back({r, z});
}

// Turned parts pointing up (+y) and to the right (+x) instead of forward.
constexpr Vector3 kPointUp{-90, 0, 0};
constexpr Vector3 kPointRight{0, 90, 0};

// A knob turned along +z from 0 to `height`: a knurled cap over a plain skirt.
std::shared_ptr<Mesh> Knob(float radius, float height, int ridges) {
    std::vector<Vector2> p;
    Sharp(p, radius * 0.82f, 0);
    p.push_back({radius * 0.82f, height * 0.3f});
    Sharp(p, radius, height * 0.32f);
    Knurl(p, radius, radius * 0.93f, height * 0.36f, height * 0.92f, ridges);
    Sharp(p, radius, height * 0.96f);
    p.push_back({radius * 0.9f, height});
    return Turned(p, 40);
}

struct Finishes {
    std::shared_ptr<Material> steel, dark, rubber, accent, stock;
};

// ---------------------------------------------------------------------------------------
// Rifles. Bore along +z at y = 0; the origin is over the trigger, so the hands and the scope
// mount sit near it on every rifle.

struct RifleShape {
    float muzzle;       // z of the muzzle's face
    float mountZ;       // where the scope's origin goes on the receiver
    float mountY;
    Vector3 leftGrip, rightGrip;
};

void BoltAction(ModelBuilder& b, const Finishes& f, float receiverRadius, float rear, float front, float knob) {
    std::vector<Vector2> receiver;
    Sharp(receiver, 0, rear - 0.03f);
    receiver.push_back({receiverRadius * 0.55f, rear - 0.03f});
    receiver.push_back({receiverRadius * 0.72f, rear - 0.022f});
    Sharp(receiver, receiverRadius * 0.72f, rear);
    Sharp(receiver, receiverRadius, rear);
    receiver.push_back({receiverRadius, front - 0.004f});
    Sharp(receiver, receiverRadius * 0.92f, front);
    b.Add(f.steel, *Turned(receiver, 36));
    // The ejection port on the right, the bolt's shine through it.
    b.Add(f.dark, *RoundedBox({0.004f, receiverRadius * 0.9f, 0.055f}, 0.0015f), {receiverRadius * 0.8f, 0.004f, front - 0.07f});
    // Bolt handle from the rear of the action, swept down and back to its knob.
    const std::vector<Vector3> handle = {{receiverRadius * 0.6f, 0.003f, rear + 0.03f},
                                         {receiverRadius + 0.012f, 0.0f, rear + 0.027f},
                                         {receiverRadius + 0.024f, -0.012f, rear + 0.021f},
                                         {receiverRadius + 0.029f, -0.02f, rear + 0.016f}};
    b.Add(f.steel, *Rod(handle, 0.0032f));
    b.Add(f.steel, *MeshFactory::Sphere(knob, 20, 12), handle.back() + Vector3{0.002f, -0.002f, 0});
}

void Barrel(ModelBuilder& b, const Finishes& f, float from, float to, float breech, float muzzle) {
    std::vector<Vector2> p;
    Sharp(p, breech * 1.08f, from);
    p.push_back({breech * 1.08f, from + 0.012f});
    Sharp(p, breech, from + 0.016f);
    p.push_back({breech, from + 0.05f});
    p.push_back({muzzle, to - 0.004f});
    Sharp(p, muzzle * 0.92f, to);
    Sharp(p, 0.0032f, to);
    p.push_back({0.0032f, to - 0.012f});
    b.Add(f.steel, *Turned(p, 32));
}

void TriggerGroup(ModelBuilder& b, const Finishes& f, float y, float z) {
    // Guard: a flat band bent round under the trigger.
    std::vector<Section> guard;
    for (const Vector3& p : Arc({0, y - 0.012f, z - 0.006f}, 0.026f, 15, -200, 16)) guard.push_back({p, 0.0045f, 0.0017f});
    b.Add(f.steel, *Loft(guard, 2));
    std::vector<Section> blade;
    for (const Vector3& p : Arc({0, y + 0.004f, z + 0.022f}, 0.03f, -120, -160, 5)) blade.push_back({p, 0.0026f, 0.0019f});
    b.Add(f.steel, *Loft(blade, 2));
}

void SlingStud(ModelBuilder& b, const Finishes& f, Vector3 at) {
    b.Add(f.steel, *MeshFactory::Cylinder(0.003f, 0.008f, 12), at + Vector3{0, 0.002f, 0});
    std::vector<Vector3> loop;
    for (int i = 0; i <= 14; ++i) {
        const float a = glm::radians(-90 + 360.0f * static_cast<float>(i) / 14);
        loop.push_back(at + Vector3{0, -0.009f + 0.007f * std::sin(a), 0.007f * std::cos(a)});
    }
    b.Add(f.steel, *Rod(loop, 0.0013f, 2));
}

RifleShape Ranger(ModelBuilder& b) {
    Finishes f;
    f.steel = Paint("Ranger_Steel", {0.15f, 0.16f, 0.19f, 1}, 0.8f);
    f.dark = Paint("Ranger_Dark", {0.05f, 0.05f, 0.06f, 1}, 0.3f);
    f.rubber = Paint("Ranger_Pad", {0.07f, 0.065f, 0.06f, 1}, 0.1f);
    f.accent = Paint("Ranger_Spacer", {0.9f, 0.88f, 0.82f, 1}, 0.2f);
    f.stock = Paint("Ranger_Wood", {0.74f, 0.43f, 0.2f, 1}, 0.45f, WoodTexture());

    // The stock: a straight comb from the butt to the action; underneath, the line dips
    // into a rounded semi-pistol grip behind the trigger; a tapering fore-end cradles the
    // barrel.
    b.Add(f.stock, *Loft({S(-0.44f, -0.058f, 0.0195f, 0.062f, 0.014f), S(-0.40f, -0.055f, 0.0205f, 0.059f, 0.016f),
                          S(-0.30f, -0.0465f, 0.0202f, 0.0505f, 0.017f), S(-0.20f, -0.039f, 0.019f, 0.041f, 0.016f),
                          S(-0.155f, -0.0395f, 0.0166f, 0.0395f, 0.015f), S(-0.125f, -0.0465f, 0.0162f, 0.0455f, 0.015f),
                          S(-0.1f, -0.047f, 0.0165f, 0.047f, 0.015f), S(-0.08f, -0.0405f, 0.017f, 0.0415f, 0.014f),
                          S(-0.065f, -0.028f, 0.0175f, 0.03f, 0.013f), S(-0.045f, -0.0225f, 0.018f, 0.0245f, 0.012f),
                          S(0.0f, -0.022f, 0.0185f, 0.0245f, 0.011f), S(0.12f, -0.019f, 0.018f, 0.0205f, 0.011f),
                          S(0.30f, -0.0165f, 0.016f, 0.0175f, 0.01f), S(0.355f, -0.0165f, 0.0148f, 0.016f, 0.01f),
                          S(0.372f, -0.0175f, 0.0105f, 0.011f, 0.008f)},
                         5));
    // Butt pad behind a white spacer.
    b.Add(f.accent, *Loft({S(-0.444f, -0.058f, 0.0196f, 0.0622f, 0.014f), S(-0.44f, -0.058f, 0.0196f, 0.0622f, 0.014f)}, 5));
    b.Add(f.rubber, *Loft({S(-0.466f, -0.059f, 0.0185f, 0.06f, 0.013f), S(-0.458f, -0.0585f, 0.0196f, 0.0625f, 0.014f),
                           S(-0.444f, -0.058f, 0.0196f, 0.0622f, 0.014f)},
                          5));

    BoltAction(b, f, 0.0155f, -0.085f, 0.115f, 0.0082f);
    Barrel(b, f, 0.115f, 0.62f, 0.0125f, 0.0085f);
    TriggerGroup(b, f, -0.045f, -0.02f);
    b.Add(f.steel, *RoundedBox({0.024f, 0.004f, 0.07f}, 0.0015f), {0, -0.0462f, 0.05f});  // magazine floorplate
    // Two scope bases on the receiver.
    for (const float z : {-0.04f, 0.07f}) b.Add(f.steel, *RoundedBox({0.018f, 0.008f, 0.04f}, 0.002f), {0, 0.0155f, z});
    SlingStud(b, f, {0, -0.101f, -0.33f});
    SlingStud(b, f, {0, -0.036f, 0.31f});
    return {0.62f, 0.015f, 0.0195f, {0, -0.034f, 0.24f}, {0, -0.064f, -0.104f}};
}

RifleShape Hunter(ModelBuilder& b) {
    Finishes f;
    f.steel = Paint("Hunter_Steel", {0.13f, 0.135f, 0.15f, 1}, 0.75f);
    f.dark = Paint("Hunter_Dark", {0.04f, 0.04f, 0.045f, 1}, 0.25f);
    f.rubber = Paint("Hunter_Pad", {0.06f, 0.06f, 0.06f, 1}, 0.1f);
    f.accent = Paint("Hunter_Brake", {0.2f, 0.21f, 0.23f, 1}, 0.85f);
    f.stock = Paint("Hunter_Stock", {0.4f, 0.5f, 0.24f, 1}, 0.3f, StippleTexture());

    // Thumbhole stock: a tall butt whose comb rises under the cheek, a bar over the thumb
    // that carries the comb forward to the action, and a grip that closes the loop below.
    auto bySpan = [](float z, float top, float bottom, float halfWidth, float corner) {
        return S(z, (top + bottom) / 2, halfWidth, (top - bottom) / 2, corner);
    };
    b.Add(f.stock, *Loft({bySpan(-0.47f, 0.012f, -0.12f, 0.021f, 0.014f), bySpan(-0.43f, 0.018f, -0.117f, 0.0225f, 0.016f),
                          bySpan(-0.37f, 0.021f, -0.111f, 0.0225f, 0.017f), bySpan(-0.3f, 0.015f, -0.102f, 0.0215f, 0.016f),
                          bySpan(-0.235f, 0.011f, -0.097f, 0.0205f, 0.015f), bySpan(-0.212f, 0.009f, -0.094f, 0.0175f, 0.013f),
                          bySpan(-0.2f, 0.005f, -0.088f, 0.011f, 0.009f)},
                         5));
    b.Add(f.stock, *Loft({bySpan(-0.25f, 0.0115f, -0.012f, 0.0178f, 0.011f), bySpan(-0.18f, 0.009f, -0.0135f, 0.0168f, 0.01f),
                          bySpan(-0.12f, 0.006f, -0.017f, 0.0168f, 0.01f), bySpan(-0.085f, 0.004f, -0.026f, 0.018f, 0.011f),
                          bySpan(-0.06f, 0.002f, -0.045f, 0.0195f, 0.012f)},
                         5));
    // The grip sweeps down from the action and turns back into the lower bar, one piece.
    const struct {
        float y, z, halfWidth, halfHeight;
    } loop[] = {{-0.03f, -0.062f, 0.018f, 0.022f},  {-0.06f, -0.088f, 0.0176f, 0.0215f}, {-0.085f, -0.112f, 0.0172f, 0.02f},
                {-0.1f, -0.136f, 0.017f, 0.017f},   {-0.104f, -0.162f, 0.0167f, 0.0135f}, {-0.1f, -0.192f, 0.0165f, 0.0122f},
                {-0.093f, -0.225f, 0.0168f, 0.012f}, {-0.088f, -0.255f, 0.017f, 0.012f}};
    std::vector<Section> grip;
    for (const auto& p : loop) grip.emplace_back(Vector3{0, p.y, p.z}, p.halfWidth, p.halfHeight, 0.011f);
    b.Add(f.stock, *Loft(grip, 5));
    // A wide beavertail fore-end with cooling slots.
    b.Add(f.stock, *Loft({S(-0.075f, -0.024f, 0.02f, 0.026f, 0.012f), S(0.0f, -0.025f, 0.0215f, 0.027f, 0.012f),
                          S(0.16f, -0.022f, 0.022f, 0.024f, 0.012f), S(0.4f, -0.021f, 0.0205f, 0.0215f, 0.011f),
                          S(0.43f, -0.021f, 0.0185f, 0.019f, 0.01f), S(0.442f, -0.022f, 0.013f, 0.014f, 0.008f)},
                         5));
    for (int i = 0; i < 3; ++i)
        b.AddPair(f.dark, *RoundedBox({0.003f, 0.009f, 0.045f}, 0.0015f), {0.0212f, -0.018f, 0.2f + 0.065f * static_cast<float>(i)});
    b.Add(f.rubber, *Loft({bySpan(-0.5f, 0.01f, -0.117f, 0.0198f, 0.013f), bySpan(-0.49f, 0.0115f, -0.1195f, 0.0212f, 0.014f),
                           bySpan(-0.468f, 0.012f, -0.12f, 0.0212f, 0.014f)},
                          5));

    BoltAction(b, f, 0.0168f, -0.092f, 0.12f, 0.0098f);
    Barrel(b, f, 0.12f, 0.74f, 0.0138f, 0.0105f);
    // The brake: a heavy sleeve with three ports each side.
    std::vector<Vector2> brake;
    Sharp(brake, 0.0112f, 0.735f);
    Sharp(brake, 0.0148f, 0.735f);
    brake.push_back({0.0148f, 0.8f});
    Sharp(brake, 0.0138f, 0.804f);
    Sharp(brake, 0.0045f, 0.804f);
    brake.push_back({0.0045f, 0.79f});
    b.Add(f.accent, *Turned(brake, 32));
    for (int i = 0; i < 3; ++i)
        b.AddPair(f.dark, *RoundedBox({0.004f, 0.012f, 0.011f}, 0.0015f), {0.0135f, 0, 0.748f + 0.018f * static_cast<float>(i)});
    TriggerGroup(b, f, -0.05f, -0.012f);
    b.Add(f.dark, *RoundedBox({0.026f, 0.02f, 0.075f}, 0.003f), {0, -0.05f, 0.05f});  // box magazine
    b.Add(f.steel, *RoundedBox({0.014f, 0.006f, 0.21f}, 0.0018f), {0, 0.0178f, 0.015f});  // one-piece base
    SlingStud(b, f, {0, -0.045f, 0.39f});
    return {0.804f, 0.015f, 0.0208f, {0, -0.036f, 0.26f}, {0, -0.07f, -0.095f}};
}

RifleShape Marksman(ModelBuilder& b) {
    Finishes f;
    f.steel = Paint("Marksman_Metal", {0.09f, 0.095f, 0.1f, 1}, 0.6f);
    f.dark = Paint("Marksman_Black", {0.035f, 0.035f, 0.04f, 1}, 0.35f);
    f.rubber = Paint("Marksman_Rubber", {0.05f, 0.05f, 0.05f, 1}, 0.05f);
    f.accent = Paint("Marksman_Polymer", {0.06f, 0.06f, 0.065f, 1}, 0.15f, StippleTexture());
    f.stock = Paint("Marksman_Tan", {0.72f, 0.6f, 0.4f, 1}, 0.35f, StippleTexture());

    // Chassis: a flat-sided receiver with a full-length rail, a long free-float handguard.
    b.Add(f.steel, *RoundedBox({0.032f, 0.036f, 0.22f}, 0.005f), {0, -0.002f, 0.005f});
    b.Add(f.stock, *Loft({S(0.1f, -0.003f, 0.0215f, 0.0235f, 0.007f), S(0.44f, -0.003f, 0.0215f, 0.0235f, 0.007f),
                          S(0.448f, -0.003f, 0.019f, 0.021f, 0.006f)},
                         3));
    for (int i = 0; i < 4; ++i)
        b.AddPair(f.dark, *RoundedBox({0.003f, 0.007f, 0.032f}, 0.0014f), {0.0212f, -0.004f, 0.16f + 0.07f * static_cast<float>(i)});
    for (int i = 0; i < 3; ++i)
        b.Add(f.dark, *RoundedBox({0.01f, 0.003f, 0.032f}, 0.0012f), {0, -0.0265f, 0.19f + 0.07f * static_cast<float>(i)});
    // Picatinny rail: a base strip and its cross slots.
    b.Add(f.steel, *RoundedBox({0.021f, 0.004f, 0.54f}, 0.0012f), {0, 0.0182f, 0.16f});
    for (int i = 0; i < 54; ++i)
        b.Add(f.steel, *RoundedBox({0.0215f, 0.0035f, 0.0052f}, 0.0009f), {0, 0.0215f, -0.105f + 0.01f * static_cast<float>(i)});
    // Barrel and a boxy three-port brake.
    Barrel(b, f, 0.11f, 0.68f, 0.013f, 0.0115f);
    b.Add(f.steel, *RoundedBox({0.03f, 0.026f, 0.072f}, 0.004f), {0, 0, 0.716f});
    for (int i = 0; i < 3; ++i)
        b.AddPair(f.dark, *RoundedBox({0.003f, 0.018f, 0.012f}, 0.0012f), {0.0142f, 0, 0.695f + 0.02f * static_cast<float>(i)});
    b.Add(f.dark, *MeshFactory::Disc(0.005f, 20), {0, 0, 0.7521f}, {0, 180, 0});
    // Bolt with a big tactical knob.
    const std::vector<Vector3> handle = {{0.014f, 0.004f, -0.06f}, {0.028f, 0.0f, -0.064f}, {0.04f, -0.012f, -0.07f}};
    b.Add(f.steel, *Rod(handle, 0.0034f));
    b.Add(f.dark, *Turned({{0.0f, -0.006f}, {0.0085f, -0.006f}, {0.0092f, 0.0f}, {0.0085f, 0.007f}, {0.0f, 0.007f}}, 24),
          handle.back() + Vector3{0.004f, -0.004f, 0}, {0, 90, 0});
    // Magazine, trigger guard and a polymer pistol grip.
    b.Add(f.dark, *RoundedBox({0.026f, 0.075f, 0.058f}, 0.004f), {0, -0.056f, 0.045f}, {-5, 0, 0});
    b.Add(f.dark, *RoundedBox({0.028f, 0.006f, 0.062f}, 0.002f), {0, -0.096f, 0.049f}, {-5, 0, 0});
    TriggerGroup(b, f, -0.046f, -0.018f);
    b.Add(f.accent, *Loft({{{0, -0.02f, -0.055f}, 0.0165f, 0.02f, 0.012f}, {{0, -0.055f, -0.068f}, 0.016f, 0.0205f, 0.012f},
                           {{0, -0.09f, -0.082f}, 0.0158f, 0.0195f, 0.012f}, {{0, -0.104f, -0.088f}, 0.015f, 0.018f, 0.011f}},
                          4));
    // Folding stock: buffer tube, tan butt with an adjustable cheek piece on two posts.
    b.Add(f.dark, *Turned({{0.0f, -0.3f}, {0.0135f, -0.3f}, {0.0135f, -0.3f}, {0.0135f, -0.1f}, {0.0135f, -0.1f}, {0.0f, -0.1f}}, 28));
    b.Add(f.stock, *Loft({S(-0.455f, -0.038f, 0.019f, 0.06f, 0.008f), S(-0.44f, -0.037f, 0.02f, 0.062f, 0.009f),
                          S(-0.36f, -0.03f, 0.0195f, 0.05f, 0.009f), S(-0.3f, -0.014f, 0.018f, 0.032f, 0.009f),
                          S(-0.285f, -0.01f, 0.016f, 0.026f, 0.008f)},
                         4));
    b.Add(f.stock, *RoundedBox({0.028f, 0.014f, 0.15f}, 0.005f), {0, 0.034f, -0.35f});
    for (const float z : {-0.39f, -0.31f}) b.Add(f.steel, *MeshFactory::Cylinder(0.0035f, 0.03f, 12), {0, 0.018f, z});
    b.Add(f.rubber, *Loft({S(-0.47f, -0.039f, 0.0185f, 0.058f, 0.008f), S(-0.455f, -0.038f, 0.0195f, 0.0605f, 0.008f)}, 4));
    // Bipod, legs spread under the handguard's front.
    b.Add(f.dark, *RoundedBox({0.03f, 0.014f, 0.028f}, 0.003f), {0, -0.031f, 0.41f});
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 top{side * 0.011f, -0.036f, 0.41f};
        const Vector3 foot{side * 0.052f, -0.2f, 0.455f};
        b.Add(f.dark, *Rod({top, top + (foot - top) * 0.55f}, 0.0048f));
        b.Add(f.steel, *Rod({top + (foot - top) * 0.5f, foot}, 0.0034f));
        b.Add(f.rubber, *MeshFactory::Sphere(0.0065f, 14, 8), foot);
    }
    return {0.752f, 0.015f, 0.0233f, {0, -0.032f, 0.26f}, {0, -0.062f, -0.073f}};
}

using RifleBuilder = RifleShape (*)(ModelBuilder&);

struct GunModel {
    const char* name;
    RifleBuilder build;
};

const GunModel kGuns[] = {{"ranger", Ranger}, {"hunter", Hunter}, {"marksman", Marksman}};

// ---------------------------------------------------------------------------------------
// Scopes. Origin at the mount's foot, which the rifle's redDotPosition carries; the tube's
// axis runs along +z at `axis` above it, the eyepiece at the back.

struct ScopeShape {
    float axis;
    float lensRadius;  // of the picture inside the eyepiece
};

// Every scope's eyepiece ends this far behind its mount, so the raised rifle brings each
// lens to the same distance from the eye, and the picture to about the same size.
constexpr float kEyepieceZ = -0.15f;

struct ScopeFinishes {
    std::shared_ptr<Material> body, dark, glass, accent;
};

// The eyepiece's back: a rim round the recess the lens sits in (the recess's floor lies
// behind the lens, so the lens is what the eye sees).
void Eyepiece(std::vector<Vector2>& p, float lens, float rim) {
    p.push_back({lens + 0.0004f, kEyepieceZ + 0.009f});
    Sharp(p, lens + 0.0004f, kEyepieceZ);
    Sharp(p, rim, kEyepieceZ);
}

void Rings(ModelBuilder& b, const ScopeFinishes& f, float axis, float tube, std::initializer_list<float> zs) {
    for (const float z : zs) {
        std::vector<Vector2> ring;
        Sharp(ring, tube, z - 0.007f);
        Sharp(ring, tube + 0.0035f, z - 0.007f);
        ring.push_back({tube + 0.0035f, z + 0.007f});
        Sharp(ring, tube, z + 0.007f);
        b.Add(f.dark, *Turned(ring, 32), {0, axis, 0});
        b.Add(f.dark, *RoundedBox({0.016f, axis - tube * 0.6f, 0.014f}, 0.002f), {0, (axis - tube * 0.6f) / 2, z});
        b.AddPair(f.dark, *MeshFactory::Cylinder(0.0022f, 0.004f, 10), {tube + 0.004f, axis - tube * 0.55f, z}, {0, 0, 90});
    }
}

void FrontGlass(ModelBuilder& b, const ScopeFinishes& f, float axis, float z, float radius) {
    b.Add(f.glass, *MeshFactory::Disc(radius, 40), {0, axis, z}, {0, 180, 0});
}

ScopeShape RedDotSight(ModelBuilder& b) {
    ScopeFinishes f;
    f.body = Paint("RedDot_Body", {0.2f, 0.21f, 0.24f, 1}, 0.55f);
    f.dark = Paint("RedDot_Black", {0.04f, 0.04f, 0.045f, 1}, 0.3f);
    f.glass = Paint("RedDot_Glass", {0.62f, 0.16f, 0.1f, 1}, 0.95f);
    f.accent = Paint("RedDot_Red", {0.85f, 0.12f, 0.08f, 1}, 0.5f);
    const float axis = 0.034f, back = kEyepieceZ, front = back + 0.094f, lens = 0.0156f;
    std::vector<Vector2> tube;
    Eyepiece(tube, lens, 0.019f);
    tube.push_back({0.0192f, back + 0.01f});
    Sharp(tube, 0.0185f, back + 0.012f);
    tube.push_back({0.0185f, front - 0.02f});
    Sharp(tube, 0.0205f, front - 0.016f);
    tube.push_back({0.0205f, front});
    Sharp(tube, 0.0178f, front);
    tube.push_back({0.0178f, front - 0.006f});
    b.Add(f.body, *Turned(tube, 40), {0, axis, 0});
    // A red band behind the hood.
    std::vector<Vector2> band;
    Sharp(band, 0.0187f, front - 0.024f);
    Sharp(band, 0.0189f, front - 0.024f);
    Sharp(band, 0.0189f, front - 0.019f);
    Sharp(band, 0.0187f, front - 0.019f);
    b.Add(f.accent, *Turned(band, 40), {0, axis, 0});
    // A riser under the sight, on a cantilever plate that reaches forward to the mount.
    const float middle = (back + front) / 2;
    b.Add(f.dark, *RoundedBox({0.026f, axis - 0.014f, 0.06f}, 0.003f), {0, (axis - 0.014f) / 2 + 0.004f, middle});
    b.Add(f.dark, *RoundedBox({0.022f, 0.006f, front - back + 0.05f}, 0.002f), {0, 0.003f, middle + 0.025f});
    b.AddPair(f.dark, *MeshFactory::Cylinder(0.0026f, 0.005f, 10), {0.012f, 0.003f, 0.0f}, {0, 0, 90});
    b.Add(f.dark, *Knob(0.0075f, 0.011f, 7), {0.0175f, axis - 0.002f, middle}, kPointRight);
    b.Add(f.body, *Knob(0.0065f, 0.01f, 6), {0, axis + 0.0175f, middle - 0.008f}, kPointUp);
    FrontGlass(b, f, axis, front - 0.004f, 0.0178f);
    return {axis, lens};
}

ScopeShape TacticalScope(ModelBuilder& b) {
    ScopeFinishes f;
    f.body = Paint("Tactical_Body", {0.07f, 0.072f, 0.08f, 1}, 0.6f);
    f.dark = Paint("Tactical_Black", {0.03f, 0.03f, 0.034f, 1}, 0.3f);
    f.glass = Paint("Tactical_Glass", {0.08f, 0.22f, 0.3f, 1}, 0.95f);
    f.accent = Paint("Tactical_Marks", {0.85f, 0.85f, 0.8f, 1}, 0.2f);
    const float axis = 0.044f, back = kEyepieceZ, lens = 0.0172f;
    std::vector<Vector2> p;
    Eyepiece(p, lens, 0.0195f);
    p.push_back({0.0198f, back + 0.02f});
    p.push_back({0.019f, back + 0.04f});
    Sharp(p, 0.0175f, back + 0.046f);
    Knurl(p, 0.0168f, 0.0158f, back + 0.05f, back + 0.075f, 8);  // power ring
    p.push_back({0.0138f, back + 0.085f});
    Sharp(p, 0.0127f, back + 0.094f);
    p.push_back({0.0127f, 0.07f});
    p.push_back({0.0137f, 0.08f});
    p.push_back({0.0205f, 0.112f});
    Sharp(p, 0.0222f, 0.118f);
    p.push_back({0.0222f, 0.15f});
    Sharp(p, 0.0212f, 0.154f);
    Sharp(p, 0.0188f, 0.154f);
    p.push_back({0.0188f, 0.148f});
    b.Add(f.body, *Turned(p, 44), {0, axis, 0});
    // Turret saddle with elevation (up) and windage (right) knobs, parallax on the left.
    b.Add(f.body, *Loft({S(-0.022f, 0, 0.0148f, 0.0148f), S(-0.016f, 0, 0.016f, 0.016f), S(0.016f, 0, 0.016f, 0.016f),
                         S(0.022f, 0, 0.0148f, 0.0148f)},
                        6),
          {0, axis, 0});
    b.Add(f.dark, *Knob(0.0098f, 0.016f, 12), {0, axis + 0.014f, 0}, kPointUp);
    b.Add(f.dark, *Knob(0.0092f, 0.014f, 11), {0.014f, axis, 0}, kPointRight);
    b.Add(f.dark, *Knob(0.0072f, 0.011f, 8), {-0.014f, axis, 0}, {0, -90, 0});
    b.Add(f.accent, *RoundedBox({0.0015f, 0.002f, 0.006f}, 0.0005f), {0, axis + 0.0131f, -0.0098f});
    Rings(b, f, axis, 0.0127f, {-0.05f, 0.045f});
    FrontGlass(b, f, axis, 0.1485f, 0.0188f);
    return {axis, lens};
}

ScopeShape LongRangeScope(ModelBuilder& b) {
    ScopeFinishes f;
    f.body = Paint("LongRange_Body", {0.1f, 0.105f, 0.12f, 1}, 0.65f);
    f.dark = Paint("LongRange_Black", {0.03f, 0.03f, 0.035f, 1}, 0.3f);
    f.glass = Paint("LongRange_Glass", {0.1f, 0.3f, 0.28f, 1}, 0.95f);
    f.accent = Paint("LongRange_Gold", {0.95f, 0.72f, 0.16f, 1}, 0.7f);
    const float axis = 0.056f, back = kEyepieceZ, front = 0.245f, lens = 0.0186f;
    std::vector<Vector2> p;
    Eyepiece(p, lens, 0.0212f);
    p.push_back({0.0215f, back + 0.03f});
    p.push_back({0.0205f, back + 0.05f});
    Sharp(p, 0.019f, back + 0.056f);
    Knurl(p, 0.0188f, 0.0176f, back + 0.06f, back + 0.09f, 9);
    p.push_back({0.016f, back + 0.1f});
    Sharp(p, 0.015f, back + 0.11f);
    p.push_back({0.015f, 0.12f});
    p.push_back({0.0162f, 0.132f});
    p.push_back({0.0282f, 0.175f});
    Sharp(p, 0.0305f, 0.182f);
    p.push_back({0.0305f, 0.208f});
    Sharp(p, 0.0298f, 0.211f);
    Sharp(p, 0.0312f, 0.211f);  // the sunshade
    p.push_back({0.0312f, front});
    Sharp(p, 0.0272f, front);
    p.push_back({0.0272f, front - 0.03f});
    b.Add(f.body, *Turned(p, 48), {0, axis, 0});
    // Gold bands at the eyepiece and the objective.
    for (const auto& [r, z0, z1] : {std::tuple{0.02165f, back + 0.012f, back + 0.02f}, std::tuple{0.031f, 0.186f, 0.192f}}) {
        std::vector<Vector2> band;
        Sharp(band, r - 0.0008f, z0);
        Sharp(band, r, z0);
        Sharp(band, r, z1);
        Sharp(band, r - 0.0008f, z1);
        b.Add(f.accent, *Turned(band, 48), {0, axis, 0});
    }
    // A tall turret saddle: elevation with a gold zero ring, windage, and a big side-focus
    // wheel on the left.
    const float turret = 0.01f;
    b.Add(f.body, *Loft({S(turret - 0.028f, 0, 0.0172f, 0.0172f), S(turret - 0.02f, 0, 0.0192f, 0.0192f),
                         S(turret + 0.02f, 0, 0.0192f, 0.0192f), S(turret + 0.028f, 0, 0.0172f, 0.0172f)},
                        6),
          {0, axis, 0});
    b.Add(f.dark, *Knob(0.0125f, 0.024f, 14), {0, axis + 0.016f, turret}, kPointUp);
    b.Add(f.accent, *MeshFactory::Cylinder(0.0126f, 0.0025f, 36), {0, axis + 0.0245f, turret});
    b.Add(f.dark, *Knob(0.011f, 0.018f, 12), {0.016f, axis, turret}, kPointRight);
    b.Add(f.dark, *Knob(0.021f, 0.008f, 18), {-0.016f, axis, turret}, {0, -90, 0});
    // A throw lever on the power ring.
    b.Add(f.dark, *RoundedBox({0.004f, 0.012f, 0.006f}, 0.0015f), {0.0165f, axis + 0.012f, back + 0.075f}, {0, 0, -35});
    Rings(b, f, axis, 0.015f, {-0.05f, 0.06f});
    FrontGlass(b, f, axis, front - 0.0295f, 0.0272f);
    return {axis, lens};
}

using ScopeBuilder = ScopeShape (*)(ModelBuilder&);

struct ScopeModel {
    const char* name;
    ScopeBuilder build;
};

const ScopeModel kScopes[] = {{"reddot", RedDotSight}, {"tactical", TacticalScope}, {"longrange", LongRangeScope}};

// The lens lies in its own x-z plane with UVs over its bounding square, as the scope's
// picture mapping expects; turned to face -z, its u runs right and v up.
std::shared_ptr<Mesh> LensMesh(float radius) {
    std::shared_ptr<Mesh> m = MeshFactory::Disc(radius, 48);
    // Disc lies in x-y facing -z; (x, y, z) -> (x, -z, y) lays it in x-z facing +y.
    for (Vector3& v : m->vertices) v = {v.x, -v.z, v.y};
    for (Vector3& n : m->normals) n = {n.x, -n.z, n.y};
    return m;
}

ScopeParts AddLens(Transform* root, const ScopeShape& shape, const std::string& model) {
    World& world = Engine::current().world();
    ScopeParts parts;
    GameObject* lens = world.CreateGameObject("Lens", root);
    lens->transform()->localPosition({0, shape.axis, kEyepieceZ + 0.005f});
    lens->transform()->localEulerAngles({-90, 0, 0});
    lens->AddComponent<MeshFilter>()->mesh(LensMesh(shape.lensRadius));
    auto* lensRenderer = lens->AddComponent<MeshRenderer>();
    // The scope gives it the red-dot camera's picture at run time.
    lensRenderer->sharedMaterial(Unlit(model + "_Lens", Color::white(), false));
    parts.lens = lensRenderer;

    // The mask sits just in front of the lens and fades away as the rifle comes up. It is
    // configured while inactive so its timeline finds its renderer when it wakes.
    GameObject* mask = world.CreateGameObject("LensMask", root);
    mask->SetActive(false);
    mask->transform()->localPosition({0, shape.axis, kEyepieceZ + 0.0035f});
    mask->AddComponent<MeshFilter>()->mesh(MeshFactory::Disc(shape.lensRadius + 0.0003f, 48));
    auto* maskRenderer = mask->AddComponent<MeshRenderer>();
    auto maskMaterial = Unlit(model + "_LensMask", kLensClosed, true);
    maskMaterial->mainTexture(LensGlassTexture());
    maskRenderer->sharedMaterial(std::move(maskMaterial));
    auto* runtime = mask->AddComponent<Zarn_TweenRuntime>();
    runtime->playType = Zarn_PlayType::One;
    runtime->awakePlay = false;
    runtime->lgnoreTimeScale = true;
    runtime->animationTime = kLensOpenSeconds;
    Zarn_Tween fade;
    fade._tweenType = Zarn_TweenType::ColorTween;
    fade._tweenObject = mask->transform();
    // Slow to start: the picture appears as the eyepiece reaches the eye.
    fade._curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    fade.SetValue(kLensClosed, Color{kLensClosed.r, kLensClosed.g, kLensClosed.b, 0});
    runtime->tweens.push_back(fade);
    runtime->enabled(false);
    mask->SetActive(true);
    parts.lensMask = maskRenderer;
    return parts;
}

// ---------------------------------------------------------------------------------------
// Cartridges, along +z, the origin at their middle.

struct CartridgeShape {
    float caseRadius, caseLength, neckRadius, bulletRadius, bulletLength, tipLength;
    bool belted;
};

void Cartridge(ModelBuilder& b, const CartridgeShape& c, const std::shared_ptr<Material>& caseMaterial,
               const std::shared_ptr<Material>& bulletMaterial, const std::shared_ptr<Material>& tipMaterial,
               const std::shared_ptr<Material>& bandMaterial, const std::shared_ptr<Material>& primer) {
    const float total = c.caseLength + c.bulletLength;
    const float base = -total / 2, mouth = base + c.caseLength;
    const float r = c.caseRadius;
    std::vector<Vector2> cs;
    Sharp(cs, 0, base);
    Sharp(cs, r * 0.96f, base);
    cs.push_back({r, base + 0.0006f});
    Sharp(cs, r, base + 0.0032f);
    Sharp(cs, r * 0.84f, base + 0.0042f);  // extractor groove
    Sharp(cs, r * 0.84f, base + 0.0058f);
    if (c.belted) {
        Sharp(cs, r * 1.02f, base + 0.0068f);
        Sharp(cs, r * 1.02f, base + 0.0098f);
        Sharp(cs, r * 0.97f, base + 0.0098f);
    } else {
        Sharp(cs, r * 0.99f, base + 0.0068f);
    }
    cs.push_back({r * 0.95f, mouth - c.caseLength * 0.18f});
    Sharp(cs, r * 0.95f, mouth - c.caseLength * 0.18f);
    cs.push_back({c.neckRadius, mouth - c.caseLength * 0.11f});
    Sharp(cs, c.neckRadius, mouth - c.caseLength * 0.11f);
    Sharp(cs, c.neckRadius, mouth);
    cs.push_back({c.bulletRadius, mouth});
    b.Add(caseMaterial, *Turned(cs, 32));
    b.Add(primer, *MeshFactory::Disc(r * 0.36f, 24), {0, 0, base - 0.0001f});

    // The bullet: a short straight shank out of the case mouth, then the ogive; a tip of
    // another colour where the data gives it one.
    const float ogiveStart = mouth + c.bulletLength * 0.22f;
    const float tipStart = mouth + c.bulletLength - c.tipLength;
    auto ogive = [&](float z) {
        const float t = std::clamp((z - ogiveStart) / (mouth + c.bulletLength - ogiveStart), 0.0f, 1.0f);
        return c.bulletRadius * std::sqrt(std::max(0.0f, 1 - t * t)) * (1 - 0.08f * t);
    };
    std::vector<Vector2> bs;
    Sharp(bs, c.bulletRadius, mouth - 0.002f);
    bs.push_back({c.bulletRadius, ogiveStart});
    const float end = c.tipLength > 0 ? tipStart : mouth + c.bulletLength;
    for (int i = 1; i <= 8; ++i) {
        const float z = ogiveStart + (end - ogiveStart) * static_cast<float>(i) / 8;
        bs.push_back({ogive(z), z});
    }
    if (c.tipLength <= 0) bs.back().x = 0;
    b.Add(bulletMaterial, *Turned(bs, 32));
    if (c.tipLength > 0) {
        std::vector<Vector2> ts;
        Sharp(ts, ogive(tipStart) * 0.98f, tipStart - 0.0004f);
        for (int i = 1; i <= 5; ++i) {
            const float z = tipStart + c.tipLength * static_cast<float>(i) / 5;
            ts.push_back({i == 5 ? 0.0f : ogive(z), z});
        }
        b.Add(tipMaterial, *Turned(ts, 32));
    }
    if (bandMaterial) {
        std::vector<Vector2> band;
        const float z = mouth + c.bulletLength * 0.1f;
        Sharp(band, c.bulletRadius * 0.99f, z);
        Sharp(band, c.bulletRadius * 1.01f, z);
        Sharp(band, c.bulletRadius * 1.01f, z + 0.0016f);
        Sharp(band, c.bulletRadius * 0.99f, z + 0.0016f);
        b.Add(bandMaterial, *Turned(band, 32));
    }
}

void StandardRound(ModelBuilder& b) {
    auto brass = Paint("Standard_Brass", {0.86f, 0.64f, 0.27f, 1}, 0.85f);
    auto copper = Paint("Standard_Copper", {0.8f, 0.42f, 0.24f, 1}, 0.8f);
    auto primer = Paint("Standard_Primer", {0.75f, 0.72f, 0.66f, 1}, 0.7f);
    Cartridge(b, {0.006f, 0.051f, 0.0044f, 0.0039f, 0.02f, 0, false}, brass, copper, nullptr, nullptr, primer);
}

void MatchRound(ModelBuilder& b) {
    auto nickel = Paint("Match_Nickel", {0.8f, 0.82f, 0.85f, 1}, 0.9f);
    auto copper = Paint("Match_Copper", {0.84f, 0.5f, 0.28f, 1}, 0.85f);
    auto tip = Paint("Match_Tip", {0.9f, 0.1f, 0.08f, 1}, 0.6f);
    auto gold = Paint("Match_Cannelure", {0.95f, 0.75f, 0.25f, 1}, 0.9f);
    auto primer = Paint("Match_Primer", {0.86f, 0.62f, 0.3f, 1}, 0.7f);
    Cartridge(b, {0.006f, 0.051f, 0.0044f, 0.0039f, 0.026f, 0.006f, false}, nickel, copper, tip, gold, primer);
}

void HeavyRound(ModelBuilder& b) {
    auto brass = Paint("Heavy_Brass", {0.82f, 0.6f, 0.24f, 1}, 0.85f);
    auto core = Paint("Heavy_Jacket", {0.55f, 0.36f, 0.22f, 1}, 0.75f);
    auto tip = Paint("Heavy_Tip", {0.05f, 0.05f, 0.06f, 1}, 0.6f);
    auto primer = Paint("Heavy_Primer", {0.72f, 0.7f, 0.66f, 1}, 0.7f);
    Cartridge(b, {0.0068f, 0.062f, 0.0048f, 0.0042f, 0.03f, 0.01f, true}, brass, core, tip, nullptr, primer);
}

struct BulletModel {
    const char* name;
    void (*build)(ModelBuilder&);
};

const BulletModel kBullets[] = {{"standard", StandardRound}, {"match", MatchRound}, {"heavy", HeavyRound}};

template <class T, std::size_t N>
std::vector<std::string> NamesOf(const T (&table)[N]) {
    std::vector<std::string> out;
    for (const T& entry : table) out.emplace_back(entry.name);
    return out;
}

template <class T, std::size_t N>
const T* Find(const T (&table)[N], std::string_view name) {
    for (const T& entry : table)
        if (name == entry.name) return &entry;
    return nullptr;
}

GameObject* BuildTrail(Transform* parent) {
    World& world = Engine::current().world();
    GameObject* root = world.CreateGameObject("BulletTrail", parent);
    root->SetActive(false);
    auto* trail = root->AddComponent<::vantor::BulletTrail>();
    // A hot core inside a wider, fainter glow, both clear at the tail.
    struct Streak {
        const char* name;
        float width, tailWidth;
        Color head, tail;
    };
    // Thin: the chase camera rides right behind the bullet, where the streak runs at the lens.
    const Streak streaks[] = {{"Glow", 0.014f, 0.003f, {1, 0.78f, 0.42f, 0.35f}, {1, 0.55f, 0.2f, 0}},
                              {"Core", 0.005f, 0.001f, {1, 0.98f, 0.9f, 0.95f}, {1, 0.75f, 0.4f, 0}}};
    for (const Streak& s : streaks) {
        GameObject* go = world.CreateGameObject(s.name, root->transform());
        auto* line = go->AddComponent<LineRenderer>();
        line->useWorldSpace = true;
        line->startWidth = s.width;
        line->endWidth = s.tailWidth;
        line->startColor = s.head;
        line->endColor = s.tail;
        line->sharedMaterial(Unlit(std::string("BulletTrail_") + s.name, Color::white(), true));
        trail->lines.emplace_back(line);
    }
    root->SetActive(true);
    return root;
}

}  // namespace

const std::vector<std::string>& GunModelNames() {
    static const std::vector<std::string> names = NamesOf(kGuns);
    return names;
}

const std::vector<std::string>& ScopeModelNames() {
    static const std::vector<std::string> names = NamesOf(kScopes);
    return names;
}

const std::vector<std::string>& BulletModelNames() {
    static const std::vector<std::string> names = NamesOf(kBullets);
    return names;
}

GunParts BuildGun(std::string_view model, GameObject* root) {
    const GunModel* found = Find(kGuns, model);
    if (!found || !root) {
        spdlog::error("no rifle model '{}'", std::string(model));
        return {};
    }
    ModelBuilder builder;
    const RifleShape shape = found->build(builder);
    Transform* at = root->transform();
    GameObject* body = Engine::current().world().CreateGameObject("Model", at);
    builder.Build(body->transform());

    GunParts parts;
    parts.firePosition = Mark("FirePosition", at, {0, 0, shape.muzzle});
    parts.redDotPosition = Mark("RedDotPosition", at, {0, shape.mountY, shape.mountZ});
    Transform* hand = Mark("Hand", at, {0, 0, 0});
    parts.hand = hand;
    parts.leftHandGrip = Mark("LeftHandGrip", hand, shape.leftGrip);
    // The grip leans back; the right hand's goal leans with it.
    parts.rightHandGrip = Mark("RightHandGrip", hand, shape.rightGrip, {-28, 0, 0});
    parts.restPosition = {0.035f, -0.14f, 0.42f};
    parts.restAngle = {3, -4, 0};
    SetLayerRecursively(at->gameObject(), kGunLayer);
    return parts;
}

ScopeParts BuildScope(std::string_view model, GameObject* root) {
    const ScopeModel* found = Find(kScopes, model);
    if (!found || !root) {
        spdlog::error("no scope model '{}'", std::string(model));
        return {};
    }
    ModelBuilder builder;
    const ScopeShape shape = found->build(builder);
    Transform* at = root->transform();
    GameObject* body = Engine::current().world().CreateGameObject("Model", at);
    builder.Build(body->transform());
    ScopeParts parts = AddLens(at, shape, found->name);
    SetLayerRecursively(at->gameObject(), kGunLayer);
    return parts;
}

void BuildBullet(std::string_view model, GameObject* root) {
    const BulletModel* found = Find(kBullets, model);
    if (!found || !root) {
        spdlog::error("no bullet model '{}'", std::string(model));
        return;
    }
    ModelBuilder builder;
    found->build(builder);
    GameObject* body = Engine::current().world().CreateGameObject("Model", root->transform());
    builder.Build(body->transform());
}

Prefab BulletTrail() { return Prefab{"BulletTrail", BuildTrail}; }

}  // namespace vantor::ShooterModels
