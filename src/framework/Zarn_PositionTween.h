#pragma once
// Moves its own object between two positions (local or world, by isLocal).
#include "framework/Zarn_TweenBase.h"
#include "platform/core/Math.h"

namespace vantor {

class Zarn_PositionTween : public Zarn_TweenBase {
public:
    Vector3 fromVector{0, 0, 0};
    Vector3 toVector{0, 0, 0};

    void PlayAtTime(float curveValue) override;
    // Also puts the object on fromVector at once, so the first frame does not flash its old place.
    void Play() override;

    Vector3 value() const;
    void SetStartToCurrentValue() { fromVector = value(); }
    void SetEndToCurrentValue() { toVector = value(); }
    void SetCurrentValueToStart() { Write(fromVector); }
    void SetCurrentValueToEnd() { Write(toVector); }

private:
    void Write(Vector3 p);
};

}  // namespace vantor
