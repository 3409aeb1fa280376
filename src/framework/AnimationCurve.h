#pragma once
// A keyframed easing curve: cubic Hermite between keys, held flat before the first key and
// after the last. Tweens feed it a normalised time and use what comes out as the blend.
#include <initializer_list>
#include <vector>

namespace vantor {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    // Ease in and out from (0,0) to (1,1): the feel every tween gets unless told otherwise.
    AnimationCurve();
    // Keys in any order; they are kept sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line through both ends.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    float operator()(float time) const { return Evaluate(time); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Keeps the keys sorted; returns the new key's index.
    int AddKey(Keyframe key);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace vantor
