#pragma once
// What the menu's sample scenes share: the profile the boot would have loaded, a tap on a
// button by its path, and a step taken a few frames after the scene is built (once its
// screens have woken). Thread: main thread only.
#include <functional>

#include "platform/core/Component.h"

namespace vantor::sample {

// The obfuscated store, the profile and the avatars, where a sample started without the boot.
void StartProfile();
// Clicks the game button at `path`, if there is one.
void Press(const char* path);

// Runs `open` in its `frames`-th update, then switches itself off.
class OpenAfterFrames final : public Component {
public:
    int frames = 2;
    std::function<void()> open;
    void Update() override;

private:
    int seen_ = 0;
};

}  // namespace vantor::sample
