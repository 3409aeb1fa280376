/*
 * Builds meshes for simple shapes from a few sizes and counts. Each shape adds its corners through
 * Vertex and joins them by index through Triangle, which settles the winding, so a shape has to
 * supply only a rough outward direction. Corners are repeated wherever normals or texture
 * coordinates change: at box edges, at cap rims and at the seam where a round shape closes. Quad,
 * Disc and Annulus lie in the xy plane and face -z, while Plane lies flat and faces up.
 */
#include "platform/core/MeshFactory.h"

#include <algorithm>
#include <cmath>

namespace vantor::MeshFactory {

namespace {

constexpr float kTau = 6.28318530718f;

// Adds a triangle whose front faces along `outward`, whatever order the corners come in:
// with clockwise fronts in a left-handed world, (b - a) x (c - a) points out of the front.
void Triangle(Mesh& m, int a, int b, int c, Vector3 outward) {
    const Vector3 pa = m.vertices[static_cast<std::size_t>(a)], pb = m.vertices[static_cast<std::size_t>(b)],
                  pc = m.vertices[static_cast<std::size_t>(c)];
    // Corners (0,0,0), (1,0,0), (0,1,0) have the cross product (0,0,1); with outward (0,0,-1) the
    // dot product is -1, so b and c change places. A triangle without area gives 0 and keeps its
    // order.
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// Adds one entry to each of the four vertex arrays, so that one index fits them all, and returns
// that index.
int Vertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv, Color c = Color::white()) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    m.colors.push_back(c);
    return static_cast<int>(m.vertices.size()) - 1;
}

// A flat four-corner face: corners in order around the face, facing `normal`.
void Face(Mesh& m, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal) {
    const int a = Vertex(m, p0, normal, {0, 0});
    const int b = Vertex(m, p1, normal, {0, 1});
    const int c = Vertex(m, p2, normal, {1, 1});
    const int d = Vertex(m, p3, normal, {1, 0});
    // The two triangles share the diagonal from p0 to p2, so the corners must go around the face
    // and not zigzag.
    Triangle(m, a, b, c, normal);
    Triangle(m, a, c, d, normal);
}

}  // namespace

std::shared_ptr<Mesh> Cube(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    // Scales a corner given in signs by the half size: for size (2, 4, 6), P(-1, 1, -1) is (-1, 2,
    // -3). The six faces share no vertices, which keeps the edges hard and gives 24 in all.
    auto P = [&](float x, float y, float z) { return Vector3{x * h.x, y * h.y, z * h.z}; };
    Face(*m, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), {0, 0, -1});  // front, towards -z
    Face(*m, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), {0, 0, 1});      // back
    Face(*m, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), {-1, 0, 0}); // left
    Face(*m, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), {1, 0, 0});      // right
    Face(*m, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), {0, 1, 0});      // top
    Face(*m, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), {0, -1, 0}); // bottom
    return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        // Half a turn from pole to pole: v = 0.5 gives a quarter turn, where the height -cos(phi)
        // is 0, the equator.
        const float phi = v * kTau * 0.5f;  // 0 at the bottom pole
        // Runs to segments inclusive: the last column lies on the first but has u = 1, so the
        // texture doesn't run backwards across the closing strip.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = u * kTau;
            const Vector3 n{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
            Vertex(*m, n * radius, n, {u, v});
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The cell's corners: a and b on the lower ring, c and d above them. With 8 segments
            // the stride is 9, so cell r = 1, s = 2 has a = 11, b = 12, c = 20, d = 21.
            const int a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            const Vector3 out = glm::normalize(m->normals[static_cast<std::size_t>(a)] + m->normals[static_cast<std::size_t>(d)]);
            // At a pole a whole ring falls on one point, so one triangle of each cell there has no
            // area and is left out. 4 segments and 2 rings make 8 triangles instead of 16.
            if (r > 0) Triangle(*m, a, b, d, out);
            if (r < rings - 1) Triangle(*m, a, d, c, out);
        }
    return m;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 n{std::cos(u * kTau), 0, std::sin(u * kTau)};
        Vertex(*m, n * radius + Vector3(0, -h, 0), n, {u, 0});
        Vertex(*m, n * radius + Vector3(0, h, 0), n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Bottom and top vertices alternate, so a and c are neighbours on the bottom rim, b and d
        // on the top one.
        const int a = 2 * s, b = a + 1, c = a + 2, d = a + 3;
        const Vector3 out = m->normals[static_cast<std::size_t>(a)] + m->normals[static_cast<std::size_t>(c)];
        Triangle(*m, a, b, d, out);
        Triangle(*m, a, d, c, out);
    }
    // The caps get vertices of their own, since their normals point straight down or up while
    // those of the wall point sideways.
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 n{0, side, 0};
        const int center = Vertex(*m, {0, side * h, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s < segments; ++s) {
            const float a0 = static_cast<float>(s) / static_cast<float>(segments) * kTau;
            const float a1 = static_cast<float>(s + 1) / static_cast<float>(segments) * kTau;
            const int p = Vertex(*m, {std::cos(a0) * radius, side * h, std::sin(a0) * radius}, n,
                                 {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)});
            const int q = Vertex(*m, {std::cos(a1) * radius, side * h, std::sin(a1) * radius}, n,
                                 {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)});
            Triangle(*m, center, p, q, n);
        }
    }
    return m;
}

std::shared_ptr<Mesh> Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    const float x = width * 0.5f, y = height * 0.5f;
    // Seen from the front, at -z looking towards +z, the corners start at the lower left, where
    // the texture coordinate is (0, 0).
    Face(*m, {-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}, {0, 0, -1});
    return m;
}

