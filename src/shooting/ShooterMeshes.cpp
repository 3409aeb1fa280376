/*
 * Builds meshes from cross-sections, paths and turned profiles, then gathers them into one mesh
 * per material. Loft does most of the work: it sets a frame at each section, traces rings of
 * points, stitches neighbouring rings and closes both ends, while Rod and RoundedBox only prepare
 * sections for it. ModelBuilder copies each finished part, transformed, into the batch of its
 * material; Build turns the batches gathered so far into scene objects, so the parts must be added
 * first. Textures are computed pixel by pixel and registered with the engine's resources, where
 * later calls find them.
 */
#include "shooting/ShooterMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshFactory.h"
#include "platform/core/Renderers.h"
#include "platform/core/TextureNoise.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace vantor::ShooterMeshes {

namespace {

constexpr float kTau = 6.28318530718f;

// Grows all four arrays together, so one index fits every attribute, and returns the new vertex's
// index.
int Vertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    m.colors.push_back(Color::white());
    return static_cast<int>(m.vertices.size()) - 1;
}

// Front faces wind clockwise seen from the front: (b - a) x (c - a) points out of it.
void Triangle(Mesh& m, int a, int b, int c, Vector3 outward) {
    const Vector3 pa = m.vertices[static_cast<std::size_t>(a)], pb = m.vertices[static_cast<std::size_t>(b)],
                  pc = m.vertices[static_cast<std::size_t>(c)];
    // Callers may give the corners in either order. With a at the origin, b at +x and c at +y the
    // cross product is +z; an outward of -z makes the dot negative, so a, c, b is stored. Only the
    // sign counts, so outward need not be unit length.
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// Dividing by a length near zero would put NaN or huge values into the mesh, so the fallback is
// returned instead, unchanged.
Vector3 SafeNormalize(Vector3 v, Vector3 fallback) {
    const float len = glm::length(v);
    return len > 1e-7f ? v / len : fallback;
}

// Axes at one section: the outline's x is laid along side and its y along up.
struct Frame {
    Vector3 tangent, side, up;
};

// Each section's plane: square to the path, with x across it where the path allows.
std::vector<Frame> Frames(const std::vector<Section>& s) {
    const std::size_t n = s.size();
    std::vector<Frame> frames(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The direction runs from the previous centre to the next, so a bend gets the average of
        // its two segments; at the ends the clamped indices leave a single segment. Coinciding
        // centres fall back to forward.
        const Vector3 t = SafeNormalize(s[std::min(i + 1, n - 1)].centre - s[i > 0 ? i - 1 : 0].centre, axes::forward);
        Vector3 side = axes::right - t * glm::dot(t, axes::right);
        // A path running along x leaves nothing of the right axis once its part along t is
        // removed. For t = +x this gives side = -z, and up still comes out as +y.
        if (glm::length(side) < 1e-3f) side = glm::cross(axes::up, t);
        side = SafeNormalize(side, axes::right);
        frames[i] = {t, side, glm::cross(t, side)};
    }
    return frames;
}

// One section's outline: four corner arcs, counter-clockwise from +x; each point with its
// in-plane outward direction and the distance round the outline.
struct OutlinePoint {
    Vector2 p, normal, tangent;
    float along;
};

// Returns 4 * (steps + 1) + 1 points whatever the section's size, 21 for 4 steps. Loft relies on
// that to join point k of one ring to point k of the next. steps must be at least 1, as it is a
// divisor.
std::vector<OutlinePoint> Outline(const Section& s, int steps) {
    const float a = std::max(s.halfWidth, 1e-5f), b = std::max(s.halfHeight, 1e-5f);
    // Halves of 0.02 and 0.01 cut the default corner to 0.01, which leaves a stadium. The lower
    // bound keeps a small arc even when the corner is 0.
    const float r = std::clamp(s.corner, 0.02f * std::min(a, b), std::min(a, b));
    std::vector<OutlinePoint> out;
    const Vector2 centres[4] = {{a - r, b - r}, {-(a - r), b - r}, {-(a - r), -(b - r)}, {a - r, -(b - r)}};
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k <= steps; ++k) {
            // Each arc emits both of its ends. The last point of one quarter and the first of the
            // next share a direction, so the straight side between them is shaded flat.
            const float phi = (static_cast<float>(q) + static_cast<float>(k) / static_cast<float>(steps)) * kTau / 4;
            const Vector2 dir{std::cos(phi), std::sin(phi)};
            out.push_back({centres[q] + r * dir, dir, {-dir.y, dir.x}, 0});
        }
    out.push_back(out.front());  // the seam, so u can run to 1
    // The seam point's running distance ends up as the whole perimeter, which Loft divides by to
    // get u.
    for (std::size_t i = 1; i < out.size(); ++i) out[i].along = out[i - 1].along + glm::length(out[i].p - out[i - 1].p);
    return out;
}

