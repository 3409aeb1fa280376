/*
 * Picks one sprite index in Start; the upper bound of Range is excluded, so three sprites give 0,
 * 1 or 2, each a valid index.
 */
#include "screens/widgets/RandomSprite.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderers.h"

namespace vantor {

void RandomSprite::Start() {
    if (!spriteRender) spriteRender = GetComponent<SpriteRenderer>();
    SpriteRenderer* renderer = spriteRender.get();
    if (!renderer || sprites.empty()) return;
    const int pick = engine().random().Range(0, static_cast<int>(sprites.size()));
    renderer->sprite(sprites[static_cast<std::size_t>(pick)]);
}

}  // namespace vantor
