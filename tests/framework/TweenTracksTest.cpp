#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/AnimationCurve.h"
#include "framework/Zarn_BezierCurve.h"
#include "framework/Zarn_BezierPoint.h"
#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/Core.h"
#include "support/NearVector.h"

using namespace vantor;

namespace {

// Rotate, scale and bezier tracks, each written in local or world space, on an object whose
// parent is moved, turned and scaled so that the two spaces never agree.
struct ParentedTracks : ::testing::Test {
    Engine engine;
    GameObject* parent = GameObject::Create("gun");
    GameObject* child = engine.world().CreateGameObject("scope", parent->transform());
    Zarn_BezierCurve* path = GameObject::Create("flight path")->AddComponent<Zarn_BezierCurve>();

    void SetUp() override {
        parent->transform()->position({10, -3, 2});
        parent->transform()->localEulerAngles({0, 0, 90});
        parent->transform()->localScale({2, 2, 2});
        // A straight path along world z: corner points, so the halfway point is exact.
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 0, 8}}) {
            Zarn_BezierPoint* point = path->AddPoint();
            point->transform()->position(p);
            point->m_type = Zarn_BezierPoint::PointType::None;
        }
        path->IsChange();
    }

    // Reaches its end halfway through the slice, so a track that skipped its curve would
    // show a quarter of the way where the curve says half.
    static AnimationCurve Fast() { return AnimationCurve::Linear(0, 0, 0.5f, 1); }

    Zarn_TweenRuntime* RuntimeWith(Zarn_TweenType type, bool isLocal, Vector3 from, Vector3 to) {
        GameObject* go = GameObject::Create("runtime");
        go->SetActive(false);
        auto* rt = go->AddComponent<Zarn_TweenRuntime>();
        rt->awakePlay = false;
        rt->animationTime = 1;
        Zarn_Tween t;
        t._tweenType = type;
        t._tweenObject = child->transform();
        t._curve = Fast();
        t._isLocal = isLocal;
        t._bezierCurve = path;
        t.SetValue(from, to);
        rt->tweens.push_back(t);
        go->SetActive(true);
        return rt;
    }
};

bool SameRotation(Quaternion a, Quaternion b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

}  // namespace

TEST_F(ParentedTracks, EachTrackWritesItsPropertyInTheSpaceItAsksFor) {
    enum class Read { LocalPosition, WorldPosition, LocalRotation, WorldRotation, LocalScale };
    struct Case {
        const char* name;
        Zarn_TweenType type;
        bool isLocal;
        Vector3 from, to;
        Read read;
        Vector3 want;  // at curve value 0.5
    };
    const std::vector<Case> cases = {
        {"local position", Zarn_TweenType::PositionTween, true, {0, 0, 0}, {4, 2, 0}, Read::LocalPosition, {2, 1, 0}},
        {"world position", Zarn_TweenType::PositionTween, false, {0, 0, 0}, {4, 2, 0}, Read::WorldPosition, {2, 1, 0}},
        {"local rotation", Zarn_TweenType::RotateTween, true, {0, 0, 0}, {0, 90, 0}, Read::LocalRotation, {0, 45, 0}},
        {"world rotation", Zarn_TweenType::RotateTween, false, {0, 0, 0}, {0, 90, 0}, Read::WorldRotation, {0, 45, 0}},
        {"scale", Zarn_TweenType::ScaleTween, true, {1, 1, 1}, {3, 5, 1}, Read::LocalScale, {2, 3, 1}},
        // There is no world scale to write: a world scale track still sets the local scale.
        {"scale marked world", Zarn_TweenType::ScaleTween, false, {1, 1, 1}, {3, 5, 1}, Read::LocalScale, {2, 3, 1}},
        // The path point is a world point; a local track puts those numbers in the local slot.
        {"local bezier", Zarn_TweenType::BezierCurve, true, {}, {}, Read::LocalPosition, {0, 0, 4}},
        {"world bezier", Zarn_TweenType::BezierCurve, false, {}, {}, Read::WorldPosition, {0, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = child->transform();
        t->localPosition({0, 0, 0});
        t->localRotation(Quaternion{1, 0, 0, 0});
        t->localScale({1, 1, 1});
        Zarn_TweenRuntime* rt = RuntimeWith(c.type, c.isLocal, c.from, c.to);
        rt->Play();
        engine.Tick(0.25);  // a quarter of the timeline: the fast curve is at 0.5
        switch (c.read) {
            case Read::LocalPosition:
                EXPECT_TRUE(Near(t->localPosition(), c.want));
                break;
            case Read::WorldPosition:
                EXPECT_TRUE(Near(t->position(), c.want));
                break;
            case Read::LocalRotation:
                EXPECT_TRUE(SameRotation(t->localRotation(), EulerToQuaternion(c.want)));
                break;
            case Read::WorldRotation:
                EXPECT_TRUE(SameRotation(t->rotation(), EulerToQuaternion(c.want)));
                break;
            case Read::LocalScale:
                EXPECT_TRUE(Near(t->localScale(), c.want));
                EXPECT_TRUE(SameRotation(t->localRotation(), Quaternion{1, 0, 0, 0})) << "only the scale changes";
                EXPECT_TRUE(Near(t->localPosition(), {0, 0, 0})) << "only the scale changes";
                break;
        }
        rt->gameObject()->SetActive(false);  // the next case's runtime owns the child alone
    }
}
