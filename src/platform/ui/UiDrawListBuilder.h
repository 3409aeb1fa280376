#pragma once
// Turns the user interface into the renderer's draw list. Call once per frame from the
// render hook (after LateUpdate):
//
//   UiDrawList list;                       // keep it: its buffers are reused
//   BuildUiDrawList(engine.world(), engine.screen(), list);
//   for (const UiBatch& b : list.batches)  // back to front
//       draw list.indices[b.firstIndex .. b.firstIndex + b.indexCount) of list.vertices
//       with b.texture (null: white), b.alphaOnlyTexture, b.grey
//
// It clears `out`, lays every canvas out against `screen`, then walks the active root
// canvases by sortingOrder and each one's graphics in hierarchy order. Vertices are in
// window pixels (origin bottom-left), colours straight (not premultiplied) alpha. Neighbouring
// graphics with the same texture, atlas kind and grey flag share one batch.
#include "platform/core/Application.h"
#include "platform/ui/UiDrawList.h"

namespace vantor {

class World;

void BuildUiDrawList(World& world, const Screen& screen, UiDrawList& out);

}  // namespace vantor
