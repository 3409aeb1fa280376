#pragma once
// Steps the one-shot tweens that TweenOps starts. One per engine, made on first use on an
// object kept across scene loads, so a tween outlives the screen that started it and keeps
// running while its target is inactive (a panel closed mid-flip still lands on its end
// pose). A track ends quietly once its target is destroyed.
//
// Each frame, in its Update, the runner samples every track at its linear progress
// (seconds since it was added on its own clock ÷ its duration); the frame that reaches the
// end writes the exact end value instead and drops the track. Frames are the runner's, so
// a routine waiting for a tween sees the new value in the same frame.
//
// Ownership: the runner owns its tracks; TweenHandle only watches them.
// Thread: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace vantor {

class TweenRunner final : public Component {
public:
    struct Track {
        Handle<Transform> target;
        float duration = 0;            // seconds; > 0
        bool ignoreTimeScale = false;  // false: the game clock; true: the real-time clock
        std::function<void(Transform&, float progress)> sample;  // linear progress in [0, 1]
        std::function<void(Transform&)> finish;                  // writes the exact end
        double startTime = 0;  // set by Add
        bool killed = false;
    };

    // The runner of `engine`, made when it has none (or its last one was destroyed).
    static TweenRunner& For(Engine& engine);

    // Starts `track` now: its start time is read from its clock here. It is first sampled
    // in the runner's next Update.
    std::shared_ptr<Track> Add(Track track);
    // Tracks still held, killed ones included until the next Update drops them.
    std::size_t trackCount() const { return tracks_.size(); }

    void Update() override;

private:
    double Now(bool ignoreTimeScale) const;

    std::vector<std::shared_ptr<Track>> tracks_;
};

}  // namespace vantor
