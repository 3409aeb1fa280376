// The window's default framebuffer: multisampled when the driver can, with a stencil for the
// interface's masks either way.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/app/DesktopWindow.h"
#include "support/LogCapture.h"

using namespace vantor;
using namespace vantor::test;

TEST(render_DesktopWindow, MultisamplesWhenTheDriverCanAndKeepsTheStencilWhenItFallsBack) {
    std::string error;
    if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    struct Case {
        const char* what;
        int samples;
        bool gles;
        int got;  // samples per pixel the window ends up with
    } cases[] = {
        {"4x, desktop GL", 4, false, 4},
        {"4x, OpenGL ES", 4, true, 4},
        // Mesa's software GL draws at most 4 samples per pixel, so it refuses these.
        {"16x, desktop GL", 16, false, 0},
        {"16x, OpenGL ES", 16, true, 0},
        {"off", 0, false, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        WindowOptions options;
        options.width = 120;
        options.height = 160;
        options.samples = c.samples;
        options.gles = c.gles;
        const auto window = DesktopWindow::Open(options, error);
        ASSERT_TRUE(window) << c.what << ": " << error;
        EXPECT_EQ(window->samples(), c.got) << c.what;
        EXPECT_EQ(window->stencilBits(), 8) << c.what;
        const bool refused = c.samples > 0 && c.got == 0;
        EXPECT_EQ(log.Count(spdlog::level::info, "multisampling is not available"), refused ? 1u : 0u) << c.what;
    }
}
