/*
 * Builds the flat mesh of a round target from its ring data and hands it to a mesh filter and
 * renderer on the same object. RestMesh does the work: it collects ring faces and then value
 * labels in a MeshLists, and moves the result into the filter's mesh. GetCircularPointAtTime
 * places the ring corners and GetNumberUvs picks each label's atlas cell. Nothing follows later
 * changes to the target, so RestMesh has to be called again after them.
 */
#include "targets/RoundTargetRenderer.h"

#include <cmath>
#include <memory>
#include <spdlog/spdlog.h>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Mesh.h"
#include "targets/ShootingTarget.h"

namespace vantor {

namespace {

const Vector3 kFacing{0, 0, -1};

// Vertices, uvs and colours grow together through Add, so one index fits all three. Reading
// count() before an Add gives the index the new vertex will have.
struct MeshLists {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    std::vector<Color> colors;

    int count() const { return static_cast<int>(vertices.size()); }
    void Add(Vector3 p, Vector2 uv, Color c) {
        vertices.push_back(p);
        uvs.push_back(uv);
        colors.push_back(c);
    }
    void Triangle(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); }
};

// One square label of half-size `h` at `centre`, the glyph's top along `up` (unit length).
void AddLabel(MeshLists& m, Vector2 centre, Vector2 up, float h, int value, Color color) {
    // The glyph's right is its top turned a quarter clockwise (seen from the shooter).
    const Vector2 right{up.y, -up.x};
    const std::array<Vector2, 4> uv = RoundTargetRenderer::GetNumberUvs(value);
    // Same order as the uvs from GetNumberUvs; changing one without the other would flip or
    // scramble the digits.
    const Vector2 corners[4] = {centre + h * (up - right), centre + h * (up + right), centre + h * (-up - right),
                                centre + h * (right - up)};
    const int a = m.count();
    for (int k = 0; k < 4; ++k)
        m.Add({corners[k].x, corners[k].y, RoundTargetRenderer::kLabelDepth}, uv[static_cast<std::size_t>(k)], color);
    // Corners A, B, C, D = top-left, top-right, bottom-left, bottom-right.
    m.Triangle(a, a + 1, a + 2);
    // Shares the diagonal from top-right to bottom-left with the first triangle and winds the same
    // way, clockwise.
    m.Triangle(a + 2, a + 1, a + 3);
}

}  // namespace

// Values fill the atlas from the bottom row up, left to right. For 6, row is (6 + 3) / 4 = 2 and
// col is 6 - 4 = 2, giving u 0.625 to 0.75 and v 0.125 to 0.25.
std::array<Vector2, 4> RoundTargetRenderer::GetNumberUvs(int score) {
    const int row = (score + kNumberColumns - 1) / kNumberColumns;  // ceil(score / 4) for score >= 1
    const int col = score - kNumberColumns * (row - 1);
    const float left = kNumbersLeft + static_cast<float>(col - 1) * kNumberCell;
    const float right = left + kNumberCell;
    const float bottom = static_cast<float>(row - 1) * kNumberCell;
    const float top = static_cast<float>(row) * kNumberCell;
    return {Vector2{left, top}, Vector2{right, top}, Vector2{left, bottom}, Vector2{right, bottom}};
}

// With start (0, 0), end (0, r), v 1 and t 0.25 the angle is 90 degrees and the result is (-r, 0):
// from the top to the left. A v of 0.5 halves the angle.
Vector3 RoundTargetRenderer::GetCircularPointAtTime(Vector2 startPoint, Vector2 endPoint, float v, float t) {
    const float a = glm::radians(v * 360.0f * t);
    const Vector2 d = endPoint - startPoint;
    return {startPoint.x + d.x * std::cos(a) - d.y * std::sin(a), startPoint.y + d.x * std::sin(a) + d.y * std::cos(a), 0};
}

// Builds nothing while no target is stored, since RestMesh returns on null.
void RoundTargetRenderer::Start() { RestMesh(shootingTarget.get()); }

