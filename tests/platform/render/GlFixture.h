#pragma once
// A real window with a GL context on the private display, a renderer and an engine, for
// tests that draw a frame and read its pixels back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderTestSupport.h"
#include "platform/app/DesktopWindow.h"
#include "platform/core/Engine.h"
#include "platform/render/GlRenderer.h"

namespace vantor::test {

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 240;

    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.gles = UseGles();
        options.samples = SmoothEdges() ? 0 : 4;
        window = DesktopWindow::Open(options, error);
        ASSERT_TRUE(window) << error;
        renderer = GlRenderer::Create(error);
        ASSERT_TRUE(renderer) << error;
        renderer->smoothEdges(SmoothEdges());
        engine = std::make_unique<Engine>();
        engine->screen().width = kWidth;
        engine->screen().height = kHeight;
    }
    void TearDown() override {
        engine.reset();
        renderer.reset();
        window.reset();
    }
    virtual bool UseGles() const { return false; }
    // The two ways the game anti-aliases: a multisampled window, or the smoothing pass over
    // a window without samples.
    virtual bool SmoothEdges() const { return false; }

    // Runs one engine frame, draws it and reads it back.
    RgbaImage Frame() {
        engine->renderHook = [this] { renderer->Render(*engine, kWidth, kHeight); };
        engine->Tick(1.0 / 30);
        engine->renderHook = nullptr;
        RgbaImage image;
        image.width = kWidth;
        image.height = kHeight;
        image.rgba = renderer->ReadPixels(kWidth, kHeight);
        window->Swap();
        return image;
    }

    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<Engine> engine;
};

}  // namespace vantor::test
