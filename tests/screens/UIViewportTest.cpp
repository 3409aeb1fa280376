// A camera fitted to a region of the interface marked by two corners.
#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "screens/widgets/UIViewport.h"
#include "screens/widgets/UiKit.h"

namespace vantor {
namespace {

TEST(UIViewport, FollowsItsMarkersAndIsOffWhileTheTopLeftOneIsHidden) {
    Engine engine;  // a 540 x 960 screen: the canvas is scaled by one half
    Transform* canvas = ui::CreateCanvas("Canvas");
    // A screen of 540 x 960 at a scale of one half makes the canvas 1080 x 1920. The centred
    // region of 540 x 960 therefore covers the middle half each way, which gives the rect 0.25,
    // 0.25, 0.5, 0.5.
    RectTransform* region = ui::Box("Region", canvas, {0.5f, 0.5f}, {540, 960}, {0, 0});
    RectTransform* topLeft = ui::UiBox("TopLeft", region->transform(), {0, 1}, {0, 0});
    RectTransform* bottomRight = ui::UiBox("BottomRight", region->transform(), {1, 0}, {0, 0});
    GameObject* go = GameObject::Create("Viewer");
    auto* camera = go->AddComponent<Camera>();
    camera->orthographic(true);
    auto* viewport = go->AddComponent<UIViewport>();
    viewport->topLeft = topLeft->transform();
    viewport->bottomRight = bottomRight->transform();
    // The expected orthographic size follows the rect: 2 times a height of 0.5 is 1.
    viewport->fullSize = 2;
    engine.Tick(1.0 / 30);
    engine.Tick(1.0 / 30);
    EXPECT_TRUE(camera->enabled());
    const Rect r = camera->rect();
    EXPECT_NEAR(r.x, 0.25f, 1e-4f);
    EXPECT_NEAR(r.y, 0.25f, 1e-4f);
    EXPECT_NEAR(r.width, 0.5f, 1e-4f);
    EXPECT_NEAR(r.height, 0.5f, 1e-4f);
    EXPECT_NEAR(camera->orthographicSize(), 1.0f, 1e-4f) << "fullSize times the viewport's height";

    // The offset is in canvas units: 480 of 1920 is 0.25, which lifts the rect's y from 0.25 to
    // 0.5.
    region->anchoredPosition({0, 480});  // up by a quarter of the screen
    engine.Tick(1.0 / 30);
    engine.Tick(1.0 / 30);
    EXPECT_NEAR(camera->rect().y, 0.5f, 1e-4f);

    // The camera component goes off while its object stays active, so the viewport still runs and
    // can notice the marker coming back.
    topLeft->gameObject()->SetActive(false);
    engine.Tick(1.0 / 30);
    EXPECT_FALSE(camera->enabled());
    topLeft->gameObject()->SetActive(true);
    engine.Tick(1.0 / 30);
    EXPECT_TRUE(camera->enabled());
}

}  // namespace
}  // namespace vantor
