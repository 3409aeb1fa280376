/*
 * Translates one SDL event at a time: pointer, text and key events are queued on the engine's
 * input, background and foreground changes pause or resume the engine at once, and requests about
 * the window are left in Outcome for the caller to act on. Mouse positions are scaled by the size
 * last given to SetWindowSize, so the caller must refresh it after a resize, while finger
 * positions need only the engine's screen. Between events the router remembers just which finger
 * is the primary touch.
 */
#include "platform/app/SdlEventRouter.h"

#include <SDL_touch.h>

#include "platform/core/Engine.h"

namespace vantor {

// With a 540 x 960 window on a 1080 x 1920 screen both scales are 2: the top row, y = 0, becomes
// (960 - 1 - 0) * 2 = 1918, and the bottom row, y = 959, becomes 0.
SdlEventRouter::Point SdlEventRouter::FromWindow(int x, int y) const {
    const Screen& s = engine_.screen();
    // The fallback to 1 avoids a division by zero when the window has no size.
    const float sx = static_cast<float>(s.width) / static_cast<float>(windowWidth_ > 0 ? windowWidth_ : 1);
    const float sy = static_cast<float>(s.height) / static_cast<float>(windowHeight_ > 0 ? windowHeight_ : 1);
    // SDL counts rows from the top; the engine from the bottom.
    return {static_cast<float>(x) * sx, static_cast<float>(windowHeight_ - 1 - y) * sy};
}

// SDL gives finger positions as fractions of the window counted from the top, so (0.5, 0.25) on a
// 1080 x 1920 screen becomes (540, 1440).
SdlEventRouter::Point SdlEventRouter::FromTouch(float nx, float ny) const {
    const Screen& s = engine_.screen();
    return {nx * static_cast<float>(s.width), (1 - ny) * static_cast<float>(s.height)};
}

// Outcome fields are set here but not cleared, so one Outcome can gather a whole batch of events;
// the caller starts each batch with a fresh one.
void SdlEventRouter::Handle(const SDL_Event& e, Outcome& outcome) {
    PointerInput& input = engine_.input();
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            outcome.quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports every touch as a mouse click; the finger events carry those.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            {
                const Point p = FromWindow(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.QueuePointerDown({p.x, p.y});
                else
                    input.QueuePointerUp({p.x, p.y});
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            {
                const Point p = FromWindow(e.motion.x, e.motion.y);
                input.QueuePointerMove({p.x, p.y});
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // As the system reports it: a player who chose "natural" scrolling gets it here too.
            input.QueueScroll({e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN:
            // The first finger down is the primary touch until it lifts; others are ignored.
            if (fingerDown_) break;
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            {
                const Point p = FromTouch(e.tfinger.x, e.tfinger.y);
                input.QueuePointerDown({p.x, p.y});
            }
            break;
        case SDL_FINGERMOTION:
            // The flag is tested as well as the id, because finger_ keeps its old value after the
            // finger lifts.
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                const Point p = FromTouch(e.tfinger.x, e.tfinger.y);
                input.QueuePointerMove({p.x, p.y});
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                // From here on the next finger to touch down becomes the primary one, even if
                // others still rest on the screen.
                fingerDown_ = false;
                const Point p = FromTouch(e.tfinger.x, e.tfinger.y);
                input.QueuePointerUp({p.x, p.y});
            }
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    // Dropping key repeats makes one long press count as one step back.
                    if (!e.key.repeat) input.QueueBackKey();
                    break;
                case SDLK_F11:
                    if (!e.key.repeat) outcome.toggleFullscreen = true;
                    break;
                // Editing keys repeat while held, as in any text box.
                case SDLK_BACKSPACE: input.QueueEditKey(EditKey::Backspace); break;
                case SDLK_DELETE: input.QueueEditKey(EditKey::Delete); break;
                case SDLK_LEFT: input.QueueEditKey(EditKey::Left); break;
                case SDLK_RIGHT: input.QueueEditKey(EditKey::Right); break;
                case SDLK_HOME: input.QueueEditKey(EditKey::Home); break;
                case SDLK_END: input.QueueEditKey(EditKey::End); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: input.QueueEditKey(EditKey::Submit); break;
                default: break;
            }
            break;
        case SDL_TEXTINPUT:
            input.QueueText(e.text.text);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            engine_.SetApplicationPaused(true);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.SetApplicationPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: engine_.SetApplicationPaused(true); break;
                case SDL_WINDOWEVENT_RESTORED: engine_.SetApplicationPaused(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one resize; as they set the same flag, the caller
                // handles it once.
                case SDL_WINDOWEVENT_RESIZED: outcome.resized = true; break;
                case SDL_WINDOWEVENT_CLOSE: outcome.quit = true; break;
                default: break;
            }
            break;
        default:
            break;
    }
}

}  // namespace vantor
