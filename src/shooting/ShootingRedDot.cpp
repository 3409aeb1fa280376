#include "shooting/ShootingRedDot.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "shooting/MatchShooter.h"
#include "shooting/ShootingGun.h"

namespace vantor {

namespace {

constexpr int kPictureDepthBits = 24;

// The angle between two directions, in radians; 0 when either has no length.
float AngleBetween(Vector3 a, Vector3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (!(la > 1e-6f) || !(lb > 1e-6f)) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

}  // namespace

void ShootingRedDot::Awake() { SetLayerRecursively(gameObject(), kGunLayer); }

void ShootingRedDot::Start() {
    // A builder (or a test) may have handed the cameras over already.
    if (const MatchShooter* shooter = MatchShooter::current()) {
        if (!mainCamera) mainCamera = shooter->mainCamera();
        if (!gunCamera) gunCamera = shooter->gunCamera();
        if (!redDotCamera) redDotCamera = shooter->redDotCamera();
    }
    if (!lens) {
        spdlog::warn("scope '{}': no lens; it shows no picture", name());
        return;
    }
    meshFilter = lens->GetComponent<MeshFilter>();
    std::shared_ptr<Mesh> mesh = meshFilter ? meshFilter->mesh() : nullptr;
    if (!mesh) {
        spdlog::warn("scope '{}': the lens has no mesh; it shows no picture", name());
        return;
    }
    // Our own copy: the coordinates change every frame, and the model may share its mesh
    // with the arsenal's template.
    mesh = std::make_shared<Mesh>(*mesh);
    meshFilter->mesh(mesh);
    uvs = mesh->uv;

    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const Vector3& v : mesh->vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    upLeftPoint = {minX, 0, maxZ};
    upRightPoint = {maxX, 0, maxZ};
    downLeftPoint = {minX, 0, minZ};
}

void ShootingRedDot::Update() {
    if (redDotCamera && mainCamera) {
        // The scope's camera sees what the eye sees, and follows the zoom.
        redDotCamera->transform()->position(mainCamera->transform()->position());
        redDotCamera->fieldOfView(mainCamera->fieldOfView());
    }
    Mesh* mesh = meshFilter && meshFilter->mesh() ? meshFilter->mesh().get() : nullptr;
    if (!mesh) return;
    const MatchShooter* shooter = MatchShooter::current();
    std::vector<Vector2> mapped = LensUvs(shooter && shooter->isAIControl());
    if (mapped == mesh->uv) return;
    mesh->uv = std::move(mapped);
    ++mesh->version;
}

std::vector<Vector2> ShootingRedDot::LensUvs(bool centred) const {
    if (!lens || !gunCamera || !redDotCamera) return uvs;
    const Transform& lensAt = *lens->transform();
    const Transform& scopeView = *redDotCamera->transform();
    const Transform& eye = *gunCamera->transform();

    // How far in front of the rifle's camera the lens lies, along its view.
    const float c = std::cos(AngleBetween(lensAt.position() - scopeView.position(), scopeView.forward()));
    const float depth = c * glm::distance(lensAt.position(), eye.position());

    // The rifle camera's view rectangle at that depth.
    const float h = depth * std::tan(glm::radians(gunCamera->fieldOfView()) / 2);
    const float w = h * gunCamera->aspect();
    const Vector3 centre = eye.position() + depth * eye.forward();
    const Vector3 upperRight = centre + w * eye.right() + h * eye.up();
    const Vector3 lowerLeft = centre - w * eye.right() - h * eye.up();
    const Vector3 lowerRight = centre + w * eye.right() - h * eye.up();
    const float width = glm::distance(lowerRight, lowerLeft);
    const float height = glm::distance(upperRight, lowerRight);
    // A lens on the camera itself (or a view of no size) has no place in the picture.
    if (!(width > 1e-6f) || !(height > 1e-6f)) return uvs;

    const Vector3 ul = lensAt.TransformPoint(upLeftPoint);
    const Vector3 ur = lensAt.TransformPoint(upRightPoint);
    const Vector3 dl = lensAt.TransformPoint(downLeftPoint);
    const float sx = glm::distance(ur, ul) / width;
    const float sy = glm::distance(ul, dl) / height;

    float ox, oy;
    if (centred) {
        ox = (1 - sx) / 2;
        oy = (1 - sy) / 2;
    } else {
        const Vector3 fromCorner = dl - lowerLeft;
        const float a = AngleBetween(fromCorner, lowerRight - lowerLeft);
        const float along = glm::length(fromCorner);
        ox = std::cos(a) * along / width;
        oy = std::sin(a) * along / height;
    }

    std::vector<Vector2> out;
    out.reserve(uvs.size());
    for (const Vector2 uv : uvs) out.push_back({ox + sx * uv.x, oy + sy * uv.y});
    return out;
}

void ShootingRedDot::LateUpdate() {
    if (rt) return;
    const Screen& screen = engine().screen();
    rt = std::make_shared<RenderTexture>(name() + "-picture", screen.width, screen.height, kPictureDepthBits);
    // From now on the renderer draws the scope's camera into it every frame, before the
    // cameras that show it.
    if (redDotCamera) redDotCamera->targetTexture(rt);
    if (lens && lens->material()) {
        // The lens's own copy of its material, kept so the picture can be taken off it even
        // when the lens goes before the scope does.
        lensMaterial_ = lens->sharedMaterial();
        lensMaterial_->mainTexture(rt);
    }
}

void ShootingRedDot::OnDestroy() {
    if (!rt) return;
    // Every match makes a scope: its picture must go with it, not stay on the camera.
    if (redDotCamera && redDotCamera->targetTexture() == rt) redDotCamera->targetTexture(nullptr);
    if (lensMaterial_ && lensMaterial_->mainTexture() == rt) lensMaterial_->mainTexture(nullptr);
    lensMaterial_.reset();
    rt.reset();
}

}  // namespace vantor