// A fan round the centre, with vertices of its own so the end stays flat and its edge sharp
// instead of blending with the sides. The ring must repeat its first point at the end, because the
// loop does not wrap.
void Cap(Mesh& m, const std::vector<Vector3>& ring, Vector3 centre, Vector3 normal, Vector3 side, Vector3 up, float a, float b) {
    auto uvOf = [&](Vector3 p) {
        // Maps -a..a across and -b..b up to 0..1; the lower limits avoid dividing by zero.
        return Vector2{0.5f + 0.5f * glm::dot(p - centre, side) / std::max(a, 1e-5f),
                       0.5f + 0.5f * glm::dot(p - centre, up) / std::max(b, 1e-5f)};
    };
    const int c = Vertex(m, centre, normal, {0.5f, 0.5f});
    const int first = static_cast<int>(m.vertices.size());
    for (const Vector3& p : ring) Vertex(m, p, normal, uvOf(p));
    for (int k = 0; k + 1 < static_cast<int>(ring.size()); ++k) Triangle(m, c, first + k, first + k + 1, normal);
}

}  // namespace

std::shared_ptr<Mesh> Loft(const std::vector<Section>& sections, int cornerSteps, float vPerMetre) {
    auto m = std::make_shared<Mesh>();
    const std::size_t n = sections.size();
    // Too few sections give an empty mesh rather than null, so callers can dereference the result.
    if (n < 2) return m;
    const int steps = std::max(1, cornerSteps);
    const std::vector<Frame> frames = Frames(sections);

    std::vector<std::vector<OutlinePoint>> outlines;
    std::vector<std::vector<Vector3>> rings;
    for (std::size_t i = 0; i < n; ++i) {
        outlines.push_back(Outline(sections[i], steps));
        std::vector<Vector3> ring;
        for (const OutlinePoint& o : outlines.back())
            ring.push_back(sections[i].centre + frames[i].side * o.p.x + frames[i].up * o.p.y);
        rings.push_back(std::move(ring));
    }
    const std::size_t count = rings.front().size();

    float along = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // v follows the centre line, not the surface, so all points of a ring share it.
        if (i > 0) along += glm::length(sections[i].centre - sections[i - 1].centre);
        const Frame& f = frames[i];
        const float perimeter = std::max(outlines[i].back().along, 1e-6f);
        for (std::size_t k = 0; k < count; ++k) {
            const OutlinePoint& o = outlines[i][k];
            const Vector3 inPlane = f.side * o.normal.x + f.up * o.normal.y;
            const Vector3 around = f.side * o.tangent.x + f.up * o.tangent.y;
            // The surface's slope along the path (a taper tilts the normal forward or back).
            const Vector3 lengthwise = rings[std::min(i + 1, n - 1)][k] - rings[i > 0 ? i - 1 : 0][k];
            // On the +x side of a straight +z path, around is +y. If the solid narrows by 0.01
            // over 0.1, lengthwise is (-0.01, 0, 0.1) and the cross product (0.1, 0, 0.01),
            // leaning forward as the taper does. A zero product falls back to the in-plane
            // direction.
            Vector3 normal = SafeNormalize(glm::cross(around, lengthwise), inPlane);
            // A tight bend can make ring points run backwards on its inner side, which would turn
            // the normal inward.
            if (glm::dot(normal, inPlane) < 0) normal = -normal;
            Vertex(*m, rings[i][k], normal, {o.along / perimeter, along * vPerMetre});
        }
    }
    const int stride = static_cast<int>(count);
    for (int i = 0; i + 1 < static_cast<int>(n); ++i)
        for (int k = 0; k + 1 < stride; ++k) {
            // a and b are neighbours on this ring, c and d the matching points on the next.
            const int a = i * stride + k, b = a + 1, c = a + stride, d = c + 1;
            const Vector3 out = m->normals[static_cast<std::size_t>(a)] + m->normals[static_cast<std::size_t>(d)];
            // Corners of a zero-radius arc share a point: skip the slivers they leave.
            if (m->vertices[static_cast<std::size_t>(a)] != m->vertices[static_cast<std::size_t>(b)] ||
                m->vertices[static_cast<std::size_t>(c)] != m->vertices[static_cast<std::size_t>(d)]) {
                Triangle(*m, a, b, d, out);
                Triangle(*m, a, d, c, out);
            }
        }
    const Section& s0 = sections.front();
    const Section& s1 = sections.back();
    Cap(*m, rings.front(), s0.centre, -frames.front().tangent, frames.front().side, frames.front().up, s0.halfWidth,
        s0.halfHeight);
    Cap(*m, rings.back(), s1.centre, frames.back().tangent, frames.back().side, frames.back().up, s1.halfWidth, s1.halfHeight);
    return m;
}

