// The scope's picture: which part of the scope camera's picture the lens shows, where the
// cameras come from, and the life of the texture the picture is drawn into.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ShootingTestSupport.h"
#include "platform/core/Camera.h"
#include "platform/core/Renderers.h"
#include "shooting/ShootingRedDot.h"
#include "support/NearVector.h"

namespace vantor::test {
namespace {

constexpr double kFrame = 1.0 / 30;
// A vertical angle, in degrees: the half height is 2 * tan(22.5°), about 0.828, and the half width
// follows from the screen's shape, about 0.466.
constexpr float kGunFov = 45;
constexpr float kDepth = 2;  // of the lens in front of the rifle's camera
// The rifle camera's view at the lens's depth, on the default 540 x 960 screen.
const float kHalfH = kDepth * std::tan(glm::radians(kGunFov) / 2);
const float kHalfW = kHalfH * 540.0f / 960.0f;

// Lower left, lower right, upper left, upper right. LensMesh lists its vertices in the same order,
// and Mapped keeps it, so the lists can be compared index by index.
const std::vector<Vector2> kLensUv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// A flat quad in its own x-z plane, half the size of the view at kDepth.
std::shared_ptr<Mesh> LensMesh() {
    auto mesh = std::make_shared<Mesh>();
    // Halves of the lens's own size: it is kHalfW wide and kHalfH high, exactly half the view each
    // way. That is where the scale of 0.5 in the expected coordinates comes from.
    const float a = kHalfW / 2, b = kHalfH / 2;
    mesh->vertices = {{-a, 0, -b}, {a, 0, -b}, {-a, 0, b}, {a, 0, b}};
    mesh->uv = kLensUv;
    // Both triangles wind so that their normal is +y, the side that SetUp turns towards the eye.
    mesh->triangles = {0, 2, 1, 1, 2, 3};
    return mesh;
}

// The expected coordinates for a lens showing a square of side `s` whose lower left corner is at
// (ox, oy). With 0.5, 0.25 and 0.5 the corner (1, 1) becomes (1, 0.75).
std::vector<Vector2> Mapped(float ox, float oy, float s) {
    std::vector<Vector2> out;
    for (const Vector2 uv : kLensUv) out.push_back({ox + s * uv.x, oy + s * uv.y});
    return out;
}

void ExpectUvs(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
    // Guards the indexing below; a failed ASSERT leaves only this helper, not the test that called
    // it.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "uv " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "uv " << i;
    }
}

// Builds a shooter with three cameras and a scope with a lens, but leaves the scope asleep. A test
// can still change the screen size or preset the cameras, then calls Start to wake it.
class ScopePicture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        GameObject* player = GameObject::Create("Shooter");
        shooter = player->AddComponent<CameraShooter>();
        // The three cameras have different angles (30, 45 and 60), so taking a value from the
        // wrong one shows up in the checks.
        shooter->main = MakeCamera("MainCamera", {0, 0, 0}, 30);
        shooter->gun = MakeCamera("GunCamera", {0, 0, 0}, kGunFov);
        // Elsewhere and wider until the scope puts it on the eye.
        shooter->redDot = MakeCamera("RedDotCamera", {4, 3, -2}, 60);

        scopeObject = GameObject::Create("RedDot_Test");
        // Inactive before the component is added, so the scope does not start until its lens, mesh
        // and material are in place.
        scopeObject->SetActive(false);
        scope = scopeObject->AddComponent<ShootingRedDot>();
        GameObject* lensObject = engine->world().CreateGameObject("Lens", scopeObject->transform());
        // Its x to the view's right, its z to the view's up, its face to the eye.
        lensObject->transform()->localEulerAngles({270, 0, 0});
        // Kept by the fixture so a test can check later that the scope did not write into this
        // mesh.
        lensMesh = LensMesh();
        lensObject->AddComponent<MeshFilter>()->mesh(lensMesh);
        lensRenderer = lensObject->AddComponent<MeshRenderer>();
        lensRenderer->sharedMaterial(std::make_shared<Material>("lens", "Unlit/Texture"));
        scope->lens = lensRenderer;
        PlaceLens({0, 0});
    }
    // One test also calls this by hand, so it must be fine to run twice. The raw pointers below
    // dangle from here until the next SetUp.
    void TearDown() override { engine.reset(); }

    Camera* MakeCamera(const char* name, Vector3 at, float fov) {
        GameObject* go = GameObject::Create(name);
        go->transform()->position(at);
        auto* camera = go->AddComponent<Camera>();
        camera->fieldOfView(fov);
        return camera;
    }
    // The lens's centre at kDepth, moved by `shift` in shares of the whole view.
    void PlaceLens(Vector2 shift) {
        // The whole view is 2 * kHalfW wide, so a shift of 0.25 moves the lens about 0.233 units
        // to the right. Moving the scope object carries the lens, its child, along.
        scopeObject->transform()->position({shift.x * 2 * kHalfW, shift.y * 2 * kHalfH, kDepth});
    }
    void Start() {
        scopeObject->SetActive(true);
        engine->Tick(kFrame);
    }

    std::unique_ptr<Engine> engine;
    CameraShooter* shooter = nullptr;
    GameObject* scopeObject = nullptr;
    ShootingRedDot* scope = nullptr;
    MeshRenderer* lensRenderer = nullptr;
    std::shared_ptr<Mesh> lensMesh;
};

