/*
 * Loads a texture by resource path and wraps the whole of it in a sprite with the caller's border.
 */
#include "screens/widgets/UiSprites.h"

#include "platform/core/Engine.h"
#include "platform/core/Resources.h"

namespace vantor {

std::shared_ptr<Sprite> SlicedSprite(const char* path, Vector4 border) {
    auto texture = Engine::current().resources().Load<Texture>(path);
    if (!texture) return nullptr;
    // Each call makes a new sprite, even for a path used before.
    return std::make_shared<Sprite>(texture->name(), texture,
                                    Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                                    Vector2{0.5f, 0.5f}, border);
}

}  // namespace vantor
