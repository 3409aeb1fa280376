#include "platform/core/PointerInput.h"

namespace vantor {

void PointerInput::QueuePointerDown(Vector2 p) { queue_.push_back({Kind::Down, p}); }
void PointerInput::QueuePointerMove(Vector2 p) { queue_.push_back({Kind::Move, p}); }
void PointerInput::QueuePointerUp(Vector2 p) { queue_.push_back({Kind::Up, p}); }
void PointerInput::QueueBackKey() { queue_.push_back({Kind::Back, position_}); }

void PointerInput::BeginFrame() {
    down_ = up_ = back_ = false;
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
        }
    }
    queue_.clear();
    delta_ = position_ - before;
}

}  // namespace vantor
