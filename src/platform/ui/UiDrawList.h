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

// How a batch uses the stencil buffer, which holds how many masks cover each pixel.
enum class UiStencil : std::uint8_t {
    Test,   // draw where the stencil equals stencilRef (0: everywhere outside any mask)
    Raise,  // a mask's shape: where the stencil equals stencilRef and the texel's alpha
            // reaches the mask threshold, add one (drawing colour only when colorWrite)
    Lower,  // the same shape after the masked children: where it equals stencilRef + 1,
            // take one away; never draws colour
};

struct UiBatch {
    std::shared_ptr<Texture> texture;  // null: untextured (plain white)
    bool alphaOnlyTexture = false;     // one-channel glyph atlas: its value is coverage
    bool grey = false;                 // the grey material: draw as luminance
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool clipped = false;  // scissor to clip (window pixels, origin bottom-left)
    Rect clip{0, 0, 0, 0};
    UiStencil stencil = UiStencil::Test;
    int stencilRef = 0;
    bool colorWrite = true;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    bool usesStencil = false;  // some batch is masked: the renderer clears and tests the stencil
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        usesStencil = false;
    }
};

}  // namespace vantor
