#include <gtest/gtest.h>

#include <algorithm>

#include "content/SceneTable.h"
#include "content/ShowcaseScene.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/Renderers.h"

using namespace vantor;

// The range on a headless engine with a screen of a size no constant in the scene matches.
struct ShowcaseScope : ::testing::Test {
    Engine engine;
    Camera* scope = nullptr;
    GameObject* lens = nullptr;

    void SetUp() override {
        engine.screen().width = 720;
        engine.screen().height = 1280;
        RegisterGameScenes(engine.scenes());
        ASSERT_TRUE(engine.scenes().LoadScene("showcase"));
        engine.Tick(1.0 / 30);  // the scene is built at the end of this frame
        ASSERT_EQ(engine.scenes().GetActiveScene().name, "showcase");
        GameObject* scopeObject = GameObject::Find("ScopeCamera");
        lens = GameObject::Find("Lens");
        ASSERT_TRUE(scopeObject && lens);
        scope = scopeObject->GetComponent<Camera>();
        ASSERT_TRUE(scope);
    }

    // How many of the picture's texels lie across the lens, against the screen pixels the
    // lens covers: 1 is a picture shown texel for pixel.
    float TexelsPerPixel() const {
        const auto& mesh = lens->GetComponent<MeshFilter>()->mesh();
        const auto [lo, hi] = std::minmax_element(mesh->uv.begin(), mesh->uv.end(),
                                                  [](Vector2 a, Vector2 b) { return a.x < b.x; });
        const float texels = (hi->x - lo->x) * static_cast<float>(scope->targetTexture()->width());
        const Camera* viewer = Camera::main();
        const Vector3 centre = lens->transform()->position();
        const float r = showcase::kLensRadius;
        const float pixels = viewer->WorldToScreenPoint(centre + r * lens->transform()->right()).x -
                             viewer->WorldToScreenPoint(centre - r * lens->transform()->right()).x;
        return texels / pixels;
    }
};

TEST_F(ShowcaseScope, DrawsIntoATextureOfTheScreensSizeMadeOnceThatTheLensShowsTexelForPixel) {
    EXPECT_FALSE(scope->targetTexture()) << "made on the first late update, not with the scene";
    engine.Tick(1.0 / 30);
    const std::shared_ptr<RenderTexture> picture = scope->targetTexture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 720);
    EXPECT_EQ(picture->height(), 1280);
    EXPECT_EQ(picture->depth(), showcase::kScopeDepthBits);
    EXPECT_EQ(lens->GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture(), picture);
    EXPECT_NEAR(TexelsPerPixel(), 1, 0.02);

    // A later change of resolution keeps the texture the scope made.
    engine.screen().width = 1080;
    engine.screen().height = 1920;
    engine.Tick(1.0 / 30);
    EXPECT_EQ(scope->targetTexture(), picture);
    EXPECT_EQ(picture->width(), 720);
}
