/*
 * Flattens canvases into one vertex and index buffer plus batches. Build clears the list,
 * optionally lays out, and passes each root canvas its caller picks to AppendCanvas, which walks
 * the items, derives their stencil state and has each graphic fill a scratch mesh. Append then
 * moves that mesh to window pixels and either extends the last batch or opens a new one.
 */
#include "platform/ui/UiDrawListBuilder.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IMeshModifier.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMesh.h"

namespace vantor {

namespace {

// Modifiers run in component order, each working on the mesh the previous one left.
void ApplyModifiers(const Graphic& g, UiMesh& mesh) {
    for (const auto& c : g.gameObject()->components())
        if (c->isActiveAndEnabled())
            if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get())) modifier->ModifyMesh(mesh);
}

struct BatchState {
    bool clipped;
    Rect clip;
    UiStencil stencil;
    int stencilRef;
    bool colorWrite;
};

void Append(const Graphic& g, const Matrix4x4& m, const UiMesh& mesh, float alpha, const BatchState& state,
            UiDrawList& out) {
    // The UI is flat: only the 2D part of the mapping moves a vertex.
    const Vector2 x(m[0]), y(m[1]), origin(m[3]);
    // Taken before this mesh's vertices go in, because mesh indices start at 0: with 100 vertices
    // already in the list, index 2 becomes 102.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const UiVertex& v : mesh.vertices) {
        Color c = v.color;
        c.a *= alpha;
        out.vertices.push_back({origin + x * v.position.x + y * v.position.y, v.uv, c});
    }

    std::shared_ptr<Texture> texture = g.mainTexture();
    const bool alphaOnly = texture && g.alphaOnlyTexture();
    const bool grey = g.drawsGrey();
    const auto first = static_cast<std::uint32_t>(out.indices.size());
    for (std::uint32_t i : mesh.indices) out.indices.push_back(base + i);
    const auto count = static_cast<std::uint32_t>(mesh.indices.size());

    // Only the last batch may grow; joining an earlier one would draw this graphic beneath those
    // in between. The clip rect matters only when clipping is on.
    if (!out.batches.empty()) {
        UiBatch& last = out.batches.back();
        if (last.texture == texture && last.alphaOnlyTexture == alphaOnly && last.grey == grey &&
            last.clipped == state.clipped && (!state.clipped || last.clip == state.clip) &&
            last.stencil == state.stencil && last.stencilRef == state.stencilRef &&
            last.colorWrite == state.colorWrite && last.firstIndex + last.indexCount == first) {
            last.indexCount += count;
            return;
        }
    }
    out.batches.push_back({std::move(texture), alphaOnly, grey, first, count, state.clipped, state.clip, state.stencil,
                           state.stencilRef, state.colorWrite});
}

void AppendCanvas(const Canvas& canvas, CanvasWalk& walk, UiMesh& mesh, UiDrawList& out) {
    const UiMeshContext context{canvas.scaleFactor()};
    walk.Build(canvas);
    for (const CanvasItem& item : walk.items) {
        BatchState state{item.clipped, item.clip, UiStencil::Test, item.stencilDepth, true};
        if (item.kind == CanvasItem::Kind::MaskBegin) {
            state.stencil = UiStencil::Raise;
            state.colorWrite = item.showGraphic;
        } else if (item.kind == CanvasItem::Kind::MaskEnd) {
            state.stencil = UiStencil::Lower;
            state.colorWrite = false;
        }
        // A mask at the outermost level has depth 0 yet writes the stencil, so the depth test
        // below would not catch it.
        if (item.kind != CanvasItem::Kind::Graphic) out.usesStencil = true;
        if (item.stencilDepth > 0) out.usesStencil = true;

        mesh.Clear();
        item.graphic->PopulateMesh(mesh, context);  // before mainTexture(): a label picks its atlas here
        if (item.kind != CanvasItem::Kind::MaskEnd) ApplyModifiers(*item.graphic, mesh);
        if (mesh.empty()) continue;
        Append(*item.graphic, item.localToWindow, mesh, item.alpha, state, out);
    }
}

// The scratch walk and mesh are shared by every call on a thread, so pick must not start another
// build.
template <class Pick>
void Build(World& world, const Screen& screen, UiDrawList& out, bool layOut, Pick pick) {
    out.Clear();
    if (layOut) Canvas::ForceUpdateCanvases(world, screen);
    static thread_local CanvasWalk walk;  // reused: its vectors keep their capacity
    static thread_local UiMesh mesh;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(world))
        if (pick(*canvas)) AppendCanvas(*canvas, walk, mesh, out);
}

}  // namespace

// This pass and the camera pass split the canvases by drawingCamera(), so a canvas drawn by a
// camera appears in that camera's list and not here.
void BuildUiDrawList(World& world, const Screen& screen, UiDrawList& out, bool layOut) {
    Build(world, screen, out, layOut, [](const Canvas& c) { return c.drawingCamera() == nullptr; });
}

void BuildCameraUiDrawList(World& world, const Screen& screen, const Camera& camera, UiDrawList& out, bool layOut) {
    Build(world, screen, out, layOut, [&](const Canvas& c) { return c.drawingCamera() == &camera; });
}

}  // namespace vantor
