#include "platform/app/DesktopWindow.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "platform/render/GlInfo.h"

#include "platform/app/SanitizerSupport.h"
#if defined(VANTOR_ASAN)
#include <dlfcn.h>
#include <link.h>
#endif

namespace vantor {

namespace {

// Under the leak checker: the GL driver keeps a few allocations until exit and would be
// unloaded before the checker looks, leaving them nameless and impossible to tell from ours.
// Keeping every library that is loaded now mapped lets the suppressions name the driver.
void KeepLibrariesLoadedForTheLeakChecker() {
#if defined(VANTOR_ASAN)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options, std::string& error) {
    // The Android back button must reach the game as a key instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window, no video device: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->gles_ = options.gles;
    const char* wanted = options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core profile";
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The interface's masks draw into the stencil, with or without multisampling.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // Window and context together: a driver without the samples may refuse either one.
    std::string refusal;
    auto create = [&](int samples) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (w->window_) w->context_ = SDL_GL_CreateContext(w->window_);
        KeepLibrariesLoadedForTheLeakChecker();
        if (w->context_) return true;
        refusal = SDL_GetError();
        if (w->window_) SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        return false;
    };
    const int samples = options.samples > 1 ? options.samples : 0;
    bool created = create(samples);
    if (!created && samples > 0) {
        const std::string why = refusal;
        created = create(0);
        if (created) spdlog::info("{}x multisampling is not available ({}); drawing without it", samples, why);
    }
    if (!created) {
        error = std::string(wanted) + " is not available: " + refusal;
        return nullptr;
    }
    // Some drivers hand back an older context than asked for instead of failing.
    const GlContextInfo info = QueryGlContext();
    if (!IsSupported(info, options.gles)) {
        error = std::string(wanted) + " is not available: the driver offers " + info.Describe();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // What the driver gave, which may be more samples than asked for.
    int buffers = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    if (buffers > 0) SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &w->samples_);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &w->stencilBits_);
    return w;
}

DesktopWindow::~DesktopWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
void DesktopWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void DesktopWindow::ShowError(const std::string& title, const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), window_);
}

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

bool DesktopWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void DesktopWindow::SetFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager nothing puts the old size back; do it ourselves.
    if (!on && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

void DesktopWindow::Resize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

}  // namespace vantor
