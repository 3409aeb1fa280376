// Canvases drawn with a camera, particles inside the interface, button looks and outlines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Camera.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/UiDrawListBuilder.h"
#include "platform/ui/UiParticles.h"

using namespace vantor;
using namespace vantor::test;

namespace {

Camera* MakeCamera(const char* name, float depth) {
    auto* cam = GameObject::Create(name)->AddComponent<Camera>();
    cam->depth(depth);
    return cam;
}

// Without a camera the render mode keeps its default, which the tests rely on being an overlay.
Canvas* MakeCanvas(const char* name, Camera* camera, int order = 0) {
    auto* c = GameObject::Create(name)->AddComponent<Canvas>();
    if (camera) {
        c->renderMode(Canvas::RenderMode::ScreenSpaceCamera);
        c->worldCamera(camera);
    }
    c->sortingOrder(order);
    return c;
}

// Comparing names instead of pointers lets a failed order print something readable.
std::vector<std::string> Names(const std::vector<Canvas*>& canvases) {
    std::vector<std::string> out;
    for (const Canvas* c : canvases) out.push_back(c->gameObject()->name());
    return out;
}

}  // namespace

TEST(CanvasLayers, CameraCanvasesDrawInTheirCamerasOrderBeforeTheOverlays) {
    // Passing false leaves the scene without a canvas of its own; otherwise it would turn up in
    // the lists compared below.
    UiScene ui(540, 960, false);
    // Camera depth decides first, so back at -1 comes before front at 5; sorting order only ranks
    // canvases of the same camera. The canvases are created in exactly the reverse of the expected
    // order, so creation order cannot pass by luck.
    Camera* front = MakeCamera("front", 5);
    Camera* back = MakeCamera("back", -1);
    MakeCanvas("overlay", nullptr, -10);  // sorting order never lifts a camera canvas above an overlay
    MakeCanvas("on front", front, 0);
    MakeCanvas("on back, high", back, 9);
    MakeCanvas("on back, low", back, 1);
    World& world = ui.engine.world();
    EXPECT_EQ(Names(Canvas::RootCanvasesInDrawOrder(world)),
              (std::vector<std::string>{"on back, low", "on back, high", "on front", "overlay"}));

    // A camera that cannot draw its canvases hands them to the overlay layer.
    front->enabled(false);
    // Once among the overlays, "on front" is ranked by its own sorting order: 0 comes after the
    // overlay's -10.
    EXPECT_EQ(Names(Canvas::RootCanvasesInDrawOrder(world)),
              (std::vector<std::string>{"on back, low", "on back, high", "overlay", "on front"}));
    back->targetTexture(std::make_shared<RenderTexture>("rt", 64, 64));
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(world)[0]->drawingCamera(), nullptr) << "a texture camera draws no canvases";
}

TEST(CanvasLayers, EachLayerListsOnlyItsOwnCanvasesAndTapsReachTheTopmostLayer) {
    UiScene ui(540, 960, false);
    Camera* cam = MakeCamera("cam", 0);
    Canvas* withCamera = MakeCanvas("with camera", cam);
    // The order -5 is below the camera canvas's 0, so only the layer can put this one on top.
    Canvas* overlay = MakeCanvas("overlay", nullptr, -5);
    auto panel = [&](Canvas* c, const char* name) {
        // At half a pixel per unit, 1080 × 1920 fills the 540 × 960 window. Both panels lie under
        // the tap, and the result depends on their order alone.
        GameObject* go = ui.Box(name, {0, 0}, {1080, 1920}, c->gameObject());
        go->AddComponent<Image>();
    };
    panel(withCamera, "camera panel");
    panel(overlay, "overlay panel");

    World& world = ui.engine.world();
    UiDrawList list;
    BuildCameraUiDrawList(world, ui.engine.screen(), *cam, list);
    EXPECT_EQ(list.vertices.size(), 4u);
    // The list still holds the camera panel's four vertices. Four again, not eight, shows that the
    // builder starts the list afresh and leaves the camera canvas out.
    BuildUiDrawList(world, ui.engine.screen(), list);
    EXPECT_EQ(list.vertices.size(), 4u);

    ui.Tick();
    GameObject* hit = EventSystem::current()->Raycast({100, 100}).gameObject.get();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name(), "overlay panel") << "the overlay draws last, so it is on top";
}

