// The window loop: how it ends, how it paces frames, and how the window's size and the
// game's resolution requests meet in Screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>

#include "RenderTestSupport.h"
#include "platform/app/DesktopWindow.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/Core.h"
#include "platform/render/GlRenderer.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Counts frames and quit notices; asks to quit on a given frame.
class Recorder final : public Component {
public:
    int quitOnFrame = -1;
    int frames = 0;
    int quitNotices = 0;
    std::vector<float> deltas;
    void Update() override {
        ++frames;
        deltas.push_back(engine().time().unscaledDeltaTime());
        if (frames == quitOnFrame) engine().application().Quit();
    }
    void OnApplicationQuit() override { ++quitNotices; }
};

class render_WindowRunner : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
        WindowOptions options;
        options.width = 200;
        options.height = 300;
        window = DesktopWindow::Open(options, error);
        ASSERT_TRUE(window) << error;
        renderer = GlRenderer::Create(error);
        ASSERT_TRUE(renderer) << error;
        engine = std::make_unique<Engine>();
        recorder = GameObject::Create("recorder")->AddComponent<Recorder>();
    }
    void TearDown() override {
        engine.reset();
        renderer.reset();
        window.reset();
    }
    WindowRunReport Run(WindowRunOptions options) { return RunWindowed(*engine, *window, *renderer, options); }

    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<Engine> engine;
    Recorder* recorder = nullptr;
};

}  // namespace

TEST_F(render_WindowRunner, EndsWhenTheGameQuitsOrTheWindowClosesAndSaysSoOnce) {
    recorder->quitOnFrame = 3;
    WindowRunOptions options;
    options.paced = false;
    EXPECT_EQ(Run(options).frames, 3);
    EXPECT_EQ(recorder->quitNotices, 1);

    Engine second;
    auto* other = GameObject::Create("recorder")->AddComponent<Recorder>();
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    EXPECT_EQ(RunWindowed(second, *window, *renderer, options).frames, 0) << "the close comes before any frame";
    EXPECT_EQ(other->quitNotices, 1);
}

TEST_F(render_WindowRunner, PacesToTheTargetFrameRateOrStepsAFixedTime) {
    engine->application().targetFrameRate = 20;
    WindowRunOptions options;
    options.frames = 6;
    const auto start = std::chrono::steady_clock::now();
    Run(options);
    // Six frames at 20 a second cannot come sooner than five periods apart.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5 / 20.0 - 0.01);

    recorder->deltas.clear();
    options.fixedFrameTime = 0.125;
    options.paced = false;
    Run(options);
    for (float d : recorder->deltas) EXPECT_FLOAT_EQ(d, 0.125f);
}

TEST_F(render_WindowRunner, TheScreenFollowsTheWindowAndResolutionRequestsResizeIt) {
    WindowRunOptions options;
    options.frames = 2;
    options.paced = false;
    Run(options);
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    EXPECT_EQ(engine->screen().width, w);
    EXPECT_EQ(engine->screen().height, h);

    SDL_SetWindowSize(window->sdl(), 240, 320);
    Run(options);
    window->DrawableSize(w, h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(engine->screen().width, 240);
    EXPECT_EQ(engine->screen().height, 320);

    // The game asks for a resolution from a script, mid-run.
    class Ask final : public Component {
    public:
        void Start() override { engine().screen().SetResolution(180, 260, false); }
    };
    GameObject::Create("ask")->AddComponent<Ask>();
    Run(options);
    window->WindowSize(w, h);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 260);
    EXPECT_EQ(engine->screen().width, 180);
    EXPECT_EQ(engine->screen().height, 260);
    EXPECT_FALSE(engine->screen().setResolutionHook) << "the runner takes its hooks with it";

    // F11 fills the display and back.
    for (bool on : {true, false}) {
        SDL_Event f11{};
        f11.type = SDL_KEYDOWN;
        f11.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&f11);
        // The X server answers a mode change in its own time; give it a few frames.
        for (int tries = 0; tries < 20; ++tries) {
            Run(options);
            window->DrawableSize(w, h);
            if ((w > 180) == on) break;
            SDL_Delay(10);
        }
        EXPECT_EQ(engine->screen().fullScreen, on);
        EXPECT_EQ(engine->screen().width, w);
        EXPECT_EQ(engine->screen().height, h);
        EXPECT_EQ(w > 180, on) << w;
    }
}
