#pragma once
// The geometry one graphic contributes to the draw list, in its own rect space (the space
// of RectTransform::rect(), canvas units) until the draw-list builder maps it to the window.
// Quads wind counter-clockwise; a mirrored scale flips them, so the renderer draws the UI
// with face culling off.
#include <cstdint>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace vantor {

// What a graphic may need to know about where it is drawn.
struct UiMeshContext {
    float canvasScale = 1;  // window pixels per canvas unit
};

class UiMesh {
public:
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    std::uint32_t AddVertex(Vector2 position, Vector2 uv, Color color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // An axis-aligned quad; skipped when it has no area.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);
};

}  // namespace vantor
