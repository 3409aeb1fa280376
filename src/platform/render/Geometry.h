#pragma once
// CPU-side geometry the renderer streams each frame: camera-facing line strips, sprite
// quads and particle billboards, all in the world program's vertex layout.
#include <cstdint>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/core/ParticleSimulator.h"

namespace vantor {

class LineRenderer;

struct WorldVertex {
    Vector3 position;
    Vector3 normal;
    Color color;
    Vector2 uv;
};
static_assert(sizeof(WorldVertex) == 48, "the vertex layout the world program reads");

struct GeometryBatch {
    std::vector<WorldVertex> vertices;
    std::vector<std::uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// What a camera-facing strip needs to know about the viewer.
struct Viewer {
    Vector3 position;
    Vector3 forward;
    bool orthographic = false;
};

// A strip of quads through the line's points, as wide as its widths and turned to face the
// viewer, in world space. Fewer than two points add nothing.
void AppendLineStrip(const LineRenderer& line, const Matrix4x4& localToWorld, const Viewer& viewer, Color tint,
                     GeometryBatch& out);

// The sprite's quad in its object's space at 100 pixels per unit around its pivot, with UVs
// of its rect inside its texture.
void AppendSpriteQuad(const Sprite& sprite, Color color, GeometryBatch& out);

// One camera-facing quad per particle, farthest first so blending layers correctly.
void AppendBillboards(const std::vector<Particle>& particles, const Viewer& viewer, Vector3 cameraRight,
                      Vector3 cameraUp, GeometryBatch& out);

inline constexpr float kSpritePixelsPerUnit = 100;

}  // namespace vantor
