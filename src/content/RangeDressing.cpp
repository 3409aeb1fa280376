/*
 * Turns a RangeStyle into scene objects: sky and sun, textured floor, roped lane, distant layers,
 * props and falling particles, with textures and most meshes computed from seeded noise, so equal
 * data gives an equal look. BuildRange runs one builder per part, and each reads the style and
 * creates its own objects without handing anything to the next. Meshes pass through MeshBuilder,
 * which gathers vertices, sums face normals and is closed with Done(). The sample scenes use the
 * smaller entry points instead, which feed fixed colours through the same builders. After
 * building, the pennants alone keep running code here, following the wind of the GameController.
 */
#include "content/RangeDressing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "match/GameController.h"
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
// Uses one period for both axes. A texture repeats without a seam when its coordinates run from 0
// to exactly that period, which is how GroundTexture calls it.
float TiledNoise(float x, float y, int period, std::uint32_t seed) { return noise::TiledNoise(x, y, period, period, seed); }

}  // namespace

// A tiling ground texture: two octaves of noise between a dark and a light colour.
std::shared_ptr<Texture> GroundTexture(const char* name, Color dark, Color light, std::uint32_t seed) {
    constexpr int size = 128;
    auto t = std::make_shared<Texture>(name, size, size);
    t->pixels.resize(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Runs from 0 up to but not including 1, so the last pixel lies one step before the
            // first pixel of the next repeat.
            const float fx = static_cast<float>(x) / size, fy = static_cast<float>(y) / size;
            // The scale factors 8 and 32 must match the periods passed beside them or seams appear
            // at the tile edge. The last term is per-pixel grain. The weights add up to 1, which
            // keeps n within 0..1 and the colour between dark and light.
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
            // Samples pixel centres in -1..1, so column 0 gives -0.97 and column 31 gives 0.97,
            // and the leaf sits evenly in the image.
            const float u = (static_cast<float>(x) + 0.5f) / size * 2 - 1, v = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
            // A pointed oval along the diagonal.
            const float a = (u + v) * 0.7071f, b = (v - u) * 0.7071f;
            // The last factor makes the leaf fatter towards negative a: at a = -0.5 the half width
            // is about 0.35, at a = 0.5 about 0.28. The max matters in the image corners, where a
            // goes beyond 1 and the width would turn negative.
            const float halfWidth = 0.42f * std::max(0.0f, 1 - a * a) * (1 - 0.25f * a);
            const float edge = halfWidth - std::abs(b);
            // Opacity climbs from 0 at the outline to full 1/12 of a unit inside it, which softens
            // the edge. The cut at 0.95 trims the thin tips.
            const float alpha = std::clamp(edge * 12, 0.0f, 1.0f) * (std::abs(a) < 0.95f ? 1.0f : 0.0f);
            // Neighbouring diagonals lie 0.044 apart in b, so the 0.03 limit catches just the
            // pixels with x equal to y: a midrib one pixel wide. A larger texture would need this
            // checked again.
            const float vein = std::abs(b) < 0.03f ? 0.7f : 1.0f;
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = Byte(vein);
            p[3] = Byte(alpha);
        }
    return t;
}

// A gloss of zero or less leaves _Glossiness unset, so the material keeps its own starting value.
std::shared_ptr<Material> Lit(const char* name, Color color, float gloss) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->color(color);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    return m;
}

// The position is local, so with a parent it is an offset from that parent. Mesh and material are
// shared pointers, and callers hand the same one to several objects, so changing either later
// changes all of those objects.
GameObject* MeshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position,
                       Transform* parent) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->localPosition(position);
    go->AddComponent<MeshFilter>()->mesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    return go;
}

namespace {

// The sand lane down the middle of every range.
void BuildLane(Color dark, Color light) {
    auto lane = Lit("range-lane", Color::white());
    lane->mainTexture(GroundTexture("range-lane-texture", dark, light, 11));
    // Raised 1 cm because both callers lay the ground at y 0; two surfaces in the same plane would
    // flicker.
    MeshObject("Lane", MeshFactory::Plane(3.2f, 140, {2, 80}), lane, {0, 0.01f, 62});
}

}  // namespace

// The floor with fixed colours, for scenes without a RangeStyle. BuildFloor is the styled
// counterpart; calling both would lay two grounds and two lanes at the same heights.
void BuildGround() {
    auto grass = Lit("range-grass", Color::white());
    grass->mainTexture(ArtOr("Textures/ground", [] {
        return GroundTexture("range-grass-texture", {0.2f, 0.36f, 0.12f, 1}, {0.42f, 0.6f, 0.22f, 1}, 7);
    }));
    MeshObject("Ground", MeshFactory::Plane(120, 300, {16, 40}), grass, {0, 0, 130});
    BuildLane({0.62f, 0.5f, 0.34f, 1}, {0.82f, 0.72f, 0.52f, 1});
}

}  // namespace vantor::range

