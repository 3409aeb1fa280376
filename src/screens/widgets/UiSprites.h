#pragma once
// The game's interface art by resource path as sprites: a nine-sliced skin (panels, buttons)
// keeps its border unstretched; a picture has none. Null when the art is missing, so a
// screen still builds (plainly) without the generated resources.
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

namespace vantor {

// The borders the panel and button skins are drawn for.
inline constexpr Vector4 kPanelSkinBorder{40, 40, 40, 40};
inline constexpr Vector4 kButtonSkinBorder{40, 44, 40, 36};

std::shared_ptr<Sprite> SlicedSprite(const char* path, Vector4 border = {0, 0, 0, 0});

}  // namespace vantor
