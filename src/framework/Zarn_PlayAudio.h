#pragma once
// Drop-in sound cue for buttons and props: Play() fires its clip as a sound effect.
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace vantor {

class Zarn_PlayAudio : public Component {
public:
    std::shared_ptr<AudioClip> audioClip;

    void Play();
};

}  // namespace vantor
