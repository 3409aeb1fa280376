#include "platform/ui/Shadow.h"

#include "platform/ui/UiMesh.h"

namespace vantor {

void Shadow::ModifyMesh(UiMesh& mesh) {
    if (mesh.empty()) return;
    UiMesh out;
    out.vertices.reserve(mesh.vertices.size() * 2);
    out.indices.reserve(mesh.indices.size() * 2);
    for (const UiVertex& v : mesh.vertices) {
        Color c = effectColor_;
        if (useGraphicAlpha_) c.a *= v.color.a;
        out.vertices.push_back({v.position + effectDistance_, v.uv, c});
    }
    out.indices = mesh.indices;
    const auto offset = static_cast<std::uint32_t>(mesh.vertices.size());
    out.vertices.insert(out.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (std::uint32_t i : mesh.indices) out.indices.push_back(i + offset);
    mesh = std::move(out);
}

}  // namespace vantor
