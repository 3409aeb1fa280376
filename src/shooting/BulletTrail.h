#pragma once
// The streak behind a flying bullet: the points its object passed during the last
// `lifetime` seconds of the game clock, newest (the bullet itself) first, drawn by the line
// renderers in `lines` from bright at the bullet to clear at the tail. Timed on the game
// clock, the streak keeps its length in the shot's slow motion. Thread: main thread only.
#include <deque>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class LineRenderer;

class BulletTrail final : public Component {
public:
    float lifetime = 0.03f;    // game-clock seconds a point stays in the streak (2 m at 70 m/s)
    float minSpacing = 0.08f;  // metres between kept points (a straight flight needs few)
    std::vector<Handle<LineRenderer>> lines;

    void OnEnable() override;
    void LateUpdate() override;

    // The streak as last drawn, from the bullet back to the tail.
    const std::vector<Vector3>& points() const { return points_; }

private:
    struct Sample {
        Vector3 position;
        float time;
    };
    void Draw();
    std::deque<Sample> samples_;  // newest first
    std::vector<Vector3> points_;
};

}  // namespace vantor
