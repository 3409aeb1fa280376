#pragma once
// One sound cue as the designers set it up on a button or a level: which clip, whether it
// is music, and whether a second request restarts the one already playing.
#include <memory>

#include "platform/core/Assets.h"

namespace vantor {

struct Zarn_AudioSetting {
    std::shared_ptr<AudioClip> audioClip;
    bool isOnlyOnePlay = false;
    bool isMusic = false;
};

}  // namespace vantor
