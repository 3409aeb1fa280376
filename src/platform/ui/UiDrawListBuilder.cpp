#include "platform/ui/UiDrawListBuilder.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IMeshModifier.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMesh.h"

namespace vantor {

namespace {

void ApplyModifiers(const Graphic& g, UiMesh& mesh) {
    for (const auto& c : g.gameObject()->components())
        if (c->isActiveAndEnabled())
            if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get())) modifier->ModifyMesh(mesh);
}

void Append(const Graphic& g, const Matrix4x4& m, const UiMesh& mesh, UiDrawList& out) {
    // The UI is flat: only the 2D part of the mapping moves a vertex.
    const Vector2 x(m[0]), y(m[1]), origin(m[3]);
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const UiVertex& v : mesh.vertices)
        out.vertices.push_back({origin + x * v.position.x + y * v.position.y, v.uv, v.color});

    std::shared_ptr<Texture> texture = g.mainTexture();
    const bool alphaOnly = texture && g.alphaOnlyTexture();
    const bool grey = g.drawsGrey();
    const auto first = static_cast<std::uint32_t>(out.indices.size());
    for (std::uint32_t i : mesh.indices) out.indices.push_back(base + i);
    const auto count = static_cast<std::uint32_t>(mesh.indices.size());

    if (!out.batches.empty()) {
        UiBatch& last = out.batches.back();
        if (last.texture == texture && last.alphaOnlyTexture == alphaOnly && last.grey == grey &&
            last.firstIndex + last.indexCount == first) {
            last.indexCount += count;
            return;
        }
    }
    out.batches.push_back({std::move(texture), alphaOnly, grey, first, count});
}

}  // namespace

void BuildUiDrawList(World& world, const Screen& screen, UiDrawList& out) {
    out.Clear();
    Canvas::ForceUpdateCanvases(world, screen);
    UiMesh mesh;
    std::vector<Graphic*> graphics;
    std::vector<Matrix4x4> toWindow;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(world)) {
        const UiMeshContext context{canvas->scaleFactor()};
        graphics.clear();
        toWindow.clear();
        canvas->CollectGraphics(graphics, &toWindow);
        for (std::size_t i = 0; i < graphics.size(); ++i) {
            Graphic* g = graphics[i];
            if (!g->rectTransform()) continue;
            mesh.Clear();
            g->PopulateMesh(mesh, context);  // before mainTexture(): a label picks its atlas here
            ApplyModifiers(*g, mesh);
            if (mesh.empty()) continue;
            Append(*g, toWindow[i], mesh, out);
        }
    }
}

}  // namespace vantor
