/*
 * Plays clips through SDL_mixer and names each started sound with a voice id. Open brings up the
 * audio subsystem and the device, and the destructor takes them down. Play sends a clip either to
 * the single music stream or to one of the mixing channels, then records the new id; Stop,
 * IsPlaying and SetVolume look that id up in musicVoice_ and channels_. Both routes draw ids from
 * lastVoice_, so music and channel voices do not share one.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "platform/core/Assets.h"

namespace vantor {

namespace {

// Maps 0..1 onto SDL_mixer's 0..128 scale, rounding to the nearest step: 0.5 gives 64, and 1.7 is
// clamped to 128.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        spdlog::warn("no audio device ({}); the game runs silent", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // 44.1 kHz stereo with a short buffer: a shot must sound when the trigger is pulled.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        spdlog::warn("no audio device ({}); the game runs silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // SDL_mixer records a pause as the tick count when it happened, and 0 means "not paused":
    // a pause in the first millisecond after start-up would be lost.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback ends before the music and chunks are freed, and both are freed while the device is
    // still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::IsMusic(const AudioClip& clip, bool loop) {
    if (!loop) return false;
    // Compares whole directory names, so a looping Audio/Musice/a.ogg is music while
    // Audio/Musice2/a.ogg is not; the file's own name does not count.
    for (const auto& part : clip.file().parent_path())
        if (part == "Musice") return true;
    return false;
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::filesystem::path& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) spdlog::warn("cannot play '{}': {}", file.string(), Mix_GetError());
    chunks_[file] = chunk;
    return chunk;
}

int MixerAudioBackend::FreeChannel() {
    for (int i = 0; i < kChannels; ++i)
        if (!Mix_Playing(i) && !Mix_Paused(i)) return i;
    // Every channel is busy: the oldest one-shot makes way; music beds and loops keep going.
    int oldest = -1;
    // A lower startedOrder means an earlier start. With orders 7, 3 and 5, where 3 loops, the
    // channel with 5 is halted; when all of them loop the result is -1.
    for (int i = 0; i < kChannels; ++i)
        if (!channels_[static_cast<std::size_t>(i)].loop &&
            (oldest < 0 || channels_[static_cast<std::size_t>(i)].startedOrder < channels_[static_cast<std::size_t>(oldest)].startedOrder))
            oldest = i;
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
}

VoiceId MixerAudioBackend::Play(const AudioClip& clip, bool loop, float volume) {
    if (clip.file().empty()) {
        if (reported_.insert("clip:" + clip.name()).second)
            spdlog::warn("audio clip '{}' has no file; playing nothing", clip.name());
        return 0;
    }
    if (IsMusic(clip, loop)) {
        // The track already loaded is reused and restarted; a different one takes its place only
        // after the old one is halted and freed.
        if (!music_ || musicFile_ != clip.file()) {
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
            music_ = Mix_LoadMUS(clip.file().string().c_str());
            musicFile_ = clip.file();
            if (!music_) {
                if (reported_.insert(clip.file().string()).second)
                    spdlog::warn("cannot play '{}': {}", clip.file().string(), Mix_GetError());
                musicFile_.clear();
                return 0;
            }
        }
        Mix_VolumeMusic(MixVolume(volume));
        if (Mix_PlayMusic(music_, -1) != 0) return 0;
        // A sound started during a pause is held at once, so that SetPaused(false) releases it
        // with the rest.
        if (paused_) Mix_PauseMusic();
        musicVoice_ = ++lastVoice_;
        return musicVoice_;
    }
    Mix_Chunk* chunk = ChunkFor(clip.file());
    if (!chunk) return 0;
    const int channel = FreeChannel();
    if (channel < 0) return 0;  // all sixteen are loops: this sound waits its turn
    // A channel keeps the volume of its last sound, so it is set anew before playback begins.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    if (paused_) Mix_Pause(channel);
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Overwriting the slot's voice makes the former holder's id stale: its later Stop or SetVolume
    // matches nothing and leaves the new sound alone.
    c.voice = ++lastVoice_;
    c.loop = loop;
    c.startedOrder = ++order_;
    return c.voice;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    if (voice == 0) return;
    if (voice == musicVoice_) {
        Mix_HaltMusic();
        musicVoice_ = 0;
        return;
    }
    for (int i = 0; i < kChannels; ++i)
        if (channels_[static_cast<std::size_t>(i)].voice == voice) {
            Mix_HaltChannel(i);
            channels_[static_cast<std::size_t>(i)] = {};
        }
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    if (voice == 0) return false;
    if (voice == musicVoice_) return Mix_PlayingMusic() != 0;
    // A finished voice keeps its slot until reuse, so the mixer is asked; a paused channel still
    // counts as playing.
    for (int i = 0; i < kChannels; ++i)
        if (channels_[static_cast<std::size_t>(i)].voice == voice) return Mix_Playing(i) != 0;
    return false;
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (voice == 0) return;
    if (voice == musicVoice_) {
        Mix_VolumeMusic(MixVolume(volume));
        return;
    }
    for (int i = 0; i < kChannels; ++i)
        if (channels_[static_cast<std::size_t>(i)].voice == voice) Mix_Volume(i, MixVolume(volume));
}

void MixerAudioBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace vantor
