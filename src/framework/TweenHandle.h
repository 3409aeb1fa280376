#pragma once
// What TweenOps hands back: a weak view of one running tween, to wait for or to stop.
// Copies watch the same tween. A default-constructed handle watches nothing, and every
// handle may outlive its tween, its target and its engine: it then simply reports that
// nothing plays.
//
//   co_await TweenOps::RotateBy(row, axes::right, 360, 1).WaitForCompletion();
//
// Thread: main thread only.
#include <memory>

#include "framework/TweenRunner.h"
#include "platform/core/Routine.h"

namespace vantor {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenRunner::Track> track) : track_(std::move(track)) {}

    // False once the tween wrote its end value, was killed, or lost its target.
    bool isPlaying() const;
    // Stops the tween where it is (no end value is written). Nothing happens if it no
    // longer plays.
    void Kill();
    // For co_await in a routine: resumes after the Update pass of the frame in which the
    // tween stops playing, for whatever reason. A wait begun in that very frame resumes in
    // the next one, as every routine wait does.
    WaitUntil WaitForCompletion() const;

private:
    std::weak_ptr<TweenRunner::Track> track_;
};

}  // namespace vantor
