/*
 * Raw events wait in one queue in arrival order, and BeginFrame replays them over the state the
 * last frame left. Position and the held flag carry over from frame to frame, while presses,
 * releases, the back key, text, edit keys and scroll start empty each time. Holds on the back key
 * bypass the queue and take effect at once.
 */
#include "platform/core/PointerInput.h"

namespace vantor {

void PointerInput::QueuePointerDown(Vector2 p) { queue_.push_back({Kind::Down, p}); }
void PointerInput::QueuePointerMove(Vector2 p) { queue_.push_back({Kind::Move, p}); }
void PointerInput::QueuePointerUp(Vector2 p) { queue_.push_back({Kind::Up, p}); }
// The position only fills the field here; BeginFrame does not read it for this kind.
void PointerInput::QueueBackKey() { queue_.push_back({Kind::Back, position_}); }
// The wheel carries no position of its own; the notches ride in `position`.
void PointerInput::QueueScroll(Vector2 notches) { queue_.push_back({Kind::Scroll, notches}); }

void PointerInput::QueueText(std::string utf8) { queue_.push_back({Kind::Text, position_, std::move(utf8)}); }
void PointerInput::QueueEditKey(EditKey key) { queue_.push_back({Kind::Edit, position_, {}, key}); }

void PointerInput::HoldBackKey(const void* holder) {
    // Dropping an earlier entry first keeps a holder in the list once and moves a repeated hold to
    // the end, where backKeyDownFor looks.
    ReleaseBackKey(holder);
    backHolders_.push_back(holder);
}

void PointerInput::ReleaseBackKey(const void* holder) { std::erase(backHolders_, holder); }

void PointerInput::BeginFrame() {
    down_ = up_ = back_ = false;
    text_.clear();
    editKeys_.clear();
    scroll_ = {0, 0};
    const Vector2 before = position_;
    for (const RawEvent& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                down_ = true;
                held_ = true;
                position_ = e.position;
                break;
            case Kind::Move:
                position_ = e.position;
                break;
            case Kind::Up:
                up_ = true;
                held_ = false;
                position_ = e.position;
                break;
            case Kind::Back:
                back_ = true;
                break;
            case Kind::Text:
                text_ += e.text;
                break;
            case Kind::Edit:
                editKeys_.push_back(e.key);
                break;
            case Kind::Scroll:
                scroll_ += e.position;
                break;
        }
    }
    queue_.clear();
    // Net movement only: going from x = 10 to 14 and back to 12 in one frame gives 2.
    delta_ = position_ - before;
}

}  // namespace vantor
