// A click pushed into SDL's own event queue goes through the window runner, the event
// router and the UI's event system to the button under it.
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderTestSupport.h"
#include "platform/app/DesktopWindow.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/Core.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Asks each frame, while the pointer is held, whether it is over the UI, as the rifle does
// before it fires.
class OverUiProbe final : public Component {
public:
    void Update() override {
        if (engine().input().GetMouseButton()) answers.push_back(engine().input().IsPointerOverUI());
    }
    std::vector<bool> answers;
};

void PushMouse(SDL_Window* window, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

}  // namespace

TEST(render_WindowClick, AClickInTheSdlQueueReachesTheButtonUnderIt) {
    std::string error;
    if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    WindowOptions options;
    options.width = 270;
    options.height = 480;
    auto window = DesktopWindow::Open(options, error);
    ASSERT_TRUE(window) << error;
    auto renderer = GlRenderer::Create(error);
    ASSERT_TRUE(renderer) << error;

    struct Case {
        const char* what;
        int x, y;  // SDL window coordinates: rows from the top
        int topClicks, bottomClicks;
        bool overUi;
    } cases[] = {
        {"on the top button", 135, 30, 1, 0, true},
        {"on the bottom button", 135, 450, 0, 1, true},
        {"between them, on the 3D view", 135, 240, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // Same column, opposite ends of the screen: a flipped y would press the other one.
        int clicks[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            GameObject* go = engine.world().CreateGameObject(i == 0 ? "Top" : "Bottom", canvas->transform());
            auto* rt = go->AddComponent<RectTransform>();
            const Vector2 anchor{0.5f, i == 0 ? 1.0f : 0.0f};
            rt->SetAnchorsAndPivot(anchor, anchor);
            rt->sizeDelta({400, 300});
            go->AddComponent<Image>();
            go->AddComponent<Button>()->onClick.Subscribe([&clicks, i] { ++clicks[i]; });
        }
        auto* probe = GameObject::Create("probe")->AddComponent<OverUiProbe>();

        WindowRunOptions run;
        run.frames = 2;
        run.paced = false;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PushMouse(window->sdl(), SDL_MOUSEMOTION, c.x, c.y);
        PushMouse(window->sdl(), SDL_MOUSEBUTTONDOWN, c.x, c.y);
        RunWindowed(engine, *window, *renderer, run);
        EXPECT_EQ(clicks[0] + clicks[1], 0) << "a click needs the release";
        PushMouse(window->sdl(), SDL_MOUSEBUTTONUP, c.x, c.y);
        RunWindowed(engine, *window, *renderer, run);

        EXPECT_EQ(clicks[0], c.topClicks);
        EXPECT_EQ(clicks[1], c.bottomClicks);
        ASSERT_FALSE(probe->answers.empty());
        for (bool over : probe->answers) EXPECT_EQ(over, c.overUi);
    }
}