std::shared_ptr<Mesh> Turned(const std::vector<Vector2>& profile, int segments) {
    // MeshFactory turns about y: the profile as (radius, height), then y becomes z.
    std::shared_ptr<Mesh> m = MeshFactory::Lathe(profile, segments);
    // This is a quarter turn about x, not a swap of y and z: a swap would mirror the part and turn
    // its fronts inside out. A point at height 0.1 on the lathe lands at z = 0.1.
    auto toZ = [](Vector3 v) { return Vector3{v.x, -v.z, v.y}; };
    for (Vector3& v : m->vertices) v = toZ(v);
    for (Vector3& n : m->normals) n = toZ(n);
    return m;
}

std::shared_ptr<Mesh> Rod(const std::vector<Vector3>& path, float radius, int cornerSteps) {
    std::vector<Section> sections;
    for (const Vector3& p : path) sections.push_back({p, radius, radius});
    // One repeat of v per circumference, to match u running once around. A radius of 0.01 gives
    // about 15.9 repeats per metre.
    return Loft(sections, cornerSteps, 1 / std::max(radius * kTau, 1e-4f));
}

std::shared_ptr<Mesh> RoundedBox(Vector3 size, float bevel) {
    const Vector3 h = size * 0.5f;
    // Staying under half the smallest side keeps opposite bevels from meeting.
    const float b = std::clamp(bevel, 0.0f, 0.49f * std::min({size.x, size.y, size.z}));
    std::vector<Section> sections;
    // Quarter rounds at both ends, square in between.
    constexpr int kSteps = 3;
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k <= kSteps; ++k) {
            // The angle rises at the back end and falls at the front, so z keeps increasing
            // through all the sections.
            const float phi = static_cast<float>(end == 0 ? k : kSteps - k) / kSteps * kTau / 4;
            // At angle 0 the section is inset by the full bevel and lies on the end face; at 90
            // degrees it has full size and lies one bevel inside.
            const float shrink = b * (1 - std::sin(phi));
            const float z = (end == 0 ? -1.0f : 1.0f) * (h.z - b * (1 - std::cos(phi)));
            sections.push_back({{0, 0, z}, h.x - shrink, h.y - shrink, std::max(b - shrink, 0.0f) + 0.35f * b});
        }
    return Loft(sections, 3, 1 / std::max(size.z, 1e-4f));
}

