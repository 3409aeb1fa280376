/*
 * Checks a per-type static slot that holds the current instance of a component. A component
 * normally fills its type's slot as it wakes, and SetInstance can replace or clear it. The slot
 * outlives engines, so the fixture empties it before each test, and reading it gives nothing once
 * the registered component is gone.
 */
#include <gtest/gtest.h>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Core.h"
#include "support/LogCapture.h"

using namespace vantor;

namespace {

// Each class passes itself as the template argument and so gets a separate static slot.
class Radar : public Zarn_ComponentSingletonObject<Radar> {};
class Scope : public Zarn_ComponentSingletonObject<Scope> {};
// Registers itself only when told to, like a screen that waits for its data.
class LateScreen : public Zarn_ComponentSingletonObject<LateScreen> {
public:
    // Overriding with an empty body keeps the base Awake from running, and that is what would fill
    // the slot.
    void Awake() override {}
    void Register() { SetInstance(this); }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Radar::SetInstance(nullptr);
        Scope::SetInstance(nullptr);
        LateScreen::SetInstance(nullptr);
    }
    Engine engine;
};

}  // namespace

TEST_F(SingletonTest, EachTypeHasItsOwnSlotFilledOnWakeAndReplacedBySetInstance) {
    auto* radar = GameObject::Create("radar")->AddComponent<Radar>();
    // No tick is needed: the component wakes, and registers, within AddComponent.
    EXPECT_EQ(Radar::instance().get(), radar);
    EXPECT_FALSE(Scope::instance()) << "another type's slot stays empty";

    auto* scope = GameObject::Create("scope")->AddComponent<Scope>();
    auto* second = GameObject::Create("radar 2")->AddComponent<Radar>();
    EXPECT_EQ(Scope::instance().get(), scope);
    EXPECT_EQ(Radar::instance().get(), second) << "the latest to wake wins";
    Radar::SetInstance(radar);
    EXPECT_EQ(Radar::instance().get(), radar);
}

TEST_F(SingletonTest, AComponentThatSkipsTheBaseWakeIsOnlyFoundOnceItRegisters) {
    auto* screen = GameObject::Create("screen")->AddComponent<LateScreen>();
    // A full frame runs first, to show that the slot is not filled later either.
    engine.Tick(1.0 / 30);
    EXPECT_FALSE(LateScreen::instance()) << "instance never searches the scene";
    screen->Register();
    EXPECT_EQ(LateScreen::instance().get(), screen);
}

// Show and Hide act on whatever the slot holds, not on the object they are called through, so
// calling them on `other` toggles `registered`.
TEST_F(SingletonTest, ShowAndHideActOnTheRegisteredObject) {
    auto* registered = GameObject::Create("registered")->AddComponent<Radar>();
    auto* other = GameObject::Create("other")->AddComponent<Radar>();
    Radar::SetInstance(registered);

    other->Hide();
    EXPECT_FALSE(registered->gameObject()->activeSelf());
    EXPECT_TRUE(other->gameObject()->activeSelf());
    other->Show();
    EXPECT_TRUE(registered->gameObject()->activeSelf());

    Radar::SetInstance(nullptr);
    other->Hide();  // empty slot: nothing to hide
    EXPECT_TRUE(other->gameObject()->activeSelf());
}

TEST_F(SingletonTest, ADestroyedSingletonStaysRegisteredButTestsFalse) {
    auto* radar = GameObject::Create("radar")->AddComponent<Radar>();
    auto* spare = GameObject::Create("spare")->AddComponent<Radar>();
    // The spare woke last and took the slot, so the first radar has to be put back before it is
    // destroyed.
    Radar::SetInstance(radar);
    // Only the component is destroyed, and the tick completes it.
    engine.world().Destroy(radar);
    engine.Tick(1.0 / 30);

    EXPECT_FALSE(Radar::instance());
    EXPECT_EQ(Radar::instance().get(), nullptr) << "the live spare is not picked up";
    spare->Show();  // the slot's component is gone: nothing happens, nothing breaks
    spare->Hide();
    EXPECT_TRUE(spare->gameObject()->activeSelf());
}

TEST_F(SingletonTest, ASlotHoldingAnotherTypeLogsAndGivesNothing) {
    auto* scope = GameObject::Create("scope")->AddComponent<Scope>();
    // Capturing starts before the mismatched slot is read, because the error is logged by that
    // read and names the object found there.
    test::LogCapture log;
    Radar::SetInstance(scope);
    EXPECT_FALSE(Radar::instance());
    EXPECT_EQ(log.Count(spdlog::level::err, "scope"), 1u);
    EXPECT_EQ(Scope::instance().get(), scope);
}

// Uses no fixture, because the first engine has to end before the second begins, with nothing
// clearing the slot in between.
TEST(Singleton, ASlotFromAnEarlierEngineTestsFalse) {
    {
        Engine first;
        GameObject::Create("radar")->AddComponent<Radar>();
        ASSERT_TRUE(Radar::instance());
    }
    Engine second;
    EXPECT_FALSE(Radar::instance());
}
