/*
 * Reads a tween's state through a weak pointer to its track, so a finished, killed or targetless
 * tween reads as not playing.
 */
#include "framework/TweenHandle.h"

namespace vantor {

bool TweenHandle::isPlaying() const {
    const std::shared_ptr<TweenRunner::Track> track = track_.lock();
    return track && !track->killed && track->target;
}

void TweenHandle::Kill() {
    if (const std::shared_ptr<TweenRunner::Track> track = track_.lock()) track->killed = true;
}

WaitUntil TweenHandle::WaitForCompletion() const {
    return WaitUntil{[self = *this] { return !self.isPlaying(); }};
}

}  // namespace vantor
