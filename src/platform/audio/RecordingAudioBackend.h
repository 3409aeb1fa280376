#pragma once
// Headless audio: nothing is heard, everything is written down. A voice counts as playing
// until its clip's length has passed on the real clock it is given (forever when looping),
// so finish-and-reuse logic runs in tests exactly as on a device.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/AudioBackend.h"

namespace vantor {

class RecordingAudioBackend final : public AudioBackend {
public:
    struct Record {
        enum class Kind { Play, Stop } kind;
        VoiceId voice;
        std::string clip;
        bool loop;
        double at;
    };

    // `now` reads the real clock in seconds (the engine's unscaled time in tests).
    explicit RecordingAudioBackend(std::function<double()> now) : now_(std::move(now)) {}

    VoiceId Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override { paused_ = paused; }

    const std::vector<Record>& records() const { return records_; }
    std::size_t playCount(const std::string& clipName) const;
    bool paused() const { return paused_; }

private:
    struct Voice {
        VoiceId id;
        std::string clip;
        double start, length;
        bool loop;
        bool stopped;
        float volume;
    };
    const Voice* Find(VoiceId id) const;

    std::function<double()> now_;
    std::vector<Voice> voices_;
    std::vector<Record> records_;
    VoiceId last_ = 0;
    bool paused_ = false;
};

}  // namespace vantor