TEST(UiParticles, ABurstSimulatesOnUnscaledTimeAndDrawsAroundTheEmitterInItsRectSpace) {
    UiScene ui;
    GameObject* go = ui.Box("coins", {500, 900}, {80, 80});
    auto* ps = go->AddComponent<ParticleSystem>();
    // With no steady emission the burst is the only source, so the counts below are exact.
    ps->emissionRate = 0;
    ps->startSpeed = 0;  // they stay where they are born: on the emitter
    ps->startSize = 20;
    ps->startLifetime = 1;
    auto* effect = go->AddComponent<UiParticles>();
    ui.engine.time().timeScale(0);  // the game is paused; the reward screen still animates
    ps->Emit(12);
    ui.Tick();
    ASSERT_EQ(effect->particles().size(), 12u);

    UiDrawList list;
    BuildUiDrawList(ui.engine.world(), ui.engine.screen(), list);
    // Twelve particles of four vertices each. Half the diagonal of a 20-unit square is 14.14
    // units, or 7.07 pixels, so the bounds below hold however a particle is turned.
    ASSERT_EQ(list.vertices.size(), 48u);
    // The emitter is the box's pivot, its lower-left corner: units (500, 900), window (250, 450).
    for (const UiVertex& v : list.vertices) {
        EXPECT_NEAR(v.position.x, 250, 7.1);  // half the diagonal of a 20-unit square, at 0.5 px per unit
        EXPECT_NEAR(v.position.y, 450, 7.1);
    }
    EXPECT_TRUE(list.batches[0].texture) << "a soft dot when the system has no texture";
    EXPECT_FALSE(EventSystem::current()->IsPointerOverAt({250, 450})) << "sparks never take a tap";

    // The frames together must outlast the lifetime of 1 second. On scaled time, stopped here, the
    // particles would never age.
    for (int i = 0; i < 40; ++i) ui.Tick();
    EXPECT_TRUE(effect->particles().empty()) << "they die after their lifetime, paused game or not";
}

TEST(SpriteSwap, TheButtonShowsTheSpriteOfItsStateAndItsOwnSpriteOtherwise) {
    UiScene ui;
    auto sheet = std::make_shared<Texture>("sheet", 64, 64);
    auto sprite = [&](const char* n) { return std::make_shared<Sprite>(n, sheet, Rect{0, 0, 32, 32}); };
    Image* look = ui.Add<Image>("button", {100, 100}, {200, 100});
    look->sprite(sprite("normal"));
    auto* button = look->gameObject()->AddComponent<Button>();
    button->transition(Selectable::Transition::SpriteSwap);
    button->spriteState({sprite("highlighted"), sprite("pressed"), sprite("disabled")});
    // The state's sprite lives in overrideSprite and leaves the image's own sprite alone; an empty
    // override falls back to that one.
    auto shown = [&] { return look->overrideSprite() ? look->overrideSprite()->name() : look->sprite()->name(); };

    EXPECT_EQ(shown(), "normal");
    // Window (100, 75) is (200, 150) in units, the centre of the button. Pointer input is followed
    // by a Tick before the look is read, since it is handled during the frame.
    ui.Move({100, 75});
    ui.Tick();
    EXPECT_EQ(shown(), "highlighted");
    ui.Press({100, 75});
    ui.Tick();
    EXPECT_EQ(shown(), "pressed");
    ui.Release({100, 75});
    ui.Tick();
    // No Tick follows: disabling the button must change its sprite at once, unlike pointer input.
    button->interactable(false);
    EXPECT_EQ(shown(), "disabled");
    EXPECT_EQ(look->transitionTint(), Color::white()) << "a sprite swap leaves the tint alone";
    EXPECT_EQ(look->sprite()->name(), "normal") << "the image's own sprite is never overwritten";

    // The button is still disabled here, so replacing the sprites must also refresh the state
    // already shown.
    button->spriteState({});
    EXPECT_EQ(shown(), "normal") << "a state without a sprite shows the image's own";
}

TEST(Outline, FourTintedCopiesAtTheCornersUnderTheGraphic) {
    UiScene ui;
    Image* label = ui.Add<Image>("label", {0, 0}, {100, 100});
    // Half-transparent white tells the copies apart by red, 0 for the black outline and 1 for the
    // label, while the outline's alpha must become 1 * 0.5.
    label->color({1, 1, 1, 0.5f});
    auto* outline = label->gameObject()->AddComponent<Outline>();
    outline->effectColor({0, 0, 0, 1});
    outline->effectDistance({4, 2});
    UiDrawList list;
    BuildUiDrawList(ui.engine.world(), ui.engine.screen(), list);
    // Four outline quads and the label make five: 5 * 4 vertices and 5 * 6 indices. The label
    // comes last, so it is drawn over its outline.
    ASSERT_EQ(list.vertices.size(), 20u);
    ASSERT_EQ(list.indices.size(), 30u);
    // Lower-left corner of each copy, window pixels at 0.5 px per unit: the label's is (0, 0).
    const std::vector<Vector2> corners = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {0, 0}};
    for (std::size_t copy = 0; copy < corners.size(); ++copy) {
        SCOPED_TRACE(copy);
        // The first vertex of each quad is its lower-left corner. The distance (4, 2) in units
        // becomes an offset of (2, 1) pixels, with every combination of signs.
        const UiVertex& v = list.vertices[copy * 4];
        EXPECT_TRUE(Near(v.position, corners[copy]));
        const bool original = copy == 4;
        EXPECT_EQ(v.color.r, original ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(v.color.a, 0.5f) << "the outline fades with the graphic";
    }
}
