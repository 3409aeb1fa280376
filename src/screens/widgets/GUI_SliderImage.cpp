/*
 * Scales an image's width by a value from 0 to 1, measured against the size Start recorded rather
 * than the current one, so repeated updates do not compound.
 */
#include "screens/widgets/GUI_SliderImage.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

namespace {
RectTransform* RectOf(Image* image) { return image ? image->gameObject()->GetComponent<RectTransform>() : nullptr; }
}  // namespace

void GUI_SliderImage::Start() {
    if (!image) image = GetComponent<Image>();
    if (RectTransform* rt = RectOf(image.get())) {
        curLenght = rt->sizeDelta().x;
        curHight = rt->sizeDelta().y;
    }
}

void GUI_SliderImage::Update() {
    RectTransform* rt = RectOf(image.get());
    if (!rt) return;
    // With a recorded width of 200, sliderValue 0.25 gives 50 and 1.5 gives 200.
    const Vector2 size{std::clamp(sliderValue, 0.0f, 1.0f) * curLenght, curHight};
    if (rt->sizeDelta() != size) rt->sizeDelta(size);
}

}  // namespace vantor
