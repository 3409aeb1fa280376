#include "shooting/ShooterArms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/Core.h"
#include "platform/core/MeshFactory.h"
#include "platform/core/Renderers.h"
#include "shooting/ShootingGun.h"
#include "shooting/TestIK.h"

namespace vantor::ShooterArms {

namespace {

enum class Side { Left, Right };

// +1 on the right, -1 on the left: the left arm is the right one mirrored in x.
float Sign(Side side) { return side == Side::Right ? 1.0f : -1.0f; }
std::string Named(Side side, const char* part) { return std::string(side == Side::Right ? "Right" : "Left") + part; }

struct Palette {
    std::shared_ptr<Material> sleeve, cuff, glove, pad, strap;
};

std::shared_ptr<Material> Lit(const char* name, Color color, float gloss) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->color(color);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    return m;
}

std::uint32_t Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Woven cloth: a fine grain, soft blotches and a few creases running round the sleeve, in
// greys that the material's colour tints. Tiles in both directions.
std::shared_ptr<Texture> ClothTexture() {
    constexpr int size = 64;
    auto t = std::make_shared<Texture>("arms-cloth", size, size);
    t->pixels.resize(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float grain = static_cast<float>(Hash(x, y) & 0xff) / 255.0f;
            const float blotch = static_cast<float>(Hash(x / 8, y / 8) & 0xff) / 255.0f;
            const float v = static_cast<float>(y) / size;
            const float crease = 0.5f + 0.5f * std::sin(v * 6.2831853f * 5 + 0.8f * std::sin(static_cast<float>(x) / size * 6.2831853f));
            const float shade = 0.84f + 0.06f * grain + 0.05f * blotch + 0.05f * crease;
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(shade, 0.0f, 1.0f) * 255));
            p[3] = 255;
        }
    return t;
}

// An olive field jacket over dark leather shooting gloves: the sleeves stand out against the
// sand of the lane at the bottom of the view without outshining the rifle.
Palette MakePalette() {
    Palette look{Lit("arms-sleeve", {0.33f, 0.4f, 0.24f, 1}, 0.04f), Lit("arms-cuff", {0.2f, 0.23f, 0.15f, 1}, 0.02f),
            Lit("arms-glove", {0.15f, 0.15f, 0.16f, 1}, 0.35f), Lit("arms-knuckle-pad", {0.24f, 0.25f, 0.27f, 1}, 0.12f),
            Lit("arms-strap", {0.2f, 0.21f, 0.23f, 1}, 0.15f)};
    auto cloth = ClothTexture();
    look.sleeve->mainTexture(cloth);
    look.cuff->mainTexture(cloth);
    return look;
}

// A box with its edges rounded by `radius`: a sphere whose halves are pushed apart to the
// box's size. Soft glove pieces without a high-poly model.
std::shared_ptr<Mesh> RoundedBox(Vector3 size, float radius) {
    radius = std::min({radius, size.x / 2, size.y / 2, size.z / 2});
    auto mesh = MeshFactory::Sphere(radius, 16, 8);
    const Vector3 inner = glm::max(size / 2.0f - Vector3(radius), Vector3(0));
    auto push = [](float v, float by) { return v > 1e-6f ? by : v < -1e-6f ? -by : 0.0f; };
    for (Vector3& v : mesh->vertices) v += Vector3(push(v.x, inner.x), push(v.y, inner.y), push(v.z, inner.z));
    return mesh;
}

// A turned shape along +z from `profile` (radius, z), darkening a little into its folds
// (where the radius narrows) so the cloth reads as cloth.
std::shared_ptr<Mesh> Tube(const std::vector<Vector2>& profile) {
    auto mesh = MeshFactory::Lathe(profile, 18);
    float widest = 0;
    for (const Vector2 p : profile) widest = std::max(widest, p.x);
    mesh->colors.clear();
    for (const Vector3& v : mesh->vertices) {
        const float r = std::sqrt(v.x * v.x + v.z * v.z);
        const float shade = widest > 0 ? 0.82f + 0.18f * std::clamp(r / widest, 0.0f, 1.0f) : 1.0f;
        mesh->colors.push_back({shade, shade, shade, 1});
    }
    // The lathe turns about y; the bones point along z.
    for (Vector3& v : mesh->vertices) v = {v.x, -v.z, v.y};
    for (Vector3& n : mesh->normals) n = {n.x, -n.z, n.y};
    return mesh;
}

