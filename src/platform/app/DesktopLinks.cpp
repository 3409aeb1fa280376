/*
 * Fills the application's link and share hooks with SDL calls; a call that fails is logged as a
 * warning and goes no further, as the hooks return nothing.
 */
#include "platform/app/DesktopLinks.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "platform/core/Application.h"

namespace vantor {

void InstallDesktopLinks(Application& app) {
    app.openUrlHook = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) spdlog::warn("cannot open {}: {}", url, SDL_GetError());
    };
    app.shareTextHook = [](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) != 0) spdlog::warn("cannot copy to the clipboard: {}", SDL_GetError());
    };
}

}  // namespace vantor
