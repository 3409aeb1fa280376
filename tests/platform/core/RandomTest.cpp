/*
 * Checks that engines built without a seed differ in their draws and that a recorded seed repeats
 * them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Core.h"

using namespace vantor;

namespace {

std::vector<int> FirstDraws(Engine& engine) {
    std::vector<int> draws;
    // Eight draws from so wide a range make a chance match between two seeds negligible.
    for (int i = 0; i < 8; ++i) draws.push_back(engine.random().Range(0, 1000000));
    return draws;
}

}  // namespace

TEST(EngineRandom, EachEngineDrawsAFreshSeedUnlessOneIsGiven) {
    std::vector<int> a, b;
    std::uint32_t seedA = 0, seedB = 0;
    {
        // Scoped, so this engine is gone before the next one starts.
        Engine engine;
        seedA = engine.seed();
        a = FirstDraws(engine);
    }
    {
        Engine engine;
        seedB = engine.seed();
        b = FirstDraws(engine);
    }
    EXPECT_NE(seedA, seedB);
    EXPECT_NE(a, b) << "winds and the computer's aim must not repeat on every launch";

    Engine replay(Engine::Options{.seed = seedA});
    EXPECT_EQ(replay.seed(), seedA);
    EXPECT_EQ(FirstDraws(replay), a) << "the logged seed replays the run";
}
