#pragma once
// Shows one of `sprites`, drawn uniformly with the engine's generator, on its sprite
// renderer on the first frame. No sprites, or no renderer, leaves it as it is.
// Thread: main thread only.
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class SpriteRenderer;

class RandomSprite final : public Component {
public:
    std::vector<std::shared_ptr<Sprite>> sprites;
    Handle<SpriteRenderer> spriteRender;  // its own renderer when not set

    void Start() override;
};

}  // namespace vantor
