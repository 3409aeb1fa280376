/*
 * Switches one lamp between two sprites; the flag is set before the image is touched, so isOpen
 * follows the last call even when nothing could be drawn.
 */
#include "screens/widgets/GUI_Milight.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace vantor {

void GUI_Milight::Awake() {
    if (!image) image = GetComponent<Image>();
}

void GUI_Milight::Open() {
    open_ = true;
    Show(openSprite);
}

void GUI_Milight::Close() {
    open_ = false;
    Show(closeSprite);
}

void GUI_Milight::Show(const std::shared_ptr<Sprite>& sprite) {
    Image* img = image.get();
    if (!img || !sprite) return;
    img->sprite(sprite);
    img->SetNativeSize();
}

}  // namespace vantor
