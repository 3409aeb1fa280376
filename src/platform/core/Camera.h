#pragma once
// The camera model. Views along its transform's forward axis (+z) with y up.
// Viewport space: (0,0) bottom-left to (1,1) top-right of the camera's rect, z = distance
// in world units along the view axis. Screen space: pixels, origin bottom-left, within the
// camera's pixel rect (of the screen, or of its target texture when it has one).
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vantor {

class World;

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    // Every enabled camera on an active object, lowest depth first (ties in creation order).
    static std::vector<Camera*> allCameras();
    static std::vector<Camera*> allCameras(World& world);
    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void fieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Width over height of the pixel rect, unless set explicitly.
    float aspect() const;
    void aspect(float value) { aspect_ = value; }
    void ResetAspect() { aspect_ = 0; }
    float nearClipPlane() const { return near_; }
    void nearClipPlane(float v) { near_ = v; }
    float farClipPlane() const { return far_; }
    void farClipPlane(float v) { far_ = v; }
    bool orthographic() const { return orthographic_; }
    void orthographic(bool v) { orthographic_ = v; }
    float orthographicSize() const { return orthographicSize_; }  // half the view height
    void orthographicSize(float v) { orthographicSize_ = v; }
    int cullingMask() const { return cullingMask_; }
    void cullingMask(int mask) { cullingMask_ = mask; }
    float depth() const { return depth_; }
    void depth(float v) { depth_ = v; }
    Rect rect() const { return rect_; }  // normalised viewport rect
    void rect(Rect r) { rect_ = r; }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
    void targetTexture(std::shared_ptr<RenderTexture> t) { targetTexture_ = std::move(t); }
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    Matrix4x4 worldToCameraMatrix() const;
    // Maps camera space (+z forward) to clip space with depth in [-1, 1].
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Perspective rays start on the near plane and aim away from the camera through the
    // point; orthographic rays start there too and run along forward. viewport.z is unused.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

private:
    float fieldOfView_ = 60;
    float aspect_ = 0;  // 0: follow the pixel rect
    float near_ = 0.3f, far_ = 1000;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    int cullingMask_ = -1;
    float depth_ = 0;
    Rect rect_{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> targetTexture_;
};

}  // namespace vantor