std::vector<Vector3> Arc(Vector3 centre, float radius, float fromDegrees, float toDegrees, int steps) {
    std::vector<Vector3> out;
    const int n = std::max(1, steps);
    for (int i = 0; i <= n; ++i) {
        // Both ends are included, so n segments give n + 1 points. An end angle below the start
        // sweeps the other way.
        const float a = glm::radians(fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(n));
        out.push_back(centre + Vector3{0, std::sin(a), std::cos(a)} * radius);
    }
    return out;
}

std::shared_ptr<Material> Paint(const std::string& name, Color color, float gloss, std::shared_ptr<Texture> texture) {
    auto m = std::make_shared<Material>(name, "Standard");
    m->color(color);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    if (texture) m->mainTexture(std::move(texture));
    return m;
}

std::shared_ptr<Material> Unlit(const std::string& name, Color color, bool transparent) {
    auto m = std::make_shared<Material>(name, transparent ? "Unlit/Transparent" : "Unlit/Color");
    m->color(color);
    return m;
}

namespace {

using noise::Byte;
using noise::Noise01;
using noise::TiledNoise;

template <class Shade>
std::shared_ptr<Texture> Generated(const char* path, int size, Shade shade) {
    Resources& resources = Engine::current().resources();
    // The path is the cache key: a second shade function under the same path would never run.
    if (auto made = resources.Load<Texture>(path)) return made;
    auto t = std::make_shared<Texture>(path, size, size);
    t->pixels.resize(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // u and v stop one pixel short of 1, so a pattern with period 1 tiles without a
            // doubled row or column.
            const Color c = shade(static_cast<float>(x) / static_cast<float>(size), static_cast<float>(y) / static_cast<float>(size), x, y);
            std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = 255;
        }
    resources.Register(path, t);
    return t;
}

}  // namespace

std::shared_ptr<Texture> WoodTexture() {
    // Near white, so the material's colour gives the wood its hue: dark grain lines that
    // wander along v, wider soft bands, and fine pores.
    return Generated("Generated/rifle_wood", 256, [](float u, float v, int x, int y) {
        const float warp = TiledNoise(u * 3, v * 2, 3, 2, 11) * 1.6f + TiledNoise(u * 8, v * 5, 8, 5, 12) * 0.35f;
        // The whole numbers 9 and 36 let the cosines meet at u = 0 and u = 1 wherever the warp
        // does too.
        const float rings = u * 9 + warp;
        // The high power thins the cosine's peaks into lines: 0.9 drops to about 0.15, and 0.5 to
        // almost nothing.
        const float line = std::pow(0.5f + 0.5f * std::cos(rings * kTau), 18.0f);
        const float fine = std::pow(0.5f + 0.5f * std::cos((u * 36 + warp * 3) * kTau), 6.0f);
        const float band = TiledNoise(u * 5, v * 1, 5, 1, 13);
        // Integer division gives three rows the same noise, stretching each pore along v.
        const float pores = Noise01(x, y / 3, 14);
        const float value = 0.94f - 0.2f * line - 0.05f * fine - 0.1f * band - 0.05f * pores;
        return Color{value, value * 0.97f, value * 0.93f, 1};
    });
}

std::shared_ptr<Texture> LensGlassTexture() {
    // Dark coated glass, deeper at the rim, with the sky's soft reflection up on the left.
    return Generated("Generated/lens_glass", 128, [](float u, float v, int, int) {
        const float r = std::min(1.0f, 2 * glm::length(Vector2{u - 0.5f, v - 0.5f}));
        const float spot = std::max(0.0f, 1 - glm::length(Vector2{u - 0.36f, v - 0.66f}) / 0.2f);
        // A thin ring between r = 0.66 and 0.78, kept only where v exceeds u and at full strength
        // from a difference of 0.4.
        const float arc = std::max(0.0f, 1 - std::abs(r - 0.72f) / 0.06f) * std::clamp((v - u) * 2.5f, 0.0f, 1.0f);
        const float glow = 0.55f * spot * spot + 0.25f * arc;
        const float depth = 1 - 0.45f * r * r;
        return Color{0.07f * depth + glow * 0.85f, 0.1f * depth + glow * 0.92f, 0.16f * depth + glow, 1};
    });
}

