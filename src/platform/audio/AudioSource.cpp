/*
 * Drives one voice on the engine's audio back end: Play stores its id in voice_, later calls act
 * through it, and 0 means no voice.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Engine.h"

namespace vantor {

void AudioSource::volume(float value) {
    volume_ = value < 0 ? 0 : (value > 1 ? 1 : value);
    if (voice_) engine().audio().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!gameObject() || !isActiveAndEnabled()) return;
    // Comes before the clip check, so Play without a clip still silences the old voice.
    Stop();
    if (!clip_) return;
    voice_ = engine().audio().Play(*clip_, loop_, volume_);
}

void AudioSource::Stop() {
    if (voice_ && gameObject()) engine().audio().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && gameObject() && engine().audio().IsPlaying(voice_); }

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace vantor
