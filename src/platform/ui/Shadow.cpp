/*
 * Builds a new mesh from shifted, recoloured copies of the graphic followed by the graphic itself,
 * so that later triangles cover the copies.
 */
#include "platform/ui/Shadow.h"

#include "platform/ui/UiMesh.h"

namespace vantor {

namespace {

void AppendOriginal(const UiMesh& source, UiMesh& out) {
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), source.vertices.begin(), source.vertices.end());
    for (std::uint32_t i : source.indices) out.indices.push_back(base + i);
}

}  // namespace

// Keeps positions and uvs but replaces the vertex colour; only its alpha can count, so 0.5 on a
// 0.5 effect gives 0.25. Indices are rebased: after 4 vertices, index 0 becomes 4.
void Shadow::AppendCopy(const UiMesh& source, Vector2 offset, UiMesh& out) const {
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const UiVertex& v : source.vertices) {
        Color c = effectColor_;
        if (useGraphicAlpha_) c.a *= v.color.a;
        out.vertices.push_back({v.position + offset, v.uv, c});
    }
    for (std::uint32_t i : source.indices) out.indices.push_back(base + i);
}

void Shadow::ModifyMesh(UiMesh& mesh) { AppendWithOriginal(mesh, {effectDistance_}); }

void Shadow::AppendWithOriginal(UiMesh& mesh, std::initializer_list<Vector2> offsets) const {
    if (mesh.empty()) return;
    UiMesh out;
    out.vertices.reserve(mesh.vertices.size() * (offsets.size() + 1));
    out.indices.reserve(mesh.indices.size() * (offsets.size() + 1));
    // Each copy reads the untouched `mesh`, which is replaced only at the end.
    for (Vector2 o : offsets) AppendCopy(mesh, o, out);
    AppendOriginal(mesh, out);
    mesh = std::move(out);
}

}  // namespace vantor
