#pragma once
// A red-dot scope (an arsenal item). A camera renders the range into a texture of the
// screen's size; every frame the scope works out which part of that picture lies behind its
// lens on the screen and maps the lens's texture coordinates onto it, so the lens looks like
// a window through the rifle, magnified by the camera's zoom. The texture is made on the
// first late update and released with the scope. Thread: main thread only.
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/core/Renderers.h"
#include "shooting/ShootingItem.h"
#include "shooting/ShootingPropertyValue.h"

namespace vantor {

class Camera;

class ShootingRedDot : public ShootingItem {
public:
    float lensSize = 1;  // the HUD's reticle is 512 x lensSize units square
    Handle<MeshRenderer> lens;      // a flat quad in its own x-z plane
    Handle<MeshRenderer> lensMast;  // carries the Zarn_TweenRuntime that opens the picture
    Handle<Camera> redDotCamera;
    Handle<Camera> gunCamera;
    Handle<Camera> mainCamera;
    ShootingPropertyValue zoom;  // value: percent of the way from the normal view to full zoom
    std::shared_ptr<RenderTexture> rt;
    Handle<MeshFilter> meshFilter;
    std::vector<Vector2> uvs;  // the lens mesh's texture coordinates as built
    Vector3 upLeftPoint{0, 0, 0};
    Vector3 upRightPoint{0, 0, 0};
    Vector3 downLeftPoint{0, 0, 0};

    // Puts the scope on the gun layer: only the rifle's camera draws it.
    void Awake() override;
    // Takes the shooter's cameras where none were handed over, and the lens's mesh.
    void Start() override;
    // The scope's camera follows the main camera's place and zoom; the lens is remapped.
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The lens mapping for the current cameras and lens pose (what Update writes): each
    // stored coordinate (u, v) becomes (ox + sx u, oy + sy v). `centred` puts the picture's
    // middle on the lens, as during a computer's shot. Without the lens, the rifle's camera
    // or the scope's camera, or with the lens on the camera itself, the stored coordinates.
    std::vector<Vector2> LensUvs(bool centred) const;

private:
    std::shared_ptr<Material> lensMaterial_;  // the lens's material that shows `rt`
};

}  // namespace vantor
