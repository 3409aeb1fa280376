#pragma once
// Runs an action when the player presses the back key (Esc on a desktop, Back on a phone).
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace vantor {

class BackKeyAction final : public Component {
public:
    explicit BackKeyAction(std::function<void()> action) : action_(std::move(action)) {}
    void Update() override {
        if (action_ && engine().input().backKeyDown()) action_();
    }

private:
    std::function<void()> action_;
};

}  // namespace vantor
