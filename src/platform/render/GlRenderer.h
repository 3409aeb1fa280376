#pragma once
// Draws an engine's world with OpenGL 3.3 core or OpenGL ES 3.0 on the current context:
// every camera in depth order (those with a target texture first, so a lens can show
// their picture the same frame), then the UI overlay (BuildUiDrawList of the world).
//
// How the scene's data reads:
// - MeshFilter + MeshRenderer: the mesh (re-uploaded when Mesh::version changes) with its
//   material. A material whose shader starts with "Unlit/", "UI/", "Sprites/" or
//   "Particles/" ignores the light; any other ("Standard", ...) is lit by the first Light
//   and the ambient colour. It blends when its shader name has "Transparent" in it or
//   "_Color" has alpha below 1 (drawn after the opaque ones, far to near); "_Cutoff" drops
//   fragments below that alpha; "_Glossiness" (0..1) adds a highlight.
// - SpriteRenderer: a blended quad at 100 pixels per unit; LineRenderer: a camera-facing
//   strip; ParticleSystem: camera-facing billboards simulated on the game clock.
// - Light: the first enabled one is the sun (without one, a white sun from the upper left).
// - RenderSettings: ambient, fog and the sky of Skybox cameras (defaults without one).
// - A texture that cannot be read draws as a magenta and black checker, logged once.
// Thread: the thread that owns the GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/render/Shaders.h"

namespace vantor {

class Engine;
struct UiDrawList;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

class GlRenderer {
public:
    // Builds the programs on the current context. nullptr, with the reason, when they do
    // not compile there.
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // One frame into the default framebuffer of `drawableWidth` x `drawableHeight`, which
    // shows the engine's screen (its pixels scale to the drawable when they differ).
    void Render(Engine& engine, int drawableWidth, int drawableHeight);
    // The overlay pass alone: `list` is in screen pixels of a `screenWidth` x `screenHeight` screen.
    void DrawUi(const UiDrawList& list, int screenWidth, int screenHeight, int drawableWidth, int drawableHeight);

    // The default framebuffer's pixels as RGBA, bottom row first, its samples resolved when
    // it is multisampled. Call before swapping.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;

    // Anti-aliasing for a window without multisampling: the cameras' pictures (and the
    // canvases that belong to them) go through an edge-smoothing pass; the overlay does not.
    // Off by default.
    void smoothEdges(bool on);
    bool smoothEdges() const;

    GlslDialect dialect() const;
    // What the last Render drew.
    const RenderStats& lastFrame() const;

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantor
