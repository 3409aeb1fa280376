#include "shooting/BulletTrail.h"

#include "platform/core/Engine.h"
#include "platform/core/Renderers.h"
#include "platform/core/Transform.h"

namespace vantor {

void BulletTrail::OnEnable() {
    // A trail starts where it is made: no streak back to wherever a pooled copy last was.
    samples_.clear();
    samples_.push_front({transform()->position(), engine().time().time()});
    Draw();
}

void BulletTrail::LateUpdate() {
    const float now = engine().time().time();
    const Vector3 here = transform()->position();
    // The newest sample follows the bullet until it is minSpacing past the one before; one
    // that stands still keeps its time, so the streak runs out behind a bullet that stopped.
    if (samples_.empty()) {
        samples_.push_front({here, now});
    } else if (here != samples_.front().position) {
        if (samples_.size() >= 2 && glm::length(here - samples_[1].position) < minSpacing)
            samples_.front() = {here, now};
        else
            samples_.push_front({here, now});
    }

    // Keep one point older than the cut, so the tail can be placed exactly at it.
    const float cut = now - lifetime;
    while (samples_.size() >= 2 && samples_[samples_.size() - 2].time <= cut) samples_.pop_back();
    Draw();
}

void BulletTrail::Draw() {
    const float now = engine().time().time();
    const float cut = now - lifetime;
    points_.clear();
    points_.push_back(transform()->position());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const Sample& s = samples_[i];
        if (s.time >= cut) {
            if (glm::length(s.position - points_.back()) > 1e-5f) points_.push_back(s.position);
            continue;
        }
        // The first point past the cut: the tail lies between it and the one before.
        const Sample& newer = i > 0 ? samples_[i - 1] : Sample{points_.front(), now};
        const float span = newer.time - s.time;
        const float f = span > 0 ? (newer.time - cut) / span : 0;
        const Vector3 tail = newer.position + (s.position - newer.position) * f;
        if (glm::length(tail - points_.back()) > 1e-5f) points_.push_back(tail);
        break;
    }
    for (const Handle<LineRenderer>& line : lines)
        if (line) line->SetPositions(points_);
}

}  // namespace vantor
