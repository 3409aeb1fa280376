// The hit shake of the main camera: how many jolts, how fast, and that it always comes home.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "shooting/CameraShake.h"
#include "support/NearVector.h"

namespace vantor::test {
namespace {

const Vector3 kHome{0.3f, 1.37f, -0.16f};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class Shake : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Options options;
        options.seed = 4242;
        engine = std::make_unique<Engine>(std::move(options));
        GameObject* go = GameObject::Create("MainCamera");
        go->transform()->position(kHome);
        shake = go->AddComponent<CameraShake>();
    }
    void TearDown() override { engine.reset(); }

    struct Run {
        std::vector<Vector3> jolts;  // where each step headed, in order
        int frames = 0;
        bool finite = true;
    };
    // Shakes once and runs frames until it stops.
    Run ShakeOnce(double frame = 1.0 / 60) {
        Run run;
        shake->ToShake();
        run.jolts.push_back(shake->toPosition);
        while (shake->isShake && run.frames < 1000) {
            engine->Tick(frame);
            ++run.frames;
            run.finite = run.finite && Finite(shake->transform()->position());
            if (shake->isShake && shake->toPosition != run.jolts.back()) run.jolts.push_back(shake->toPosition);
        }
        return run;
    }

    std::unique_ptr<Engine> engine;
    CameraShake* shake = nullptr;
};

TEST_F(Shake, EightJoltsAndHomeTheFirstTimeSevenAndHomeAfterwards) {
    for (const int randomJolts : {8, 7, 7}) {
        SCOPED_TRACE(randomJolts);
        const Run run = ShakeOnce();
        ASSERT_FALSE(shake->isShake) << "it stops by itself";
        ASSERT_EQ(run.jolts.size(), static_cast<std::size_t>(randomJolts) + 1);
        for (int i = 0; i < randomJolts; ++i) {
            const Vector3 offset = run.jolts[static_cast<std::size_t>(i)] - kHome;
            EXPECT_NE(offset, Vector3(0, 0, 0)) << "jolt " << i;
            EXPECT_LE(std::abs(offset.x), 0.2f);
            EXPECT_LE(std::abs(offset.y), 0.2f);
            EXPECT_LE(std::abs(offset.z), 0.2f);
        }
        EXPECT_EQ(run.jolts.back(), kHome) << "the last step goes home";
        EXPECT_EQ(shake->transform()->position(), kHome) << "and ends exactly there";
    }
}

TEST_F(Shake, EachStepMovesAtFiftyUnitsPerSecondOfTheGameClock) {
    shake->min = shake->max = 1;  // long steps, so several frames each
    engine->time().timeScale(0.5f);
    shake->ToShake();
    const Vector3 from = shake->fromPosition, to = shake->toPosition;
    const float length = glm::distance(from, to);
    ASSERT_GT(length, 0.5f);
    const double frame = 1.0 / 256;  // 1/512 s of game time: about 0.1 units a frame
    int frames = 0;
    while (shake->toPosition == to && frames < 1000) {
        engine->Tick(frame);
        ++frames;
        if (shake->toPosition != to) break;
        const float moved = glm::distance(shake->transform()->position(), from);
        EXPECT_NEAR(moved, 50.0f * frames / 512.0f, 1e-4f) << "frame " << frames;
    }
    // The step ends in the first frame at or past length / 50.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(length / 50 * 512)));
    EXPECT_EQ(shake->fromPosition, to) << "the next step starts where this one ended";
}

TEST_F(Shake, AShakeOfNoSizeStillRunsItsStepsButNeverMoves) {
    shake->min = shake->max = 0;
    // Paused too: no game time passes, and a step of no length must still not divide by it.
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine->time().timeScale(timeScale);
        const int before = shake->curShakeCount;
        const Run run = ShakeOnce();
        EXPECT_FALSE(shake->isShake);
        EXPECT_TRUE(run.finite);
        // Every step is done in the frame after it starts: the jolts of nothing, then home.
        EXPECT_EQ(run.frames, before == 0 ? 9 : 8);
        EXPECT_EQ(shake->transform()->position(), kHome);
        EXPECT_EQ(shake->curShakeCount, 1) << "counted as a finished shake";
    }
}

}  // namespace
}  // namespace vantor::test