std::shared_ptr<Texture> StippleTexture() {
    return Generated("Generated/rifle_stipple", 128, [](float u, float v, int x, int y) {
        const float n = 0.9f + 0.07f * TiledNoise(u * 32, v * 32, 32, 32, 21) + 0.05f * Noise01(x, y, 22);
        return Color{n, n, n, 1};
    });
}

void ModelBuilder::Append(const std::shared_ptr<Material>& material, const Mesh& mesh, const Matrix4x4& m) {
    // Batches match by material pointer, not by name, so two materials with equal names stay
    // apart.
    auto found = std::find_if(batches_.begin(), batches_.end(), [&](const Batch& b) { return b.material == material; });
    if (found == batches_.end()) {
        batches_.push_back({material, std::make_shared<Mesh>()});
        // push_back may move the storage, so the iterator is taken afresh.
        found = batches_.end() - 1;
    }
    Mesh& out = *found->mesh;
    const int base = static_cast<int>(out.vertices.size());
    // Under uneven scaling the plain matrix would tilt normals off the surface. The inverse
    // transpose keeps them square to it, but needs a scale with no zero in it.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(m));
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        out.vertices.push_back(Vector3(m * Vector4(mesh.vertices[i], 1)));
        out.normals.push_back(SafeNormalize(normalMatrix * (i < mesh.normals.size() ? mesh.normals[i] : axes::up), axes::up));
        out.uv.push_back(i < mesh.uv.size() ? mesh.uv[i] : Vector2{0, 0});
        out.colors.push_back(i < mesh.colors.size() ? mesh.colors[i] : Color::white());
    }
    // A mirrored part would turn its fronts inside out: wind it the other way.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        out.triangles.insert(out.triangles.end(), {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
    }
    ++out.version;
}

void ModelBuilder::Add(const std::shared_ptr<Material>& material, const Mesh& mesh, Vector3 position, Vector3 degrees,
                       Vector3 scale) {
    // Scale applies first, then the turn, then the move. With scale 2 and position z = 1, a vertex
    // at z = 0.5 lands at 2, not 3.
    const Matrix4x4 m = glm::translate(Matrix4x4(1), position) * glm::mat4_cast(EulerToQuaternion(degrees)) *
                        glm::scale(Matrix4x4(1), scale);
    Append(material, mesh, m);
}

void ModelBuilder::AddPair(const std::shared_ptr<Material>& material, const Mesh& mesh, Vector3 position, Vector3 degrees,
                           Vector3 scale) {
    Add(material, mesh, position, degrees, scale);
    const Matrix4x4 mirror = glm::scale(Matrix4x4(1), Vector3{-1, 1, 1});
    // The mirror applies last, so it flips the position as well: a part at x = 0.02 gets its twin
    // at -0.02. The negative determinant makes Append reverse the winding.
    const Matrix4x4 m = mirror * glm::translate(Matrix4x4(1), position) * glm::mat4_cast(EulerToQuaternion(degrees)) *
                        glm::scale(Matrix4x4(1), scale);
    Append(material, mesh, m);
}

void ModelBuilder::Build(Transform* parent) const {
    World& world = Engine::current().world();
    // The batches are kept, so a second call creates another set of children. They appear in the
    // order their materials were first added.
    for (const Batch& b : batches_) {
        GameObject* go = world.CreateGameObject(b.material->name(), parent);
        go->AddComponent<MeshFilter>()->mesh(b.mesh);
        go->AddComponent<MeshRenderer>()->sharedMaterial(b.material);
    }
}

}  // namespace vantor::ShooterMeshes
