/*
 * Times each track from its own start stamp and steps them all in Update: first every live track
 * is sampled or finished, then one sweep drops the ended ones. Killing a track only sets its flag,
 * so the list keeps its shape until that sweep.
 */
#include "framework/TweenRunner.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vantor {

namespace {

// Tests make one engine per case; a runner left in an old engine's world tests false here.
Handle<TweenRunner> latest;

}  // namespace

TweenRunner& TweenRunner::For(Engine& engine) {
    if (!latest || &latest->engine() != &engine) {
        World& world = engine.world();
        GameObject* go = world.CreateGameObject("TweenRunner");
        world.DontDestroyOnLoad(go);
        latest = go->AddComponent<TweenRunner>();
    }
    return *latest;
}

double TweenRunner::Now(bool ignoreTimeScale) const {
    const GameClock& clock = engine().time();
    return ignoreTimeScale ? clock.unscaledTimeAsDouble() : clock.timeAsDouble();
}

std::shared_ptr<TweenRunner::Track> TweenRunner::Add(Track track) {
    track.startTime = Now(track.ignoreTimeScale);
    tracks_.push_back(std::make_shared<Track>(std::move(track)));
    return tracks_.back();
}

void TweenRunner::Update() {
    for (const std::shared_ptr<Track>& track : tracks_) {
        Transform* target = track->target.get();
        if (track->killed || !target) continue;
        // A track of 2 seconds added at 10.0 has progress 0.25 at 10.5. The division relies on the
        // duration being above 0, which TweenOps checks before adding.
        const double progress = (Now(track->ignoreTimeScale) - track->startTime) / track->duration;
        if (progress >= 1) {
            track->finish(*target);
            track->killed = true;  // done: dropped below like a killed one
        } else {
            track->sample(*target, static_cast<float>(std::max(progress, 0.0)));
        }
    }
    // Erasing waits until the loop is over, because removing entries inside it would invalidate
    // its iterators.
    std::erase_if(tracks_, [](const std::shared_ptr<Track>& t) { return t->killed || !t->target; });
}

}  // namespace vantor
