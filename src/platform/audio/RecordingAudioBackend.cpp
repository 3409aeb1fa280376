/*
 * Keeps two lists: voices_ holds the state that IsPlaying judges against now_, and records_ is the
 * log of starts and explicit stops. Neither list shrinks, so an id from Play stays findable.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include <algorithm>

#include "platform/core/Assets.h"

namespace vantor {

VoiceId RecordingAudioBackend::Play(const AudioClip& clip, bool loop, float volume) {
    const VoiceId id = ++last_;
    const double t = now_();
    voices_.push_back({id, clip.name(), t, clip.length(), loop, false, volume});
    records_.push_back({Record::Kind::Play, id, clip.name(), loop, t});
    return id;
}

void RecordingAudioBackend::Stop(VoiceId id) {
    // Only the first Stop of a voice is logged, even if its clip had already run out; running out
    // by itself leaves no record.
    for (auto& v : voices_)
        if (v.id == id && !v.stopped) {
            v.stopped = true;
            records_.push_back({Record::Kind::Stop, id, v.clip, v.loop, now_()});
        }
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool RecordingAudioBackend::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v || v->stopped) return false;
    // A one-shot of length 2 started at 10 still plays at 11.9 and has ended at 12.
    return v->loop || now_() - v->start < v->length;
}

void RecordingAudioBackend::SetVolume(VoiceId id, float volume) {
    for (auto& v : voices_)
        if (v.id == id) v.volume = volume;
}

std::size_t RecordingAudioBackend::playCount(const std::string& clipName) const {
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
        return r.kind == Record::Kind::Play && r.clip == clipName;
    }));
}

}  // namespace vantor