GameObject* Part(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh, const std::shared_ptr<Material>& material,
                 Vector3 position, Vector3 euler = {0, 0, 0}) {
    GameObject* go = Engine::current().world().CreateGameObject(name, parent);
    go->transform()->localPosition(position);
    go->transform()->localEulerAngles(euler);
    go->AddComponent<MeshFilter>()->mesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->sharedMaterial(material);
    return go;
}

Transform* Joint(const std::string& name, Transform* parent, Vector3 position, Vector3 euler = {0, 0, 0}) {
    Transform* t = Engine::current().world().CreateGameObject(name, parent)->transform();
    t->localPosition(position);
    t->localEulerAngles(euler);
    return t;
}

// The glove, in the hand bone's frame: wrist at the origin, fingers along +z, back of the
// hand up (+y), palm down; the thumb on the inside (towards the other hand).
void BuildGlove(Side side, Transform* hand, const Palette& look) {
    const float s = Sign(side);
    Part("Gauntlet", hand, Tube({{0, -0.05f}, {0.034f, -0.05f}, {0.035f, -0.01f}, {0.031f, 0.012f}, {0, 0.02f}}), look.glove, {0, 0, 0});
    Part("WristStrap", hand, RoundedBox({0.078f, 0.05f, 0.02f}, 0.012f), look.strap, {0, 0.002f, -0.008f});
    Part("Palm", hand, RoundedBox({0.084f, 0.034f, 0.092f}, 0.014f), look.glove, {0, -0.002f, 0.048f});
    // A padded knuckle guard, as on shooting gloves.
    Part("KnucklePad", hand, RoundedBox({0.07f, 0.014f, 0.026f}, 0.0065f), look.pad, {0, 0.012f, 0.08f});

    // Four fingers curled round a grip: two segments each, the outer one curled further.
    struct Finger {
        float x, first, second;
    };
    const Finger fingers[] = {{-0.03f, 0.044f, 0.04f}, {-0.01f, 0.048f, 0.043f}, {0.01f, 0.045f, 0.04f}, {0.03f, 0.037f, 0.032f}};
    for (int i = 0; i < 4; ++i) {
        const Finger& f = fingers[i];
        // The index finger sits by the thumb, on the inside.
        const float x = -s * f.x;
        Transform* knuckle = Joint(Named(side, "Finger") + std::to_string(i), hand, {x, -0.002f, 0.092f}, {52, 0, 0});
        Part("Proximal", knuckle, RoundedBox({0.019f, 0.02f, f.first + 0.01f}, 0.0085f), look.glove, {0, 0, f.first / 2});
        Transform* middle = Joint("Middle", knuckle, {0, 0, f.first}, {68, 0, 0});
        Part("Distal", middle, RoundedBox({0.018f, 0.018f, f.second + 0.008f}, 0.008f), look.glove, {0, 0, f.second / 2});
    }
    // The right thumb wraps over the pistol grip; the left one lies forward along the
    // fore-end's top edge.
    const Vector3 thumbTurn = side == Side::Right ? Vector3{28, -38, 0} : Vector3{22, 12, 0};
    Transform* thumb = Joint(Named(side, "Thumb"), hand, {-s * 0.036f, -0.012f, 0.03f}, thumbTurn);
    Part("ThumbBase", thumb, RoundedBox({0.024f, 0.022f, 0.05f}, 0.01f), look.glove, {0, 0, 0.022f});
    Transform* thumbTip = Joint("ThumbTip", thumb, {0, 0, 0.045f}, {18, s * 14, 0});
    Part("ThumbTip", thumbTip, RoundedBox({0.021f, 0.019f, 0.038f}, 0.009f), look.glove, {0, 0, 0.016f});
}