std::shared_ptr<Mesh> Plane(float width, float depth, Vector2 uvRepeat) {
    auto m = std::make_shared<Mesh>();
    const float x = width * 0.5f, z = depth * 0.5f;
    const Vector3 n{0, 1, 0};
    const int a = Vertex(*m, {-x, 0, -z}, n, {0, 0});
    // The repeat count goes straight into the texture coordinates: with uvRepeat (4, 2) they run
    // from 0 to 4 across the width and 0 to 2 along the depth.
    const int b = Vertex(*m, {-x, 0, z}, n, {0, uvRepeat.y});
    const int c = Vertex(*m, {x, 0, z}, n, {uvRepeat.x, uvRepeat.y});
    const int d = Vertex(*m, {x, 0, -z}, n, {uvRepeat.x, 0});
    Triangle(*m, a, b, c, n);
    Triangle(*m, a, c, d, n);
    return m;
}

std::shared_ptr<Mesh> Disc(float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    const Vector3 n{0, 0, -1};
    // Maps positions from -radius..radius to 0..1, cutting a round piece out of the texture: with
    // radius 2 the point (2, 0) gets (1, 0.5).
    auto uvOf = [&](Vector3 p) { return Vector2{0.5f + 0.5f * p.x / radius, 0.5f + 0.5f * p.y / radius}; };
    const int center = Vertex(*m, {0, 0, 0}, n, {0.5f, 0.5f});
    const int first = static_cast<int>(m->vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * kTau;
        const Vector3 p{std::cos(a) * radius, std::sin(a) * radius, 0};
        Vertex(*m, p, n, uvOf(p));
    }
    for (int s = 0; s < segments; ++s) Triangle(*m, center, first + s, first + s + 1, n);
    return m;
}

std::shared_ptr<Mesh> Annulus(float innerRadius, float outerRadius, int segments) {
    auto m = std::make_shared<Mesh>();
    const Vector3 n{0, 0, -1};
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 dir{std::cos(u * kTau), std::sin(u * kTau), 0};
        // Outer and inner vertices alternate, even and odd. The texture is bent around the ring: u
        // follows the angle, and v goes from 0 at the inner edge to 1 at the outer.
        Vertex(*m, dir * outerRadius, n, {u, 1});
        Vertex(*m, dir * innerRadius, n, {u, 0});
    }
    for (int s = 0; s < segments; ++s) {
        const int o0 = 2 * s, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
        Triangle(*m, o0, i0, o1, n);
        Triangle(*m, i0, i1, o1, n);
    }
    return m;
}

// Turns a profile around the y axis; x is the distance from the axis and y the height. List the
// points from bottom to top: the outward side and the caps both depend on that order.
std::shared_ptr<Mesh> Lathe(const std::vector<Vector2>& profile, int segments) {
    auto m = std::make_shared<Mesh>();
    const int points = static_cast<int>(profile.size());
    // Too few points or segments give an empty mesh; the check also protects the back() and
    // front() calls below from an empty profile.
    if (points < 2 || segments < 3) return m;
    // v follows the length along the profile, so a texture does not stretch on steep parts.
    std::vector<float> along(profile.size(), 0);
    // Points (1,0), (1,3), (0,3) give 0, 3, 4, and so v = 0, 0.75, 1 after the division by the
    // length.
    for (std::size_t i = 1; i < profile.size(); ++i) along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
    // If all points coincide the length is 0; dividing by 1 instead keeps v at 0.
    const float length = along.back() > 0 ? along.back() : 1;
    for (int p = 0; p < points; ++p) {
        const std::size_t i = static_cast<std::size_t>(p);
        // The slope here: from the point before to the point after (one-sided at the ends).
        const Vector2 slope = profile[std::min(i + 1, profile.size() - 1)] - profile[i > 0 ? i - 1 : 0];
        // A wall going straight up has the slope (0, 1) and so the normal (1, 0), away from the
        // axis.
        Vector2 out{slope.y, -slope.x};  // the profile turned a quarter towards the outside
        // Where the neighbouring points coincide there is no slope to normalize, so the normal
        // points straight out.
        out = glm::length(out) > 0 ? glm::normalize(out) : Vector2{1, 0};
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(u * kTau), sn = std::sin(u * kTau);
            Vertex(*m, {profile[i].x * c, profile[i].y, profile[i].x * sn}, {out.x * c, out.y, out.x * sn}, {u, along[i] / length});
        }
    }
    const int stride = segments + 1;
    for (int p = 0; p + 1 < points; ++p)
        for (int s = 0; s < segments; ++s) {
            const int a = p * stride + s, b = a + 1, c = a + stride, d = c + 1;
            // Opposite corners' normals are added to stand for the whole cell; only the sign of
            // the direction matters to Triangle, so the sum needs no normalizing.
            const Vector3 outward = m->normals[static_cast<std::size_t>(a)] + m->normals[static_cast<std::size_t>(d)];
            Triangle(*m, a, b, d, outward);
            Triangle(*m, a, d, c, outward);
        }
    for (const bool top : {false, true}) {
        const Vector2 end = top ? profile.back() : profile.front();
        // An end on the axis is already closed to a point, so only an open end gets a flat cap.
        if (end.x <= 0) continue;
        const Vector3 n{0, top ? 1.0f : -1.0f, 0};
        const int center = Vertex(*m, {0, end.y, 0}, n, {0.5f, 0.5f});
        const int first = static_cast<int>(m->vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(segments) * kTau;
            Vertex(*m, {std::cos(a) * end.x, end.y, std::sin(a) * end.x}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < segments; ++s) Triangle(*m, center, first + s, first + s + 1, n);
    }
    return m;
}

}  // namespace vantor::MeshFactory