TEST_F(ScopePicture, TheLensShowsThePartOfThePictureThatLiesBehindItOnTheScreen) {
    Start();
    // Checks the setup first: the expected values hold only if the lens's z axis points up in the
    // view.
    ASSERT_TRUE(Near(scope->lens->transform()->TransformDirection({0, 0, 1}), {0, 1, 0}));
    const struct Case {
        const char* what;
        Vector2 shift;
        // A centred lens of half the view's size leaves a quarter free on each side, so each
        // offset is 0.25 plus the shift: down and left gives 0.25 - 0.125 = 0.125 and 0.25 -
        // 0.0625 = 0.1875.
        float ox, oy;
    } cases[] = {
        {"half the view's size, centred", {0, 0}, 0.25f, 0.25f},
        {"a quarter of the view to the right", {0.25f, 0}, 0.5f, 0.25f},
        {"an eighth of the view up", {0, 0.125f}, 0.25f, 0.375f},
        {"down and to the left", {-0.125f, -0.0625f}, 0.125f, 0.1875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceLens(c.shift);
        // LensUvs is asked directly, with no tick after the move, so it must work from where the
        // lens is now.
        ExpectUvs(scope->LensUvs(false), Mapped(c.ox, c.oy, 0.5f));
        // The computer's shot shows the middle of the picture wherever the lens is.
        ExpectUvs(scope->LensUvs(true), Mapped(0.25f, 0.25f, 0.5f));
    }
}

TEST_F(ScopePicture, EveryFrameTheScopeCameraTakesTheEyesPlaceAndZoomAndTheLensIsRemapped) {
    Start();
    EXPECT_TRUE(Near(shooter->redDot->transform()->position(), {0, 0, 0}));
    EXPECT_FLOAT_EQ(shooter->redDot->fieldOfView(), 30);

    const struct Case {
        const char* what;
        bool aiControl;
        Vector2 shift;
        float ox, oy;
    } cases[] = {
        {"the player's shot", false, {0.25f, 0}, 0.5f, 0.25f},
        {"the computer's shot", true, {0.25f, 0}, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shooter->aiControl = c.aiControl;
        PlaceLens(c.shift);
        // Only the eye's zoom changes. The expected coordinates stay the same because the lens is
        // seen by the rifle's camera, which keeps its 45 degrees.
        shooter->main->fieldOfView(14);
        engine->Tick(kFrame);
        EXPECT_FLOAT_EQ(shooter->redDot->fieldOfView(), 14) << "it follows the zoom";
        const auto& mesh = scope->lens->GetComponent<MeshFilter>()->mesh();
        ExpectUvs(mesh->uv, Mapped(c.ox, c.oy, 0.5f));
    }
    EXPECT_EQ(lensMesh->uv, kLensUv) << "the model's own mesh is left as it was built";
    // The original coordinates must survive as the start of each remapping. Mapping the previous
    // frame's result again would shrink the scale from 0.5 to 0.25 on the second frame.
    EXPECT_EQ(scope->uvs, kLensUv);
}

TEST_F(ScopePicture, TheCamerasComeFromTheShooterUnlessTheScopeWasGivenThem) {
    const struct Case {
        const char* what;
        bool preset;
    } cases[] = {{"none given", false}, {"all given", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a scope that has not started yet. The old engine goes before SetUp makes
        // the next, so two never exist at once.
        TearDown();
        SetUp();
        Camera* other = MakeCamera("Other", {0, 0, 0}, kGunFov);
        if (c.preset) scope->mainCamera = scope->gunCamera = scope->redDotCamera = other;
        Start();
        EXPECT_EQ(scope->mainCamera.get(), c.preset ? other : shooter->main.get());
        EXPECT_EQ(scope->gunCamera.get(), c.preset ? other : shooter->gun.get());
        EXPECT_EQ(scope->redDotCamera.get(), c.preset ? other : shooter->redDot.get());
    }
}

TEST_F(ScopePicture, ThePictureIsMadeOnceAtTheScreenSizeOfThatMomentAndGoesWithTheScope) {
    // Set before Start and unlike the default 540 x 960, so the picture's size shows when it was
    // read.
    engine->screen().width = 600;
    engine->screen().height = 1000;
    Start();
    std::weak_ptr<RenderTexture> held;
    {
        // This strong reference lives only inside the block; kept longer, it would hold the
        // picture alive and the last check could not pass.
        const std::shared_ptr<RenderTexture> picture = scope->rt;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), 600);
        EXPECT_EQ(picture->height(), 1000);
        EXPECT_EQ(picture->depth(), 24);
        EXPECT_EQ(shooter->redDot->targetTexture(), picture);
        EXPECT_EQ(lensRenderer->sharedMaterial()->mainTexture(), picture);

        engine->screen().width = 1080;
        engine->screen().height = 1920;
        engine->Tick(kFrame);
        EXPECT_EQ(scope->rt, picture) << "not made again";
        EXPECT_EQ(picture->width(), 600);
        held = picture;
    }

    engine->world().Destroy(scopeObject);
    engine->Tick(kFrame);
    EXPECT_EQ(shooter->redDot->targetTexture(), nullptr) << "the camera no longer draws into it";
    EXPECT_TRUE(held.expired()) << "nothing keeps the picture once the scope is gone";
}

TEST_F(ScopePicture, ThePictureIsReleasedEvenWhenTheLensOutlivesTheScope) {
    Start();
    // Taken straight from the scope, so the test itself never owns the picture.
    const std::weak_ptr<RenderTexture> held = scope->rt;
    ASSERT_FALSE(held.expired());
    // Destroys the component alone. The lens and its material stay, and the material would keep
    // the picture alive unless the scope takes it off on its way out.
    engine->world().Destroy(scope);
    engine->Tick(kFrame);
    EXPECT_TRUE(lensRenderer->isActiveAndEnabled()) << "the lens is still there";
    EXPECT_EQ(lensRenderer->sharedMaterial()->mainTexture(), nullptr);
    EXPECT_EQ(shooter->redDot->targetTexture(), nullptr);
    EXPECT_TRUE(held.expired());
}

}  // namespace
}  // namespace vantor::test