// One arm: bones upper (at the shoulder) -> lower (elbow) -> hand (wrist), each pointing
// its +z at the next joint, with the sleeve, the cuff and the glove on child objects so
// the bones themselves stay unscaled.
AnimatorLimb BuildArm(Side side, Transform* root, Vector3 shoulder, Vector3 hint, const Palette& look) {
    const float s = Sign(side);
    // Rest: reaching forward and a little in and down, the elbow slightly bent outwards.
    Transform* upper = Joint(Named(side, "UpperArm"), root, shoulder);
    upper->localRotation(LookRotation({-s * 0.25f, 0.22f, 1}, axes::up));
    Part("Sleeve", upper,
         Tube({{0, -0.09f}, {0.058f, -0.09f}, {0.061f, 0.0f}, {0.059f, 0.1f}, {0.056f, 0.2f}, {0.051f, 0.25f},
               {0.053f, 0.28f}, {0.046f, kUpperArmLength}, {0, kUpperArmLength + 0.006f}}),
         look.sleeve, {0, 0, 0});

    Transform* lower = Joint(Named(side, "Forearm"), upper, {0, 0, kUpperArmLength}, {-12, -s * 20, 0});
    Part("Elbow", lower, MeshFactory::Sphere(0.053f, 18, 10), look.sleeve, {0, 0, 0});
    const float cuffStart = kForearmLength - 0.06f;
    Part("Sleeve", lower,
         Tube({{0, -0.004f}, {0.046f, 0.0f}, {0.052f, 0.04f}, {0.049f, 0.09f}, {0.051f, 0.12f}, {0.046f, 0.18f},
               {0.044f, cuffStart}, {0, cuffStart + 0.004f}}),
         look.sleeve, {0, 0, 0});
    // A knitted cuff in a darker shade, a little proud of the sleeve, tucked over the glove.
    Part("Cuff", lower,
         Tube({{0, cuffStart - 0.01f}, {0.043f, cuffStart - 0.01f}, {0.047f, cuffStart + 0.002f}, {0.047f, cuffStart + 0.025f},
               {0.043f, cuffStart + 0.033f}, {0.037f, cuffStart + 0.036f}, {0, cuffStart + 0.036f}}),
         look.cuff, {0, 0, 0});

    Transform* hand = Joint(Named(side, "Hand"), lower, {0, 0, kForearmLength});
    BuildGlove(side, hand, look);

    AnimatorLimb limb;
    limb.upper = upper;
    limb.lower = lower;
    limb.end = hand;
    limb.hint = Joint(Named(side, "ElbowHint"), root, hint);
    return limb;
}

// Where the wrist goes on a grip, in the grip's frame (+z down the barrel, +y up): the hand
// turned so its palm lies on the grip, and set back so the palm, not the wrist, is there.
Transform* WristTarget(Side side, Transform* grip) {
    if (!grip) return nullptr;
    // The left palm cups the fore-end from below, fingers slanting forward and across; the
    // right hand stands on the pistol grip's side, thumb over the top, fingers round the front.
    const Vector3 euler = side == Side::Left ? Vector3{6, 22, 100} : Vector3{24, -6, -90};
    const Vector3 contact = side == Side::Left ? Vector3{-0.03f, -0.014f, -0.01f} : Vector3{0.024f, 0.0f, -0.01f};
    const Quaternion turn = EulerToQuaternion(euler);
    // The middle of the palm's face, in the hand's frame.
    const Vector3 palm{0, -0.019f, 0.05f};
    Transform* t = Joint(side == Side::Left ? kLeftHandTargetName : kRightHandTargetName, grip, contact - turn * palm);
    t->localRotation(turn);
    return t;
}

}  // namespace

GameObject* Build(Transform* parent, Transform* leftGrip, Transform* rightGrip) {
    GameObject* root = Engine::current().world().CreateGameObject(kRootName, parent);
    const Palette look = MakePalette();
    AnimatorRig rig;
    rig.leftHand = BuildArm(Side::Left, root->transform(), kLeftShoulder, kLeftElbowHint, look);
    rig.rightHand = BuildArm(Side::Right, root->transform(), kRightShoulder, kRightElbowHint, look);
    auto* animator = root->AddComponent<Animator>();
    animator->rig(rig);
    auto* hands = root->AddComponent<TestIK>();
    hands->leftHandTarget = WristTarget(Side::Left, leftGrip);
    hands->rightHandTarget = WristTarget(Side::Right, rightGrip);
    SetLayerRecursively(root, kGunLayer);
    return root;
}

}  // namespace vantor::ShooterArms
