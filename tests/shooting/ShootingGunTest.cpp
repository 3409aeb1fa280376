// The rifle: what firing makes (a placed and aimed copy of its bullet item, flying the
// solution, with the rifle's sound), and its place on the gun layer.
#include <gtest/gtest.h>

#include <memory>

#include "ShootingTestSupport.h"
#include "framework/Zarn_AudioManager.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "shooting/ShootingGun.h"
#include "support/NearVector.h"

namespace vantor::test {
namespace {

// Checks the rifle on its own: each test gets a fresh engine, with an audio backend that records
// plays, and a rifle built in code with a clip and a bullet item. The tests call Fire directly and
// judge it by the bullet it returns, the world's object count and the number of recorded plays.
// Only the layer test advances a frame.
class Rifle : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Options options;
        options.seed = 7;
        // The backend is built before the engine whose clock it reads, so the lambda looks the
        // engine up on each call and gives 0 until there is one.
        auto backend = std::make_unique<RecordingAudioBackend>([this] { return engine ? engine->time().unscaledTimeAsDouble() : 0.0; });
        // Taken before the move below hands ownership to the engine; the pointer is valid only
        // until TearDown resets it.
        audio = backend.get();
        options.audio = std::move(backend);
        engine = std::make_unique<Engine>(std::move(options));
        Zarn_AudioManager::inter();  // made before counting what firing makes

        GameObject* go = GameObject::Create("Gun_Test");
        GameObject* barrel = engine->world().CreateGameObject("Barrel", go->transform());
        engine->world().CreateGameObject("Muzzle", barrel->transform());
        // Added once the barrel and muzzle exist, since the layer test expects both levels on the
        // gun layer before any Tick.
        gun = go->AddComponent<ShootingGun>();
        gun->fireAudio.audioClip = std::make_shared<AudioClip>("Sound/rifle_fire", 0.4f);
        gun->bullet = engine->assets().Add(BulletItem());
    }
    void TearDown() override { engine.reset(); }

    std::unique_ptr<Engine> engine;
    RecordingAudioBackend* audio = nullptr;
    ShootingGun* gun = nullptr;
};

TEST_F(Rifle, FiringNoSolutionOrWithoutABulletItemMakesNothing) {
    const std::size_t objects = engine->world().objectCount();
    EXPECT_EQ(gun->Fire(nullptr), nullptr);
    gun->bullet = nullptr;
    // A solution with a point to fly to, so the missing bullet item is the only reason left for a
    // null result.
    FireData shot;
    shot.targetPositions = {{0, 0, 10}};
    EXPECT_EQ(gun->Fire(&shot), nullptr);
    EXPECT_EQ(engine->world().objectCount(), objects);
    EXPECT_EQ(audio->playCount("Sound/rifle_fire"), 0u) << "no shot, no bang";
}

TEST_F(Rifle, FiringPlacesACopyOfTheBulletItemAtTheFirePositionFacingTheFirstPoint) {
    const struct Case {
        Vector3 from, first;
    } cases[] = {
        {{0, 1.37f, -0.16f}, {0, 1.37f, 30}},
        {{0.4f, 1.2f, 0.3f}, {-3, 2.5f, 18}},
        {{-1, 2, 5}, {-1, 2, 4}},  // back towards the shooter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "towards " << c.first.x << ", " << c.first.y << ", " << c.first.z);
        // The recorder keeps counting across the cases, so each one compares with its own starting
        // count.
        const std::size_t bangs = audio->playCount("Sound/rifle_fire");
        FireData shot;
        shot.firePosition = c.from;
        // The second point catches aiming at the wrong one: in the last case it is {-1, 2, 9},
        // which lies along +z from the muzzle, while the first lies along -z.
        shot.targetPositions = {c.first, c.first + Vector3{0, 0, 5}};
        shot.ring = 7;

        ShootingBullet* bullet = gun->Fire(&shot);
        ASSERT_NE(bullet, nullptr);
        GameObject* copy = bullet->gameObject();
        EXPECT_NE(copy, gun->bullet.get()) << "a copy, not the item itself";
        EXPECT_FALSE(engine->assets().IsAsset(copy));
        EXPECT_TRUE(copy->activeSelf());
        EXPECT_EQ(copy->transform()->parent(), nullptr) << "flies free of the rifle";
        EXPECT_TRUE(Near(copy->transform()->position(), c.from));
        EXPECT_TRUE(Near(copy->transform()->forward(), glm::normalize(c.first - c.from)));
        // It is flying this solution.
        EXPECT_EQ(bullet->currentFireData.ring, 7);
        EXPECT_EQ(bullet->currentFireData.targetPositions, shot.targetPositions);
        EXPECT_FALSE(bullet->isHit());
        EXPECT_EQ(audio->playCount("Sound/rifle_fire"), bangs + 1);
    }
}

TEST_F(Rifle, TheRifleAndWhatIsMountedOnItDrawOnTheGunLayer) {
    ASSERT_EQ(gun->gameObject()->layer(), kGunLayer);
    Transform* muzzle = gun->transform()->Find("Barrel/Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_EQ(muzzle->gameObject()->layer(), kGunLayer);

    // The shooter mounts the scope after the rifle woke.
    GameObject* scope = engine->world().CreateGameObject("Scope", muzzle);
    GameObject* lens = engine->world().CreateGameObject("Lens", scope->transform());
    // A new child does not take its parent's layer, so the change after the Tick must come from
    // the rifle.
    EXPECT_EQ(lens->layer(), 0);
    engine->Tick(1.0 / 30);
    EXPECT_EQ(scope->layer(), kGunLayer);
    EXPECT_EQ(lens->layer(), kGunLayer);
}

}  // namespace
}  // namespace vantor::test
