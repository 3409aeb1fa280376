#pragma once
// One voice of the audio manager: a child object with its own AudioSource. The manager
// hands these out and takes them back when a sound finishes, so a busy firefight reuses a
// handful of objects instead of creating one per shot.
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

namespace vantor {

class Zarn_AudioObject : public Component {
public:
    // OnPlayFinish(finishAudio): a non-looping clip has played to its end.
    Event<Zarn_AudioObject*> onPlayFinish;

    Handle<AudioSource> audionSource;  // taken or added on the first play
    bool isMusice = false;
    float time = 0;  // game-clock time this voice last finished or was stopped
    std::shared_ptr<AudioClip> audioClip;

    bool isPlaying() const { return _isPlaying; }

    // Plays `clip` from the start; music loops and never finishes by itself.
    void Play(std::shared_ptr<AudioClip> clip, bool _isMusice);
    // Replays the clip last given.
    void Play() { Play(audioClip, isMusice); }
    // Silences and hides this voice without reporting it finished.
    void Stop();

    void Update() override;

private:
    bool _isPlaying = false;
    unsigned playGeneration_ = 0;  // bumped by every Play
};

}  // namespace vantor
