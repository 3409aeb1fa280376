#pragma once
// Makes a button play a sound when clicked: on its first frame it finds the GUI_Button on
// its object and adds a listener that plays audioClip once as a sound effect. Without a
// button or a clip nothing is added. Thread: main thread only.
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class GUI_Button;

class GUI_ButtonPlaySound final : public Component {
public:
    Handle<GUI_Button> button;
    std::shared_ptr<AudioClip> audioClip;

    void Start() override;
};

}  // namespace vantor
