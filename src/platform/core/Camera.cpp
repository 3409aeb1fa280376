#include "platform/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace vantor {

std::vector<Camera*> Camera::allCameras() { return allCameras(Engine::current().world()); }

std::vector<Camera*> Camera::allCameras(World& world) {
    // FindObjectsOfType keeps creation order and active objects only; the stable sort keeps
    // that order among equal depths.
    std::vector<Camera*> cameras = world.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](const Camera* c) { return !c->enabled(); });
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    float w, h;
    if (targetTexture_) {
        w = static_cast<float>(targetTexture_->width());
        h = static_cast<float>(targetTexture_->height());
    } else {
        const Screen& screen = engine().screen();
        w = static_cast<float>(screen.width);
        h = static_cast<float>(screen.height);
    }
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;  // an empty rect draws nothing; keep the maths finite
}

namespace {

// The camera's pose without its scale: a scaled camera object must not stretch the view.
Matrix4x4 CameraToWorld(const Transform& t) {
    return glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

}  // namespace

Matrix4x4 Camera::worldToCameraMatrix() const { return glm::inverse(CameraToWorld(*transform())); }

Matrix4x4 Camera::projectionMatrix() const {
    // Camera space is left-handed with +z forward, so unlike the usual OpenGL set-up nothing
    // flips z: clip w = +z, and depth runs from -1 at the near plane to 1 at the far plane.
    const float n = near_, f = far_, a = aspect();
    Matrix4x4 m(0.0f);  // m[column][row]
    if (orthographic_) {
        m[0][0] = 1 / (orthographicSize_ * a);
        m[1][1] = 1 / orthographicSize_;
        m[2][2] = 2 / (f - n);
        m[3][2] = -(f + n) / (f - n);
        m[3][3] = 1;
    } else {
        const float cot = 1 / std::tan(glm::radians(fieldOfView_) / 2);
        m[0][0] = cot / a;
        m[1][1] = cot;
        m[2][2] = (f + n) / (f - n);
        m[2][3] = 1;
        m[3][2] = -2 * f * n / (f - n);
    }
    return m;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = Vector3(worldToCameraMatrix() * Vector4(world, 1));
    // Half the view's height at the point's depth. A point on the camera's own plane has no
    // perspective image: its x and y come out non-finite.
    const float halfH = orthographic_ ? orthographicSize_ : c.z * std::tan(glm::radians(fieldOfView_) / 2);
    const float halfW = halfH * aspect();
    return {0.5f + 0.5f * c.x / halfW, 0.5f + 0.5f * c.y / halfH, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const float halfH = orthographic_ ? orthographicSize_ : v.z * std::tan(glm::radians(fieldOfView_) / 2);
    const float halfW = halfH * aspect();
    const Vector3 c{(2 * v.x - 1) * halfW, (2 * v.y - 1) * halfH, v.z};
    return Vector3(CameraToWorld(*transform()) * Vector4(c, 1));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    // Rays start on the near plane, where drawing starts, so nothing closer than that (the
    // rifle's own model) gets picked. v.z is ignored.
    const Vector3 origin = ViewportToWorldPoint({v.x, v.y, near_});
    if (orthographic_) return {origin, transform()->forward()};
    // Aim through the point one unit out rather than through the origin, which is the
    // camera itself when the near plane is at zero.
    const Vector3 through = ViewportToWorldPoint({v.x, v.y, 1});
    return {origin, glm::normalize(through - transform()->position())};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace vantor