void RoundTargetRenderer::RestMesh(ShootingTarget* setTarget) {
    if (!setTarget) return;
    shootingTarget = setTarget;
    if (!meshFilter) {
        // A filter already on the object is taken over before a new one is added; the renderer
        // below is handled the same way.
        auto* filter = GetComponent<MeshFilter>();
        meshFilter = filter ? filter : gameObject()->AddComponent<MeshFilter>();
    }
    if (!meshRenderer) {
        auto* renderer = GetComponent<MeshRenderer>();
        meshRenderer = renderer ? renderer : gameObject()->AddComponent<MeshRenderer>();
    }

    MeshLists m;
    const int n = setTarget->ringCount();
    const int sampling = setTarget->sampling;
    const float radius = setTarget->targetRadius;
    const float roundValue = setTarget->roundValue;
    // Outer radius of ring k, counted from 1 at the centre. With 10 rings and radius 0.5, ring 3
    // ends at 0.15.
    auto ringRadius = [&](int k) { return static_cast<float>(k) / static_cast<float>(n) * radius; };
    auto at = [&](float r, float t) { return GetCircularPointAtTime({0, 0}, {0, r}, roundValue, t); };

    // Ring faces, segment by segment from the top, turning counter-clockwise.
    for (int s = 0; n > 0 && s < sampling; ++s) {
        // A partial circle has no closing segment.
        if (roundValue < 1 && s + 1 >= sampling) continue;
        const float t0 = static_cast<float>(s) / static_cast<float>(sampling);
        // The last segment of a full circle ends at exactly 0, so it meets the first without a
        // rounding gap. In a sector that segment would cut back across the opening, hence the skip
        // above: at roundValue 0.5 and 36 samples, 35 segments of 5 degrees are drawn.
        const float t1 = s + 1 == sampling ? 0.0f : static_cast<float>(s + 1) / static_cast<float>(sampling);
        for (int r = 1; r <= n; ++r) {
            const Color color = setTarget->ringDatas[static_cast<std::size_t>(r - 1)].color;
            // Neighbouring faces don't share vertices, because each ring has its own colour and
            // each segment repeats the same strip of the texture.
            const int outer0 = m.count(), outer1 = outer0 + 1;
            m.Add(at(ringRadius(r), t0), {0, 1}, color);
            m.Add(at(ringRadius(r), t1), {kFaceStripRight, 1}, color);
            // The innermost ring has no inner edge, so each of its segments is one triangle to the
            // centre; the others are quads of two triangles.
            if (r == 1) {
                const int centre = m.count();
                m.Add({0, 0, 0}, {kFaceStripRight / 2, 0}, color);
                m.Triangle(centre, outer1, outer0);
            } else {
                const int inner0 = m.count(), inner1 = inner0 + 1;
                m.Add(at(ringRadius(r - 1), t0), {0, 0}, color);
                m.Add(at(ringRadius(r - 1), t1), {kFaceStripRight, 0}, color);
                m.Triangle(inner0, outer1, outer0);
                m.Triangle(inner1, outer1, inner0);
            }
        }
    }

    // Value labels: one upright at the centre, four mid-ring on every other ring.
    const float w = n > 0 ? radius / static_cast<float>(n) : 0;
    // Half the label's side: at fontSize 1 the label is as wide as its ring.
    const float h = setTarget->fontSize * w / 2;
    for (int i = 0; i < n; ++i) {
        const ShootingTarget::RingData& ring = setTarget->ringDatas[static_cast<std::size_t>(i)];
        if (!ring.showRing) continue;
        // Outside this range GetNumberUvs would leave the atlas: 33 gives row 9 and a v above 1.
        // The ring's face is still drawn.
        if (ring.ring < ShootingTarget::kMinRingValue || ring.ring > ShootingTarget::kMaxRingValue) {
            spdlog::warn("target '{}': ring {} shows {}, which the number atlas does not have; no label", setTarget->name(),
                         i, ring.ring);
            continue;
        }
        if (i == 0) {
            AddLabel(m, {0, 0}, {0, 1}, h, ring.ring, ring.fontColor);
            continue;
        }
        // The middle of the ring: for i = 2 and a ring width of 0.05 this is 0.125, halfway
        // between 0.1 and 0.15.
        const float d = w * (static_cast<float>(i) + 0.5f);
        const Vector2 outward[4] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};  // top, left, right, bottom
        for (const Vector2 up : outward) AddLabel(m, d * up, up, h, ring.ring, ring.fontColor);
    }

    std::shared_ptr<Mesh> mesh = meshFilter->mesh() ? meshFilter->mesh() : std::make_shared<Mesh>();
    mesh->Clear();
    mesh->vertices = std::move(m.vertices);
    // Counts mesh->vertices, as m.vertices has just been moved from.
    mesh->normals.assign(mesh->vertices.size(), kFacing);
    mesh->colors = std::move(m.colors);
    mesh->triangles = std::move(m.triangles);
    mesh->uv = std::move(m.uvs);
    // The mesh object stays the same across rebuilds, so its address doesn't reveal the new
    // content; the raised version does.
    ++mesh->version;
    meshRenderer->sharedMaterial(setTarget->roundMaterial);
    meshFilter->mesh(std::move(mesh));
}

}  // namespace vantor
