/*
 * Hands the four diagonal offsets of the effect distance to AppendWithOriginal in a single call.
 */
#include "platform/ui/Outline.h"

namespace vantor {

void Outline::ModifyMesh(UiMesh& mesh) {
    const Vector2 d = effectDistance();
    AppendWithOriginal(mesh, {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}});
}

}  // namespace vantor
