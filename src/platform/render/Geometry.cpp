/*
 * Turns lines, sprites and particles into triangles on the CPU and appends them to a caller's
 * GeometryBatch. Each function notes the current vertex count as its base before pushing vertices
 * and offsets its indices by it, so several objects can share one batch. Nothing here clears the
 * batch. Lines and particles come out in world space, while a sprite stays in its object's space
 * and still needs that object's transform.
 */
#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Renderers.h"

namespace vantor {

namespace {

Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Expects four vertices at base, in order around the outline; base 4 gives triangles 4,5,6 and
// 4,6,7.
void AppendQuadIndices(GeometryBatch& out, std::uint32_t base) {
    // Clockwise seen from the viewer, the engine's front-face winding.
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void AppendLineStrip(const LineRenderer& line, const Matrix4x4& localToWorld, const Viewer& viewer, Color tint,
                     GeometryBatch& out) {
    const auto& local = line.positions();
    const std::size_t n = local.size();
    if (n < 2) return;
    std::vector<Vector3> p(n);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = line.useWorldSpace ? local[i] : Vector3(localToWorld * Vector4(local[i], 1));

    // Cumulative length, so widths and colours run along the line rather than per point.
    std::vector<float> along(n, 0);
    // Points at x = 0, 1 and 4 give lengths 0, 1, 4 and so t = 0, 0.25, 1.
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(p[i] - p[i - 1]);
    const float total = along[n - 1];

    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    Vector3 lastSide{0, 1, 0};
    for (std::size_t i = 0; i < n; ++i) {
        // Inner points use the direction between both neighbours, so adjoining segments share one
        // edge at a bend; the ends have one neighbour each.
        const Vector3 tangent = i == 0 ? p[1] - p[0] : (i == n - 1 ? p[i] - p[i - 1] : p[i + 1] - p[i - 1]);
        const Vector3 toViewer = viewer.orthographic ? -viewer.forward : viewer.position - p[i];
        // Perpendicular to both the line and the view direction: a line along +x seen from -z
        // widens along +y.
        Vector3 side = glm::cross(tangent, toViewer);
        const float len = glm::length(side);
        // A point seen end-on has no side of its own; keep the previous one.
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        // When all points coincide the total is zero, so t falls back to the point's index instead
        // of dividing by zero.
        const float t = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
        const float half = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t);
        const Color c = Multiply(Lerp(line.startColor, line.endColor, t), tint);
        // The tiny offset keeps normalize from dividing by zero when the viewer sits exactly on
        // the point.
        const Vector3 normal = glm::normalize(toViewer + Vector3(1e-6f));
        out.vertices.push_back({p[i] + side * half, normal, c, {t, 1}});
        out.vertices.push_back({p[i] - side * half, normal, c, {t, 0}});
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices base + 2i and base + 2i + 1, so each segment joins its own pair to
        // the next one.
        const std::uint32_t a = base + 2 * i;
        // Both windings so a strip reads from either side; culling is off for lines.
        out.indices.insert(out.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

void AppendSpriteQuad(const Sprite& sprite, Color color, GeometryBatch& out) {
    const Rect r = sprite.rect();
    // A 200x100 pixel rect with its pivot at 0.5, 0.5 becomes 2x1 units starting at (-1, -0.5).
    const float w = r.width / kSpritePixelsPerUnit, h = r.height / kSpritePixelsPerUnit;
    const float x0 = -sprite.pivot().x * w, y0 = -sprite.pivot().y * h;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Without a usable texture size the UVs stay at the full 0 to 1 range, which also avoids a
    // division by zero.
    if (const auto& tex = sprite.texture(); tex && tex->width() > 0 && tex->height() > 0) {
        u0 = r.x / static_cast<float>(tex->width());
        v0 = r.y / static_cast<float>(tex->height());
        u1 = (r.x + r.width) / static_cast<float>(tex->width());
        v1 = (r.y + r.height) / static_cast<float>(tex->height());
    }
    // Sprites face -z (towards a camera looking down +z).
    const Vector3 n{0, 0, -1};
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back({{x0, y0, 0}, n, color, {u0, v0}});
    out.vertices.push_back({{x0, y0 + h, 0}, n, color, {u0, v1}});
    out.vertices.push_back({{x0 + w, y0 + h, 0}, n, color, {u1, v1}});
    out.vertices.push_back({{x0 + w, y0, 0}, n, color, {u1, v0}});
    AppendQuadIndices(out, base);
}

void AppendBillboards(const std::vector<Particle>& particles, const Viewer& viewer, Vector3 cameraRight,
                      Vector3 cameraUp, GeometryBatch& out) {
    // Sorts pointers rather than particles, so the caller's vector keeps its order.
    std::vector<std::pair<float, const Particle*>> order;
    order.reserve(particles.size());
    for (const Particle& p : particles) {
        // An orthographic view has parallel rays, so depth is measured along forward; otherwise it
        // is the distance to the viewer.
        const float depth = viewer.orthographic ? glm::dot(p.position - viewer.position, viewer.forward)
                                                : glm::length(p.position - viewer.position);
        order.emplace_back(depth, &p);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const Vector3 normal = -viewer.forward;
    for (const auto& [depth, p] : order) {
        const float a = glm::radians(p->rotation);
        const float c = std::cos(a) * p->size * 0.5f, s = std::sin(a) * p->size * 0.5f;
        // Turns the camera axes by the particle's rotation, already scaled to half its size. At 90
        // degrees and size 2, right becomes cameraUp and up becomes -cameraRight.
        const Vector3 right = cameraRight * c + cameraUp * s;
        const Vector3 up = cameraUp * c - cameraRight * s;
        const Color color = p->DrawColor();
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.push_back({p->position - right - up, normal, color, {0, 0}});
        out.vertices.push_back({p->position - right + up, normal, color, {0, 1}});
        out.vertices.push_back({p->position + right + up, normal, color, {1, 1}});
        out.vertices.push_back({p->position + right - up, normal, color, {1, 0}});
        AppendQuadIndices(out, base);
    }
}

}  // namespace vantor