// ---------------------------------------------------------------------------------------
// The ranges built from designer data.

namespace vantor::range {

namespace {

constexpr float kPi = 3.14159265f;

// The clamp lets callers pass values outside 0..1: LayerMesh does so for vertices below the
// ground, which then simply take colour a.
Color Mix(Color a, Color b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// Eases from 0 at e0 to 1 at e1 with flat ends; halfway between them gives 0.5. The two edges must
// differ, since their difference is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// Smooth 1D value noise, 0..1.
float Noise1(float x, std::uint32_t seed) {
    // Floor, not a plain cast, because layers are centred on x = 0 and half their samples are
    // negative: -0.25 must give cell -1 with fraction 0.75, where a cast would give cell 0.
    const int i = static_cast<int>(std::floor(x));
    // The eased fraction has zero slope at whole numbers, so neighbouring cells meet without a
    // crease.
    const float f = x - static_cast<float>(i), s = f * f * (3 - 2 * f);
    return Noise01(i, 0, seed) + (Noise01(i + 1, 0, seed) - Noise01(i, 0, seed)) * s;
}

// Builds meshes by vertex and triangle, with smooth normals summed from the faces.
struct MeshBuilder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    // Pushes to the four arrays together so that one index fits them all. The normal starts at
    // zero because Triangle adds to it. Returns the index to use in Triangle and Quad.
    int Vertex(Vector3 p, Color c, Vector2 uv = {0, 0}) {
        mesh->vertices.push_back(p);
        mesh->normals.push_back({0, 0, 0});
        mesh->colors.push_back(c);
        mesh->uv.push_back(uv);
        return static_cast<int>(mesh->vertices.size()) - 1;
    }
    // A triangle whose front faces along `outward` (clockwise fronts: (b-a) x (c-a) is out).
    void Triangle(int a, int b, int c, Vector3 outward) {
        auto& v = mesh->vertices;
        // Left at its natural length, twice the triangle's area, so large faces weigh more in a
        // shared vertex's normal than slivers do.
        Vector3 n = glm::cross(v[static_cast<std::size_t>(b)] - v[static_cast<std::size_t>(a)],
                               v[static_cast<std::size_t>(c)] - v[static_cast<std::size_t>(a)]);
        // Callers need not care about the order of corners: if the face points away from
        // `outward`, swapping two corners and negating n turns winding and normal together. The
        // hint only has to be on the right side, not exact.
        if (glm::dot(n, outward) < 0) {
            std::swap(b, c);
            n = -n;
        }
        mesh->triangles.insert(mesh->triangles.end(), {a, b, c});
        for (int i : {a, b, c}) mesh->normals[static_cast<std::size_t>(i)] += n;
    }
    // The corners must follow the outline, since the quad is split along a to c; a crossed order
    // would give overlapping triangles.
    void Quad(int a, int b, int c, int d, Vector3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    // Copies `src` in, placed by `place`, tinted by `tint` (its normals kept, turned).
    void Append(const Mesh& src, const Matrix4x4& place, Color tint) {
        // Taken before anything is added, because the source's indices count from its own start:
        // with 24 vertices already here, source index 3 becomes 27.
        const int first = static_cast<int>(mesh->vertices.size());
        // The inverse transpose keeps normals square to the surface under uneven scale, such as
        // the flattened sandbags. The placement must be invertible, so no scale may be zero.
        const glm::mat3 turn = glm::mat3(glm::transpose(glm::inverse(place)));
        for (std::size_t i = 0; i < src.vertices.size(); ++i) {
            const Vector4 p = place * Vector4(src.vertices[i], 1);
            Color c = i < src.colors.size() ? src.colors[i] : Color::white();
            c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
            Vertex({p.x, p.y, p.z}, c, i < src.uv.size() ? src.uv[i] : Vector2{0, 0});
            // Overwrites the zero that Vertex pushed. Colours and uvs may be shorter than the
            // vertex list and get defaults, but the source must have a normal for each vertex.
            mesh->normals.back() = turn * src.normals[i];  // Done() makes it unit again
        }
        for (int t : src.triangles) mesh->triangles.push_back(first + t);
    }
    // Call once, after the last vertex. It returns the builder's own mesh rather than a copy, so
    // later additions would show up in the mesh handed out. A normal that summed to nothing
    // becomes straight up instead of dividing by zero.
    std::shared_ptr<Mesh> Done() {
        for (Vector3& n : mesh->normals) {
            const float length = glm::length(n);
            n = length > 1e-9f ? n / length : Vector3{0, 1, 0};
        }
        ++mesh->version;
        return mesh;
    }
};

// Applies scale first, then rotation, then the move, so `at` is neither scaled nor turned. A roll
// of 90 lays an upright cylinder on its side.
Matrix4x4 Place(Vector3 at, float yawDegrees, Vector3 scale, float rollDegrees = 0) {
    Matrix4x4 m = glm::translate(Matrix4x4(1), at);
    m = m * glm::mat4_cast(EulerToQuaternion({0, yawDegrees, rollDegrees}));
    return glm::scale(m, scale);
}

// A cone of `segments` sides with its foot at the origin; smooth sides.
void AddCone(MeshBuilder& b, Vector3 foot, float radius, float height, Color base, Color tip, int segments = 7) {
    // The single apex and the shared ring vertices are what make the sides smooth. The underside
    // stays open, so the foot should be sunk into something.
    const int apex = b.Vertex(foot + Vector3{0, height, 0}, tip);
    std::vector<int> ring;
    for (int i = 0; i < segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
        ring.push_back(b.Vertex(foot + Vector3{std::cos(a) * radius, 0, std::sin(a) * radius}, base));
    }
    for (int i = 0; i < segments; ++i) {
        // The modulo closes the ring: with seven sides the last face joins point 6 to point 0.
        const int p = ring[static_cast<std::size_t>(i)], q = ring[static_cast<std::size_t>((i + 1) % segments)];
        const Vector3 mid = (b.mesh->vertices[static_cast<std::size_t>(p)] + b.mesh->vertices[static_cast<std::size_t>(q)]) * 0.5f;
        b.Triangle(apex, p, q, mid - foot);
    }
}

}  // namespace

// The height of the layer's top edge at a given x, measured from the ground. It depends on nothing
// but the layer's data and x, so repeated calls agree.
float LayerCrest(const RangeLayer& layer, float x) {
    const std::uint32_t seed = layer.seed;
    const float h = layer.height;
    switch (layer.kind) {
        case RangeLayerKind::Hills: {
            // The weights add up to 1, so the crest stays between a quarter of the height and the
            // full height: 5.5 to 22 m for a height of 22.
            const float n = 0.55f * Noise1(x / 60, seed) + 0.3f * Noise1(x / 23, seed + 1) + 0.15f * Noise1(x / 9, seed + 2);
            return h * (0.25f + 0.75f * n);
        }
        case RangeLayerKind::Mesas: {
            // Flat tops broken by gaps: a plateau where the slow noise is high, steep between.
            const float n = Noise1(x / 45, seed);
            // Two steps give two levels of plateau. Noise below 0.38 leaves a gap at 12% of the
            // height, 0.46 to 0.62 gives a shelf at about 74%, and above 0.68 the full height. The
            // small roughness added afterwards can lift the top up to 0.6 m beyond the height.
            const float plateau = Smooth(0.38f, 0.46f, n) * 0.7f + Smooth(0.62f, 0.68f, n) * 0.3f;
            return h * (0.12f + 0.88f * plateau) + 0.6f * Noise1(x / 3, seed + 3);
        }
        case RangeLayerKind::Mountains: {
            // Sharp ridges: noise folded about its middle.
            const float a = 1 - std::abs(2 * Noise1(x / 70, seed) - 1);
            // Folding turns the middle value 0.5 into a peak of 1 and both extremes into 0. The
            // broad fold is squared to narrow its ridges; this finer one is not.
            const float b = 1 - std::abs(2 * Noise1(x / 27, seed + 1) - 1);
            return h * (0.2f + 0.55f * a * a + 0.25f * b);
        }
        case RangeLayerKind::Trees:
            // About half the height, because this is just the band the firs stand in; LayerMesh
            // adds the cones that reach further up.
            return h * (0.45f + 0.1f * Noise1(x / 5, seed));
        // The noise takes the whole board number, so the height is constant across a board and
        // jumps at its edge, between 92 and 100% of the layer height.
        case RangeLayerKind::Fence:
            // Boards of 0.3 m, a little uneven.
            return h * (0.92f + 0.08f * Noise01(static_cast<int>(std::floor(x / 0.3f)), 1, seed));
    }
    return h;
}

std::shared_ptr<Mesh> LayerMesh(const RangeLayer& layer) {
    MeshBuilder b;
    const bool fence = layer.kind == RangeLayerKind::Fence;
    const float step = fence ? 0.3f : layer.kind == RangeLayerKind::Trees ? 3.0f : 2.5f;
    // At least two columns, so a very narrow layer still gives a surface. A hill layer 700 m wide
    // gets 280 columns.
    const int columns = std::max(2, static_cast<int>(layer.width / step));
    const int rows = fence ? 1 : 6;
    const Color snow{0.93f, 0.96f, 1.0f, 1};
    std::vector<int> grid;
    for (int i = 0; i <= columns; ++i) {
        const float x = -layer.width / 2 + layer.width * static_cast<float>(i) / static_cast<float>(columns);
        // For fences the height is read 1 cm to the left, so a column standing on a board's edge
        // takes the height of the board before it.
        const float crest = LayerCrest(layer, fence ? x - 0.01f : x);
        for (int r = 0; r <= rows; ++r) {
            const float t = static_cast<float>(r) / static_cast<float>(rows);
            // Mesas rise as cliffs, the rest as slopes; all start a little under the ground.
            const float rise = layer.kind == RangeLayerKind::Mesas ? std::pow(t, 0.6f) : t;
            // Starts 1 m below ground so no gap shows at the foot, and ends exactly at the crest.
            // For mesas at t = 0.5 the rise is already about 0.66 while the depth below is only a
            // quarter, which makes the steep face.
            const float y = -1 + (crest + 1) * rise;
            const float z = fence ? 0 : layer.depth * (layer.kind == RangeLayerKind::Mesas ? t * t : t);
            // Coloured by true height, not by row, so low crests never reach the top colour: a
            // crest of 11 in a layer of height 22 stops halfway. The max prevents division by
            // zero.
            Color c = Mix(layer.base, layer.top, y / std::max(layer.height, 0.01f));
            if (layer.kind == RangeLayerKind::Mesas) {
                // Rock strata: darker and lighter bands up the cliff.
                const float band = 0.5f + 0.5f * std::sin(y * 1.3f + Noise1(x / 30, layer.seed + 5) * 3);
                // Scaling a colour scales its alpha as well, hence the reset to 1 that follows.
                // The noise in the sine shifts the bands along x so they waver instead of running
                // level.
                c = c * (0.86f + 0.18f * band);
                c.a = 1;
            }
            // With height 100 and snowLine 0.6 the white fades in over 3 m from 60. The noise
            // lifts the tested height by up to 2 m, so the edge wanders between 58 and 60. A
            // snowLine of 1 or more means no snow.
            if (layer.kind == RangeLayerKind::Mountains && layer.snowLine < 1)
                c = Mix(c, snow, Smooth(layer.snowLine * layer.height, layer.snowLine * layer.height + 3, y + 2 * Noise1(x / 6, 9)));
            if (fence) c = c * (0.85f + 0.15f * Noise01(static_cast<int>(std::floor(x / 0.3f)), 2, layer.seed)), c.a = 1;
            grid.push_back(b.Vertex({x, y, z}, c));
        }
    }
    // Vertices are stored column by column: with 7 per column, column 2 row 3 is index 17. This
    // must match the loop order above.
    const int stride = rows + 1;
    for (int i = 0; i < columns; ++i)
        for (int r = 0; r < rows; ++r) {
            const int a = i * stride + r;
            // Faces are turned towards -z and slightly up, back to the shooter's end of the range.
            b.Quad(a, a + 1, a + stride + 1, a + stride, {0, 0.4f, -1});
        }
    if (layer.kind == RangeLayerKind::Trees) {
        // Two rows of firs along the crest of the band.
        for (int row = 0; row < 2; ++row) {
            const float spacing = 2.6f;
            for (float x = -layer.width / 2; x < layer.width / 2; x += spacing) {
                // A number per tree that drives its jitter, height and shade. The large offset
                // keeps the second row from repeating the first.
                const int k = static_cast<int>(std::floor(x / spacing)) + row * 7919;
                const float jitter = Noise01(k, 3, layer.seed) - 0.5f;
                // Moves a tree by up to about 1 m either way, and the back row by a further half
                // spacing so that its firs fill the gaps in front.
                const float fx = x + jitter * spacing * 0.8f + static_cast<float>(row) * spacing * 0.5f;
                // The front row is 15% shorter so the back row shows above it.
                const float height = layer.height * (0.6f + 0.4f * Noise01(k, 4, layer.seed)) * (row ? 1.0f : 0.85f);
                const float z = layer.depth * (0.15f + 0.35f * static_cast<float>(row)) + jitter * 2;
                const Color shade = layer.base * (0.85f + 0.25f * Noise01(k, 5, layer.seed));
                // Sunk half a metre to hide the open foot of the cone. The colour is rebuilt
                // because the shading also scaled alpha.
                AddCone(b, {fx, -0.5f, z}, height * 0.3f, height, Color{shade.r, shade.g, shade.b, 1}, layer.top);
            }
        }
    }
    return b.Done();
}

namespace {

std::shared_ptr<Texture> PlankTexture(const char* name, Color dark, Color light, std::uint32_t seed) {
    constexpr int size = 64;
    auto t = std::make_shared<Texture>(name, size, size);
    t->pixels.resize(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Four planks with grain along x and dark seams between.
            const int plank = y / 16;
            // Stretched along x: one noise cell covers 16 pixels across but under 2 down, which
            // reads as grain. The plank number in the seed stops grain from running on into the
            // next plank.
            const float grain = 0.6f * noise::TiledNoise(static_cast<float>(x) / 16, static_cast<float>(y) * 0.7f, 4, 45, seed + static_cast<std::uint32_t>(plank));
            const float seam = (y % 16 == 0 || x < 2 || x >= size - 2) ? 0.45f : 1.0f;
            // The seam darkens twice, here by pulling the mix towards dark and below by scaling
            // the channels. The sum can reach 1.05, which Mix clamps.
            const Color c = Mix(dark, light, (0.3f + grain + 0.15f * Noise01(plank, 0, seed)) * seam);
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = Byte(c.r * seam);
            p[1] = Byte(c.g * seam);
            p[2] = Byte(c.b * seam);
            p[3] = 255;
        }
    return t;
}

// A pennant on a pole that streams along the match's wind, droops when there is none and
// flutters either way, so the player can read the wind off the range.
class WindPennant final : public Component {
public:
    // Not owned. Whoever adds the component sets it; until then Update does nothing.
    Transform* flag = nullptr;

