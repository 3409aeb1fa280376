#pragma once
// Sound on a real device through SDL2_mixer: sound effects on mixing channels, music
// (a looping clip filed under "Musice/") streamed as Mix_Music so a long track is never
// decoded whole into memory. Clips decode once per file and stay cached. Every other clip
// (looping or not) plays on a channel.
//
// When the channels are all busy a new sound takes the channel of the oldest one that does
// not loop. A clip that cannot be read plays nothing and is logged once. Thread: main.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vantor {

class MixerAudioBackend final : public AudioBackend {
public:
    static constexpr int kChannels = 16;

    // Opens the default output device. nullptr (and one log line) when there is none, so
    // the caller can keep the engine's silent back end.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    VoiceId Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override;

    // Whether a clip is streamed as music rather than played on a channel.
    static bool IsMusic(const AudioClip& clip, bool loop);

private:
    MixerAudioBackend() = default;
    Mix_Chunk* ChunkFor(const std::filesystem::path& file);
    int FreeChannel();

    struct Channel {
        VoiceId voice = 0;
        bool loop = false;
        std::uint64_t startedOrder = 0;
    };
    std::vector<Channel> channels_ = std::vector<Channel>(kChannels);
    std::map<std::filesystem::path, Mix_Chunk*> chunks_;  // null: known unreadable
    Mix_Music* music_ = nullptr;
    std::filesystem::path musicFile_;
    VoiceId musicVoice_ = 0;
    std::set<std::string> reported_;
    VoiceId lastVoice_ = 0;
    std::uint64_t order_ = 0;
    bool paused_ = false;
};

}  // namespace vantor
