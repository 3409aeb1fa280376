#pragma once
// Plays one clip at a time on its object through the engine's audio back end.
// Like the engine's: it plays on enable when playOnAwake is set and stops when disabled.
#include <memory>

#include "platform/core/AudioBackend.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace vantor {

class AudioSource final : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void clip(std::shared_ptr<AudioClip> value) { clip_ = std::move(value); }
    bool loop() const { return loop_; }
    void loop(bool value) { loop_ = value; }
    float volume() const { return volume_; }
    void volume(float value);
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool value) { playOnAwake_ = value; }

    // Restarts from the beginning; nothing happens without a clip.
    void Play();
    void Stop();
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { Stop(); }

private:
    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float volume_ = 1;
    VoiceId voice_ = 0;
};

}  // namespace vantor
