#pragma once
// Anti-aliasing for a window without multisampling: the cameras draw into a texture of the
// drawable's size, and one pass copies it onto the window, blending along the edges it finds.
// It costs one colour texture and one depth-stencil buffer of the window's size, a quarter of
// what four samples per pixel take, and keeps software renderers fast on big windows.
// Thread: the thread that owns the GL context.
#include <cstdint>
#include <epoxy/gl.h>
#include <string>

#include "platform/render/Shaders.h"

namespace vantor {

class GlEdgeSmoothing {
public:
    GlEdgeSmoothing() = default;
    ~GlEdgeSmoothing();
    GlEdgeSmoothing(const GlEdgeSmoothing&) = delete;
    GlEdgeSmoothing& operator=(const GlEdgeSmoothing&) = delete;

    // Builds the pass's program on the current context; false, with the reason, when it does not compile.
    bool Init(GlslDialect dialect, std::string& error);
    // The framebuffer to draw this frame's picture into, made (or remade) for the drawable's
    // size; 0 (the window) when it cannot be made, so the frame is still drawn, unsmoothed.
    GLuint Begin(int width, int height);
    // Draws the picture onto the window's framebuffer through the smoothing pass.
    void Finish();
    void Release();

private:
    void ReleaseTarget();

    GLuint program_ = 0, vao_ = 0;
    GLint sceneAt_ = -1, texelAt_ = -1;
    GLuint fbo_ = 0, color_ = 0, depthStencil_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;  // the target could not be made at this size: said once
};

}  // namespace vantor
