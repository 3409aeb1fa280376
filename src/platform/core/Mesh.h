#pragma once
// Triangle mesh data shared by renderers and mesh colliders. Triangles index vertices,
// three per triangle; front faces wind clockwise when seen from the front (left-handed).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace vantor {

class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    void Clear() {
        vertices.clear();
        normals.clear();
        colors.clear();
        uv.clear();
        triangles.clear();
        ++version;
    }
    // True when every index is in range and the count is a multiple of three.
    bool IsValid() const {
        if (triangles.size() % 3 != 0) return false;
        for (int i : triangles)
            if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) return false;
        return true;
    }
    // Bumped by whoever edits the data, so the renderer knows to upload again.
    std::uint64_t version = 0;
};

}  // namespace vantor