    void Start() override {
        // Without a controller in the world the pennant still works and hangs as in a calm.
        if (auto* controller = engine().world().FindObjectOfType<GameController>()) {
            controller_ = controller;
            controller->onWindUpdate.Subscribe(Handle<Object>(this), [this](Vector3 direction, float intensity) {
                direction_ = direction;
                intensity_ = intensity;
            });
            // The subscription tells of later changes only, so a wind already blowing has to be
            // read here.
            if (const auto& wind = controller->gameWind()) {
                direction_ = wind->direction;
                intensity_ = wind->intensity;
            }
        }
    }
    void Update() override {
        if (!flag) return;
        // The stored intensity stays as it was when the wind goes away, so the controller is asked
        // as well.
        const bool windy = controller_ && controller_->gameWind().has_value() && intensity_ > 0;
        const float strength = windy ? std::clamp(intensity_, 0.0f, 1.5f) / 1.5f : 0;
        // Phase is added up frame by frame instead of computed from total time, so a change of
        // wind alters the speed of the flutter without a jump. The rate runs from 2 to 8 radians a
        // second.
        phase_ += engine().time().deltaTime() * (2 + 6 * strength);
        // The flag's length lies along its local +x; turned so it points downwind.
        const float yaw = windy ? std::atan2(-direction_.z, direction_.x) * 180 / kPi : 90;
        const float flutter = std::sin(phase_) * (6 + 10 * strength);
        // Hangs near -70 degrees in a calm and near -8 at full strength. The square root lets
        // light winds show: a quarter strength already lifts it to about -39.
        const float droop = -70 + 62 * std::sqrt(strength) + std::sin(phase_ * 0.7f) * 4;
        // Yaw example: wind along +z gives atan2(-1, 0), or -90 degrees, which turns the flag's +x
        // to +z.
        flag->localEulerAngles({0, yaw + flutter, droop});
    }

private:
    GameController* controller_ = nullptr;
    Vector3 direction_{1, 0, 0};
    float intensity_ = 0;
    float phase_ = 0;
};

void BuildSky(const RangeStyle& s) {
    GameObject* settingsObject = GameObject::Create("RenderSettings");
    auto* settings = settingsObject->AddComponent<RenderSettings>();
    settings->skyTopColor = s.skyTop;
    settings->skyBottomColor = s.skyHorizon;
    settings->fog = true;
    settings->fogColor = s.fogColor;
    settings->fogStartDistance = s.fogStart;
    settings->fogEndDistance = s.fogEnd;
    settings->ambientLight = s.ambient;

    GameObject* sun = GameObject::Create("Sun");
    // The direction the light travels, not where the sun stands. It must not be zero, as a zero
    // vector cannot be normalized.
    sun->transform()->forward(glm::normalize(s.sunTravel));
    auto* light = sun->AddComponent<Light>();
    light->color = s.sunColor;
    light->intensity = s.sunIntensity;
}

void BuildFloor(const RangeStyle& s) {
    auto ground = Lit("range-ground", Color::white());
    ground->mainTexture(GroundTexture("range-ground-texture", s.groundDark, s.groundLight, 7));
    // Deep enough to meet the nearest distant layer.
    MeshObject("Ground", MeshFactory::Plane(400, 700, {40, 70}), ground, {0, 0, 330});
    BuildLane(s.laneDark, s.laneLight);
}

void BuildRopeLanes(const RangeStyle& s) {
    // One material serves both ropes, since the colours are set on the lines.
    auto rope = std::make_shared<Material>("range-rope", "Unlit/Color");
    MeshBuilder posts;
    auto post = MeshFactory::Cylinder(0.04f, 0.6f, 8);
    for (float x : {-1.9f, 1.9f}) {
        GameObject* go = GameObject::Create("Rope");
        auto* line = go->AddComponent<LineRenderer>();
        line->sharedMaterial(rope);
        std::vector<Vector3> points;
        // Sagging between posts every 6 m.
        for (int i = 0; i <= 60; ++i) {
            const float z = static_cast<float>(i);
            // Position within the 6 m span. At z = 3 it is 0.5 and the rope sags the full 0.12 m
            // to 0.43; at z = 6 it is 0 again and the rope is back at 0.55, where a post stands.
            const float t = std::fmod(z, 6.0f) / 6.0f;
            points.push_back({x, 0.55f - 0.12f * 4 * t * (1 - t), z});
        }
        line->SetPositions(std::move(points));
        line->startWidth = 0.03f;
        line->endWidth = 0.03f;
        line->startColor = s.ropeNear;
        line->endColor = s.ropeFar;
        for (int i = 0; i <= 60; i += 6) posts.Append(*post, Place({x, 0.3f, static_cast<float>(i)}, 0, {1, 1, 1}), Color::white());
    }
    MeshObject("RopePosts", posts.Done(), Lit("range-rope-post", {0.5f, 0.36f, 0.22f, 1}), {0, 0, 0});
}

void BuildLayers(const RangeStyle& s) {
    // One white material is enough because the layers carry their colours in their vertices.
    auto material = Lit("range-layer", Color::white());
    for (const RangeLayer& layer : s.layers) {
        const char* name = layer.kind == RangeLayerKind::Trees ? "TreeLine" : layer.kind == RangeLayerKind::Fence ? "FarFence" : "DistantLayer";
        // LayerMesh puts the front at local z = 0, so moving the object by the distance is the
        // whole placement.
        MeshObject(name, LayerMesh(layer), material, {0, 0, layer.distance});
    }
}

void BuildProps(const RangeStyle& s) {
    if (s.props.empty()) return;
    // Props of a kind share one mesh and one draw: merged with their places.
    MeshBuilder hay, bags, crates, fences, poles;
    // Points into the style's own list, which is not changed during this call; nothing keeps these
    // pointers afterwards.
    std::vector<const RangeProp*> pennants;
    auto bale = MeshFactory::Cylinder(0.55f, 1.3f, 14);
    auto bag = MeshFactory::Sphere(0.5f, 10, 6);
    auto box = MeshFactory::Cube({0.9f, 0.9f, 0.9f});
    auto plank = MeshFactory::Cube({1, 1, 1});
    auto pole = MeshFactory::Cylinder(0.035f, 3.2f, 8);
    for (const RangeProp& p : s.props) {
        const float k = p.scale;
        switch (p.kind) {
            case RangePropKind::HayBale:
                // Lying on its side, a second one on top for larger stacks.
                hay.Append(*bale, Place(p.at + Vector3{0, 0.55f * k, 0}, p.yaw, {k, k, k}, 90), Color::white());
                // Scale doubles as a switch: from 1 up the bale gets a second one. Its centre at
                // 1.5 k is a little below the 1.65 k of two stacked radii, so the bales press into
                // each other.
                if (k >= 1)
                    hay.Append(*bale, Place(p.at + Vector3{0.15f, 1.5f * k, 0.1f}, p.yaw + 8, {k, k, k}, 90), {0.92f, 0.9f, 0.86f, 1});
                break;
            case RangePropKind::Sandbags:
                // Rows of 4, 3 and 2 bags. Centring each row shifts it by half a bag: the bottom
                // starts at x = -0.87, the next at -0.58.
                for (int layer = 0; layer < 3; ++layer)
                    for (int i = 0; i < 4 - layer; ++i) {
                        const float x = (static_cast<float>(i) - (3 - static_cast<float>(layer)) / 2) * 0.58f;
                        const Matrix4x4 at = Place(p.at, p.yaw, {k, k, k}) * Place({x, 0.12f + 0.22f * static_cast<float>(layer), 0}, 0, {0.62f, 0.26f, 0.36f});
                        bags.Append(*bag, at, Mix({0.78f, 0.7f, 0.52f, 1}, {0.62f, 0.54f, 0.38f, 1}, Noise01(i, layer, 5)));
                    }
                break;
            case RangePropKind::Crate:
                crates.Append(*box, Place(p.at + Vector3{0, 0.45f * k, 0}, p.yaw, {k, k, k}), Color::white());
                // The small crate rests on the big one: top at 0.9 k plus half of 0.54 k gives
                // 1.17 k.
                if (k >= 1) crates.Append(*box, Place(p.at + Vector3{0.1f, 1.17f * k, 0.05f}, p.yaw + 17, {0.6f * k, 0.6f * k, 0.6f * k}), {0.9f, 0.88f, 0.85f, 1});
                break;
            case RangePropKind::Fence: {
                // A 6 m post-and-rail section along local x.
                const Matrix4x4 base = Place(p.at, p.yaw, {k, k, k});
                const Color wood{0.55f, 0.4f, 0.26f, 1};
                for (int i = 0; i <= 3; ++i)
                    fences.Append(*plank, base * Place({-3 + 2 * static_cast<float>(i), 0.55f, 0}, 0, {0.12f, 1.1f, 0.12f}), wood * 0.85f);
                for (float y : {0.45f, 0.85f}) fences.Append(*plank, base * Place({0, y, 0.07f}, 0, {6.2f, 0.1f, 0.05f}), wood);
                break;
            }
            case RangePropKind::Pennant:
                // The poles are merged because they stand still; the flags are kept for later
                // since each must turn by itself.
                poles.Append(*pole, Place(p.at + Vector3{0, 1.6f * k, 0}, 0, {k, k, k}), Color::white());
                pennants.push_back(&p);
                break;
        }
    }
    auto hayMaterial = Lit("range-hay", Color::white());
    hayMaterial->mainTexture(GroundTexture("range-hay-texture", {0.7f, 0.55f, 0.22f, 1}, {0.95f, 0.82f, 0.45f, 1}, 23));
    auto bagMaterial = Lit("range-sandbag", Color::white());
    bagMaterial->mainTexture(GroundTexture("range-sandbag-texture", {0.8f, 0.78f, 0.72f, 1}, {1, 1, 1, 1}, 29));
    auto crateMaterial = Lit("range-crate", Color::white());
    crateMaterial->mainTexture(PlankTexture("range-crate-texture", {0.42f, 0.27f, 0.14f, 1}, {0.78f, 0.58f, 0.34f, 1}, 31));
    // A builder that got no props is skipped, so no empty object is made.
    if (!hay.mesh->vertices.empty()) MeshObject("HayBales", hay.Done(), hayMaterial, {0, 0, 0});
    if (!bags.mesh->vertices.empty()) MeshObject("Sandbags", bags.Done(), bagMaterial, {0, 0, 0});
    if (!crates.mesh->vertices.empty()) MeshObject("Crates", crates.Done(), crateMaterial, {0, 0, 0});
    if (!fences.mesh->vertices.empty()) MeshObject("Fences", fences.Done(), Lit("range-fence", Color::white()), {0, 0, 0});
    if (pennants.empty()) return;
    MeshObject("PennantPoles", poles.Done(), Lit("range-pole", {0.85f, 0.85f, 0.82f, 1}, 20), {0, 0, 0});
    // A long triangle along +x from the pole; both faces, it is seen from either side.
    MeshBuilder cloth;
    // Each side has its own three vertices. Shared ones would sum two opposite normals to zero,
    // and Done would then point them straight up.
    const int a = cloth.Vertex({0, 0.25f, 0}, Color::white()), bb = cloth.Vertex({0, -0.25f, 0}, Color::white()),
              c = cloth.Vertex({1.1f, 0, 0}, {1, 0.85f, 0.3f, 1});
    const int a2 = cloth.Vertex({0, 0.25f, 0}, Color::white()), b2 = cloth.Vertex({0, -0.25f, 0}, Color::white()),
              c2 = cloth.Vertex({1.1f, 0, 0}, {1, 0.85f, 0.3f, 1});
    cloth.Triangle(a, bb, c, {0, 0, -1});
    cloth.Triangle(a2, b2, c2, {0, 0, 1});
    auto flagMesh = cloth.Done();
    auto flagMaterial = Lit("range-pennant", {0.92f, 0.16f, 0.12f, 1});
    for (const RangeProp* p : pennants) {
        GameObject* go = GameObject::Create("Pennant");
        // The flag is 0.5 k tall at the pole, so its centre at 2.95 k brings its upper corner
        // level with the pole's top at 3.2 k. The prop's yaw is not used; the wind decides.
        go->transform()->localPosition(p->at + Vector3{0, 2.95f * p->scale, 0});
        GameObject* flag = MeshObject("PennantFlag", flagMesh, flagMaterial, {0, 0, 0}, go->transform());
        flag->transform()->localScale({p->scale, p->scale, p->scale});
        go->AddComponent<WindPennant>()->flag = flag->transform();
    }
}

// A soft round flake or mote; the particle colour tints it.
std::shared_ptr<Texture> FlakeTexture() {
    constexpr int size = 16;
    auto t = std::make_shared<Texture>("range-flake", size, size);
    t->pixels.resize(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size * 2 - 1, v = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
            const float d = std::sqrt(u * u + v * v);
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // Solid to radius 0.45, half clear at 0.725 and gone at 1, so the image corners stay
            // transparent.
            p[3] = Byte(1 - Smooth(0.45f, 1.0f, d));
        }
    return t;
}

// Sets what the kinds share, then what differs. Settings a kind does not mention, such as rotation
// speed for dust and snow, stay at the particle system's defaults.
void BuildFalling(const RangeStyle& s) {
    GameObject* go = GameObject::Create("FallingLeaves");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->randomColor = true;
    ps->startColor = s.fallingColor;
    ps->startColorMax = s.fallingColorMax;
    ps->emissionRate = s.fallingRate;
    ps->startSize = s.fallingSize;
    ps->prewarm = true;
    ps->shapeAngle = 180;
    switch (s.falling) {
        case RangeFallingKind::Leaves:
            go->transform()->position({0, 6.5f, 14});
            ps->texture = ArtOr("Textures/leaf", LeafTexture);
            ps->shapeBox = {14, 1.5f, 30};
            ps->startSpeed = 0.25f;
            ps->gravity = {0.18f, -0.5f, 0};
            ps->startLifetime = 11;
            ps->startSizeVariation = 0.35f;
            ps->startRotationSpeed = 140;
            break;
        case RangeFallingKind::Dust:
            // Motes drifting across the range low over the ground.
            go->transform()->position({-4, 1.6f, 16});
            ps->texture = FlakeTexture();
            ps->shapeBox = {10, 2.6f, 30};
            ps->startSpeed = 0.15f;
            ps->gravity = {0.6f, 0.02f, 0};
            ps->startLifetime = 9;
            ps->startSizeVariation = 0.5f;
            break;
        case RangeFallingKind::Snow:
            go->transform()->position({0, 7, 16});
            ps->texture = FlakeTexture();
            ps->shapeBox = {16, 1, 32};
            ps->startSpeed = 0.1f;
            ps->gravity = {0.1f, -0.45f, 0};
            ps->startLifetime = 14;
            ps->startSizeVariation = 0.4f;
            // With a lifetime of 14 the number alive settles near rate times 14, so this limit
            // matters for rates above about 57.
            ps->maxParticles = 800;
            break;
    }
}

}  // namespace

// Adds to the scene and removes nothing, so a second call would double everything. The style is
// needed only during the call.
void BuildRange(const RangeStyle& style) {
    BuildSky(style);
    BuildFloor(style);
    BuildRopeLanes(style);
    BuildLayers(style);
    BuildProps(style);
    BuildFalling(style);
}

namespace {

// The plain range of the sample scenes: sky, sun, rope colours and leaves as they always were.
RangeStyle ClassicStyle(Vector3 sunTravel) {
    // Fills just what sky, ropes and falling leaves read. Floor colours, layers and props keep
    // their defaults, so this style is not meant for BuildRange.
    RangeStyle style;
    style.skyTop = {0.16f, 0.38f, 0.78f, 1};
    style.skyHorizon = {0.74f, 0.84f, 0.93f, 1};
    // The same colour as the horizon, so distant ground fades into the sky without an edge.
    style.fogColor = style.skyHorizon;
    style.fogStart = 16;
    style.fogEnd = 110;
    style.ambient = {0.36f, 0.4f, 0.48f, 1};
    style.sunTravel = sunTravel;
    style.sunColor = Light::kDefaultColor;
    style.sunIntensity = 1.05f;
    style.ropeNear = {0.95f, 0.9f, 0.8f, 1};
    style.ropeFar = {0.9f, 0.25f, 0.2f, 1};
    style.falling = RangeFallingKind::Leaves;
    style.fallingColor = {0.98f, 0.62f, 0.12f, 1};
    style.fallingColorMax = {0.75f, 0.2f, 0.06f, 1};
    style.fallingRate = 18;
    style.fallingSize = 0.2f;
    return style;
}

}  // namespace

void BuildSkyAndSun(Vector3 sunTravel) { BuildSky(ClassicStyle(sunTravel)); }
// The ropes never read the sun direction, nor do the leaves below; the vector merely fills the
// parameter.
void BuildRopes() { BuildRopeLanes(ClassicStyle({0, -1, 0})); }
void BuildLeaves() { BuildFalling(ClassicStyle({0, -1, 0})); }

}  // namespace vantor::range
