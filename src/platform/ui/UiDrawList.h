#pragma once
// What the user interface hands the renderer each frame: textured, tinted triangles in
// window pixels (origin bottom-left), grouped into batches that share one texture and one
// material, in back-to-front order. The UI builds it headless; only the renderer draws it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

namespace vantor {

struct UiVertex {
    Vector2 position;  // window pixels
    Vector2 uv;
    Color color;
};

struct UiBatch {
    std::shared_ptr<Texture> texture;  // null: untextured (plain white)
    bool alphaOnlyTexture = false;     // one-channel glyph atlas: its value is coverage
    bool grey = false;                 // the grey material: draw as luminance
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace vantor
