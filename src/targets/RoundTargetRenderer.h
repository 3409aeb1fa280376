#pragma once
// Draws a round target: one mesh with a coloured face per ring, cut into `sampling`
// segments (a sector when the target's `roundValue` is below 1), and the ring values
// written on the faces from the number atlas of the target's `roundMaterial`: one label
// at the centre and four per outer ring (top, left, right, bottom), each turned so the top
// of its glyph points away from the centre.
//
// Lives on a child of the target with zero local pose, so its local space is the target's:
// the face lies in the x-y plane, fronts towards -z (the shooter), labels 1 mm in front of
// the faces. Every triangle winds clockwise seen from -z, which is the engine's front face
// for a camera looking down +z at the target; normals face -z so the faces are lit.
// Thread: main thread only.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Renderers.h"

namespace vantor {

class ShootingTarget;

class RoundTargetRenderer : public Component {
public:
    // Where the atlas keeps its pieces (texture space, v up).
    static constexpr float kFaceStripRight = 0.3f;  // ring faces sample u 0..0.3
    static constexpr float kNumbersLeft = 0.5f;     // numbers fill the right half
    static constexpr float kNumberCell = 0.125f;    // 4 columns x 8 rows
    static constexpr int kNumberColumns = 4;
    // How far the labels stand in front of the faces.
    static constexpr float kLabelDepth = -0.001f;

    // Created on demand by RestMesh.
    Handle<MeshRenderer> meshRenderer;
    Handle<MeshFilter> meshFilter;
    // The target drawn; RestMesh stores it.
    Handle<ShootingTarget> shootingTarget;

    // Rebuilds the mesh for `setTarget` in place (the filter keeps its mesh object). Does
    // nothing for a null target. Ring values the atlas cannot show get no label (logged).
    void RestMesh(ShootingTarget* setTarget);

    // The atlas cell of value `score`: top-left, top-right, bottom-left, bottom-right.
    // Meaningful for 1..32.
    static std::array<Vector2, 4> GetNumberUvs(int score);
    // `endPoint` turned about `startPoint` counter-clockwise (seen from -z) by
    // v x 360 x t degrees, at z 0.
    static Vector3 GetCircularPointAtTime(Vector2 startPoint, Vector2 endPoint, float v, float t);

    void Start() override;
};

}  // namespace vantor
