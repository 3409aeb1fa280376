#include "framework/Zarn_AudioObject.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace vantor {

void Zarn_AudioObject::Play(std::shared_ptr<AudioClip> clip, bool _isMusice) {
    if (!audionSource) {
        AudioSource* source = GetComponent<AudioSource>();
        audionSource = source ? source : gameObject()->AddComponent<AudioSource>();
    }
    AudioSource* source = audionSource.get();
    // Off before activating: an AudioSource that plays on enable would start the old clip.
    source->playOnAwake(false);
    isMusice = _isMusice;
    source->loop(_isMusice);
    audioClip = clip;
    source->clip(clip);
    if (clip) gameObject()->name(clip->name());
    _isPlaying = true;
    ++playGeneration_;
    // A source on an inactive object refuses to play, so wake the voice first.
    gameObject()->SetActive(true);
    source->Play();
}

void Zarn_AudioObject::Stop() {
    if (AudioSource* source = audionSource.get()) source->Stop();
    gameObject()->SetActive(false);
    _isPlaying = false;
}

void Zarn_AudioObject::Update() {
    if (!_isPlaying || isMusice) return;
    AudioSource* source = audionSource.get();
    if (source && source->isPlaying()) return;
    time = engine().time().time();
    const auto generation = playGeneration_;
    onPlayFinish.Raise(this);
    // A listener may chain the next cue onto this very voice (the manager hands the freed
    // voice straight back out); hiding it then would cut that cue off.
    if (generation != playGeneration_) return;
    gameObject()->SetActive(false);
    _isPlaying = false;
}

}  // namespace vantor
