/*
 * Grows a triangle mesh by appending; AddVertex returns the index that AddTriangle takes, so a
 * shape adds its vertices first.
 */
#include "platform/ui/UiMesh.h"

namespace vantor {

std::uint32_t UiMesh::AddVertex(Vector2 position, Vector2 uv, Color color) {
    vertices.push_back({position, uv, color});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void UiMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void UiMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
    // Written as negated comparisons so that NaN corners are dropped along with empty or inverted
    // boxes, leaving the mesh untouched.
    if (!(max.x > min.x) || !(max.y > min.y)) return;
    const std::uint32_t bl = AddVertex(min, uvMin, color);
    const std::uint32_t br = AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    const std::uint32_t tr = AddVertex(max, uvMax, color);
    const std::uint32_t tl = AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    AddTriangle(bl, br, tr);
    AddTriangle(bl, tr, tl);
}

}  // namespace vantor
