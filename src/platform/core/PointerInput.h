#pragma once
// Pointer (primary touch or mouse) and back-key state, frame by frame.
// Back ends (the desktop window, scripted tests) queue raw events at any time between
// frames; BeginFrame() folds them into this frame's "down / held / up" answers, so a press
// and release inside one frame are both seen.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vantor {

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit };

class PointerInput {
public:
    // Raw events, in screen pixels with the origin at the bottom-left (the engine's convention).
    void QueuePointerDown(Vector2 screenPosition);
    void QueuePointerMove(Vector2 screenPosition);
    void QueuePointerUp(Vector2 screenPosition);
    void QueueBackKey();
    // Mouse wheel, in notches: x to the right, y up (away from the user).
    void QueueScroll(Vector2 notches);
    // Typed text (UTF-8) and editing keys, for the focused input field.
    void QueueText(std::string utf8);
    void QueueEditKey(EditKey key);

    void BeginFrame();

    bool GetMouseButtonDown(int button = 0) const { return button == 0 && down_; }
    bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && up_; }
    Vector2 mousePosition() const { return position_; }
    // Movement of the pointer since the previous frame, in pixels.
    Vector2 pointerDelta() const { return delta_; }
    // Wheel notches turned this frame (summed).
    Vector2 mouseScrollDelta() const { return scroll_; }
    int touchCount() const { return held_ ? 1 : 0; }
    // The back key of this frame, unless an overlay holds it.
    bool backKeyDown() const { return back_ && backHolders_.empty(); }
    // A full-screen overlay (an advert, its own window on a phone) takes the back key for as
    // long as it is up: nothing under it reads it, and the latest holder alone does.
    void HoldBackKey(const void* holder);
    void ReleaseBackKey(const void* holder);
    bool backKeyDownFor(const void* holder) const {
        return back_ && !backHolders_.empty() && backHolders_.back() == holder;
    }
    const std::string& textThisFrame() const { return text_; }
    const std::vector<EditKey>& editKeysThisFrame() const { return editKeys_; }

    // The UI toolkit installs the test; until then nothing is "over the UI".
    void SetPointerOverUIHook(std::function<bool(Vector2)> hook) { overUi_ = std::move(hook); }
    bool IsPointerOverUI() const { return overUi_ && overUi_(position_); }

private:
    enum class Kind { Down, Move, Up, Back, Text, Edit, Scroll };
    struct RawEvent {
        Kind kind;
        Vector2 position;
        std::string text = {};
        EditKey key = EditKey::Submit;
    };
    std::vector<RawEvent> queue_;
    std::vector<const void*> backHolders_;
    std::string text_;
    std::vector<EditKey> editKeys_;
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    Vector2 position_{0, 0}, delta_{0, 0}, scroll_{0, 0};
    std::function<bool(Vector2)> overUi_;
};

}  // namespace vantor
