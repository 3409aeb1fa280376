#pragma once
// Turns the user interface into the renderer's draw lists. Call once per frame from the
// render hook (after LateUpdate):
//
//   UiDrawList list;                       // keep it: its buffers are reused
//   BuildUiDrawList(engine.world(), engine.screen(), list);
//   for (const UiBatch& b : list.batches)  // back to front
//       draw list.indices[b.firstIndex .. b.firstIndex + b.indexCount) of list.vertices
//       with b.texture (null: white), b.alphaOnlyTexture, b.grey, scissored to b.clip when
//       b.clipped, with the stencil as b.stencil says
//
// It clears `out`, lays every canvas out against `screen`, then walks the root canvases of
// one layer by sortingOrder and each one's graphics in hierarchy order (CanvasWalk).
// Vertices are in window pixels (origin bottom-left), colours straight (not premultiplied)
// alpha, canvas groups' alpha already applied. Neighbouring graphics with the same texture,
// atlas kind, grey flag, clip and stencil state share one batch.
//
// Layers: BuildUiDrawList draws the overlay canvases (and camera canvases whose camera
// cannot draw them); BuildCameraUiDrawList draws the canvases of one camera, for the renderer
// to draw right after that camera's picture. The renderer lays out once per frame
// (Canvas::ForceUpdateCanvases) and passes layOut = false.
#include "platform/core/Application.h"
#include "platform/ui/UiDrawList.h"

namespace vantor {

class Camera;
class World;

void BuildUiDrawList(World& world, const Screen& screen, UiDrawList& out, bool layOut = true);
void BuildCameraUiDrawList(World& world, const Screen& screen, const Camera& camera, UiDrawList& out,
                           bool layOut = true);

}  // namespace vantor
