/*
 * Checks the camera's conversions between world, viewport and screen space, the rays cast through
 * viewport and screen points, and the order of the static camera list. Expected points are built
 * by hand from the fixture's axes, field of view and aspect, converted forwards and back, and in
 * the projection tests also compared with the camera's matrices, so that point functions and
 * matrices cannot disagree unnoticed. The last test does without the fixture and makes cameras
 * that differ in depth, tag and enabled or active state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "support/NearVector.h"

using namespace vantor;

namespace {

// A camera away from the origin and turned to look along +x, so that no mistake in the view
// transform can hide behind an identity pose. Its object is scaled, which the view ignores.
struct CameraRig : ::testing::Test {
    Engine engine;
    Camera* cam = nullptr;
    Vector3 pos{1, 2, 3};
    // Yaw 90 turns forward from +z to +x and right from +x to -z.
    Vector3 fwd{1, 0, 0}, up{0, 1, 0}, right{0, 0, -1};  // yaw 90
    // At depth d the view reaches d * tanHalf above and below the axis, and that times the aspect
    // to either side.
    float tanHalf = std::tan(glm::radians(30.0f));      // half of the 60 degree field of view
    float aspect = 0.5f;                                // the 500 x 1000 screen

    CameraRig() {
        engine.screen().width = 500;
        engine.screen().height = 1000;
        GameObject* go = GameObject::Create("camera");
        go->transform()->position(pos);
        go->transform()->eulerAngles({0, 90, 0});
        go->transform()->localScale({2, 2, 2});
        cam = go->AddComponent<Camera>();
        cam->fieldOfView(60);
        cam->nearClipPlane(0.5f);
        cam->farClipPlane(100);
    }

    // Clip space of a world point through the camera's own matrices.
    Vector4 Clip(Vector3 world) const {
        // Applied right to left: world to camera, then camera to clip. The result is not yet
        // divided by w, which the perspective checks do themselves.
        return cam->projectionMatrix() * cam->worldToCameraMatrix() * Vector4(world, 1);
    }
};

}  // namespace

TEST_F(CameraRig, PerspectiveViewportPointsMatchTheFrustum) {
    struct Case {
        const char* what;
        Vector3 world;
        Vector3 viewport;
    } cases[] = {
        {"on the view axis", pos + 10.0f * fwd, {0.5f, 0.5f, 10}},
        {"top edge", pos + 10.0f * fwd + 10 * tanHalf * up, {0.5f, 1, 10}},
        {"bottom-right corner", pos + 4.0f * fwd + 4 * tanHalf * (aspect * right - up), {1, 0, 4}},
        {"left quarter", pos + 8.0f * fwd - 4 * tanHalf * aspect * right, {0.25f, 0.5f, 8}},
        {"behind the camera", pos - 5.0f * fwd, {0.5f, 0.5f, -5}},
    };
    // The left quarter shows the mapping: at depth 8 the half width is 8 * tanHalf * 0.5 and the
    // point lies half of that to the left, so x is 0.5 - 0.25 = 0.25.
    for (const Case& c : cases) {
        const Vector3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_TRUE(Near(v, c.viewport)) << c.what;
        EXPECT_TRUE(Near(cam->ViewportToWorldPoint(v), c.world, 1e-3f)) << c.what << " (round trip)";
        // A point behind the eye keeps a negative depth in viewport space but lies outside the
        // frustum, so it is not compared in clip space.
        if (c.viewport.z <= 0) continue;
        // The renderer's matrices must agree: clip w is the depth, x and y span -1..1.
        const Vector4 clip = Clip(c.world);
        EXPECT_NEAR(clip.w, c.viewport.z, 1e-4f) << c.what;
        EXPECT_NEAR(clip.x / clip.w, 2 * c.viewport.x - 1, 1e-4f) << c.what;
        EXPECT_NEAR(clip.y / clip.w, 2 * c.viewport.y - 1, 1e-4f) << c.what;
    }
    // After the divide by w, the near plane at 0.5 must land on depth -1 and the far plane at 100
    // on 1.
    const Vector4 nearClip = Clip(pos + 0.5f * fwd), farClip = Clip(pos + 100.0f * fwd);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-4f);
}

TEST_F(CameraRig, OrthographicViewsAreParallel) {
    cam->orthographic(true);
    // This is half the view's height, so the edges lie 5 above and below the axis and 5 * 0.5 =
    // 2.5 to either side, whatever the depth.
    cam->orthographicSize(5);
    struct Case {
        const char* what;
        Vector3 world;
        Vector3 viewport;
    } cases[] = {
        {"on the view axis", pos + 7.0f * fwd, {0.5f, 0.5f, 7}},
        {"top edge, near", pos + 1.0f * fwd + 5.0f * up, {0.5f, 1, 1}},
        {"top edge, far: same height", pos + 60.0f * fwd + 5.0f * up, {0.5f, 1, 60}},
        {"right edge", pos + 3.0f * fwd + 5 * aspect * right, {1, 0.5f, 3}},
    };
    for (const Case& c : cases) {
        const Vector3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_TRUE(Near(v, c.viewport)) << c.what;
        EXPECT_TRUE(Near(cam->ViewportToWorldPoint(v), c.world, 1e-3f)) << c.what << " (round trip)";
        const Vector4 clip = Clip(c.world);
        // With w at 1 there is no perspective divide, so x, y and z are compared as they are.
        EXPECT_NEAR(clip.w, 1, 1e-6f) << c.what;
        EXPECT_NEAR(clip.x, 2 * c.viewport.x - 1, 1e-4f) << c.what;
        EXPECT_NEAR(clip.y, 2 * c.viewport.y - 1, 1e-4f) << c.what;
    }
    EXPECT_NEAR(Clip(pos + 0.5f * fwd).z, -1, 1e-4f);
    EXPECT_NEAR(Clip(pos + 100.0f * fwd).z, 1, 1e-4f);

    // Parallel rays share the forward direction and differ in origin: the corner ray starts on the
    // near plane, 5 below and 2.5 to the left of the axis.
    const Ray corner = cam->ViewportPointToRay({0, 0, 0});
    const Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_TRUE(Near(corner.direction, fwd));
    EXPECT_TRUE(Near(centre.direction, fwd));
    EXPECT_TRUE(Near(corner.origin, pos + 0.5f * fwd - 5.0f * up - 5 * aspect * right));
    EXPECT_TRUE(Near(centre.origin, pos + 0.5f * fwd));
}

TEST_F(CameraRig, ScreenPointsGoThroughThePixelRect) {
    struct Case {
        const char* what;
        std::shared_ptr<RenderTexture> target;
        Rect expected;
    } cases[] = {
        // 800 x 400 texture: x 0.25 -> 200, y 0.5 -> 200, 0.5 wide -> 400, 0.25 high -> 100.
        {"into a texture", std::make_shared<RenderTexture>("scope", 800, 400), {200, 200, 400, 100}},
        {"on the screen", nullptr, {125, 500, 250, 250}},
    };
    for (const Case& c : cases) {
        // Fractions of the target's size: on the 500 x 1000 screen they give x 125, y 500, width
        // 250 and height 250.
        cam->rect({0.25f, 0.5f, 0.5f, 0.25f});
        cam->targetTexture(c.target);
        const Rect r = cam->pixelRect();
        EXPECT_EQ(r, c.expected) << c.what;
        EXPECT_EQ(cam->pixelWidth(), static_cast<int>(c.expected.width)) << c.what;
        // Until it is set by hand, the aspect follows the pixel rect: 400 / 100 = 4 for the
        // texture, 250 / 250 = 1 on the screen.
        EXPECT_FLOAT_EQ(cam->aspect(), c.expected.width / c.expected.height) << c.what;

        EXPECT_TRUE(Near(cam->ViewportToScreenPoint({0, 0, 3}), {r.x, r.y, 3})) << c.what;
        EXPECT_TRUE(Near(cam->ViewportToScreenPoint({1, 1, 3}), {r.x + r.width, r.y + r.height, 3})) << c.what;
        EXPECT_TRUE(Near(cam->ScreenToViewportPoint({r.x + r.width / 4, r.y + r.height / 2, 3}), {0.25f, 0.5f, 3}))
            << c.what;

        // The view axis lands in the middle of the rect, and comes back.
        const Vector3 target = pos + 12.0f * fwd;
        const Vector3 s = cam->WorldToScreenPoint(target);
        EXPECT_TRUE(Near(s, {r.x + r.width / 2, r.y + r.height / 2, 12})) << c.what;
        EXPECT_TRUE(Near(cam->ScreenToWorldPoint(s), target, 1e-3f)) << c.what;
    }
    cam->aspect(2);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1);  // the 250 x 250 screen rect of the last case
}

TEST_F(CameraRig, ScreenRaysStartOnTheNearPlaneAndAimThroughThePoint) {
    const Ray centre = cam->ScreenPointToRay({250, 500, 0});
    EXPECT_TRUE(Near(centre.origin, pos + 0.5f * fwd));
    EXPECT_TRUE(Near(centre.direction, fwd));

    // Through the top-right pixel corner: the ray meets the frustum's corner line at every depth.
    const Ray corner = cam->ScreenPointToRay({500, 1000, 0});
    EXPECT_NEAR(glm::length(corner.direction), 1, 1e-5f);
    // Depth 0.5 is the near plane, where the ray has to begin.
    EXPECT_TRUE(Near(cam->WorldToViewportPoint(corner.origin), {1, 1, 0.5f}));
    const Vector3 far = pos + 20.0f * fwd + 20 * tanHalf * (up + aspect * right);
    // The direction has length 1, so this dot product is the distance to go along the ray to reach
    // the far corner.
    const float along = glm::dot(far - corner.origin, corner.direction);
    EXPECT_TRUE(Near(corner.GetPoint(along), far, 1e-3f));

    // A camera whose near plane is at its centre must still give a usable direction.
    cam->nearClipPlane(0);
    // The origin now falls on the camera itself, so a direction taken from the camera to that
    // origin would have zero length.
    const Ray fromEye = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_TRUE(Near(fromEye.origin, pos));
    EXPECT_TRUE(Near(fromEye.direction, fwd));
}

TEST(Cameras, AllCamerasSortByDepthAndMainIsTheFirstTagged) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    auto make = [](const char* name, float depth, bool tagged = false) {
        GameObject* go = GameObject::Create(name);
        if (tagged) go->tag("MainCamera");
        Camera* c = go->AddComponent<Camera>();
        c->depth(depth);
        return c;
    };
    Camera* a = make("a", 1, true);
    Camera* b = make("b", -1);
    Camera* c = make("c", 0);
    Camera* d = make("d", 0, true);
    // Tagged and at depth -5, this camera and the inactive one would head the list and one of them
    // would be main if they were counted.
    Camera* disabled = make("disabled", -5, true);
    disabled->enabled(false);
    Camera* inactive = make("inactive", -5, true);
    inactive->gameObject()->SetActive(false);

    // c and d share depth 0 and appear in the order they were made. d is main although a was
    // tagged earlier, because depth order decides.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c, d, a}));
    EXPECT_EQ(Camera::main(), d);
    // Moving d behind a in depth order also makes a the main camera.
    d->depth(2);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c, a, d}));
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->tag("Untagged");
    d->gameObject()->tag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
}
