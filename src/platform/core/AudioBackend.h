#pragma once
// What the engine asks of the sound hardware; the back ends live in platform/audio.
// Voices are handles; a stale handle is harmless (IsPlaying false, Stop does nothing).
// Playback runs on the real clock: slow motion and pause do not stretch sound.
#include <cstdint>

namespace vantor {

class AudioClip;
using VoiceId = std::uint64_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // 0 when the clip cannot be played (logged once by the back end).
    virtual VoiceId Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // The application went to the background (true) or came back (false).
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace vantor
