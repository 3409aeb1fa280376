#pragma once
// A bar drawn as an image whose width follows sliderValue: on its first frame it records
// the image's size, and every frame the width is sliderValue times that width (the height
// stays). sliderValue is clamped to 0..1; without an image nothing happens.
// Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Image;

class GUI_SliderImage final : public Component {
public:
    float sliderValue = 1;
    float curLenght = 0, curHight = 0;
    Handle<Image> image;  // its own image when not set

    void Start() override;
    void Update() override;
};

}  // namespace vantor
