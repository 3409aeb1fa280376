/*
 * Checks the time formatting, layer assignment and camera lookup of Zarn_Tools, and the turning
 * that Zarn_RotateObject applies as the engine ticks. The layer and camera tests share the small
 * rifle hierarchy that Rig builds afresh for each test, so a layer set in one does not carry over
 * to the next. The formatting test needs no engine, while the rotation test makes one per case and
 * ticks it for one second.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "framework/Zarn_RotateObject.h"
#include "framework/Zarn_Tools.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"

using namespace vantor;

TEST(ZarnTools, TimeStringPadsEachPartAndShowsTheRequestedParts) {
    struct Case {
        int seconds;
        int parts;
        const char* text;
    };
    const Case cases[] = {
        {75, 2, "01:15"},       {3725, 3, "01:02:05"},   {0, 3, "00:00:00"},    {59, 1, "59"},
        {60, 2, "01:00"},       {36000, 3, "10:00:00"},  {3725, 2, "02:05"},    {3725, 1, "05"},
        {360000, 3, "100:00:00"}, {3725, 0, "01:02:05"}, {3725, 7, "01:02:05"}, {9, 2, "00:09"},
        // A countdown one frame past zero: negative parts, and "-5" is already two characters.
        {-5, 3, "00:00:-5"},    {-3725, 3, "-1:-2:-5"},  {-61, 2, "-1:-1"},
    };
    // Parts count from the seconds end: 3725 s is 1 h 2 min 5 s, so 2 parts give 02:05 and drop
    // the hour. Counts of 0 and 7 give all three parts.
    for (const Case& c : cases) EXPECT_EQ(Zarn_Tools::TimeString(c.seconds, c.parts), c.text) << c.seconds << "," << c.parts;
    EXPECT_EQ(Zarn_Tools::TimeString(3725), "01:02:05");
    EXPECT_EQ(Zarn_Tools::TimeString(36000), "10:00:00");
    // INT_MIN: -596523 h, then -848 s left: -14 min and -8 s, each part keeping its sign.
    EXPECT_EQ(Zarn_Tools::TimeString(INT_MIN), "-596523:-14:-8");
    EXPECT_EQ(Zarn_Tools::TimeString(INT_MAX), "596523:14:07");
}

namespace {

// A rifle with a scope under it and a muzzle flash under the scope.
struct Rig : ::testing::Test {
    // Members initialise in declaration order, and the lines below need the engine's world and the
    // transforms of objects above them.
    Engine engine;
    GameObject* rifle = GameObject::Create("rifle");
    GameObject* scope = engine.world().CreateGameObject("scope", rifle->transform());
    GameObject* flash = engine.world().CreateGameObject("flash", scope->transform());
    GameObject* sling = engine.world().CreateGameObject("sling", rifle->transform());
};

}  // namespace

TEST_F(Rig, SetLayerCoversTheSubtreeUnlessToldNotTo) {
    // Made inactive first, so the test also proves that an inactive child gets the layer.
    sling->SetActive(false);
    Zarn_Tools::SetLayer(rifle, 8);
    for (GameObject* go : {rifle, scope, flash, sling}) EXPECT_EQ(go->layer(), 8) << go->name();

    Zarn_Tools::SetLayer(scope, 5, false);
    EXPECT_EQ(scope->layer(), 5);
    EXPECT_EQ(flash->layer(), 8);
    EXPECT_EQ(rifle->layer(), 8);
}

TEST_F(Rig, SetLayerIgnoresLayersOutsideTheMask) {
    Zarn_Tools::SetLayer(rifle, 3);
    // Layers are bits of a 32-bit culling mask, so 0 to 31 are valid; 32 and -1 sit just outside
    // that range.
    for (int bad : {32, 100, -1, INT_MIN}) {
        Zarn_Tools::SetLayer(rifle, bad);
        Zarn_Tools::SetLayer(scope, bad, false);
        for (GameObject* go : {rifle, scope, flash}) EXPECT_EQ(go->layer(), 3) << bad << " " << go->name();
    }
    Zarn_Tools::SetLayer(rifle, 31);
    EXPECT_EQ(flash->layer(), 31);
    Zarn_Tools::SetLayer(nullptr, 4);  // nothing to do, nothing to break
}

TEST_F(Rig, GetObjectCameraPicksTheFirstCameraDrawingTheLayer) {
    auto makeCamera = [&](const char* name, int mask, float depth) {
        auto* cam = GameObject::Create(name)->AddComponent<Camera>();
        cam->cullingMask(mask);
        cam->depth(depth);
        return cam;
    };
    Camera* world = makeCamera("world", ~(1 << 5), 0);
    Camera* ui = makeCamera("ui", 1 << 5, 2);
    Camera* scopeCam = makeCamera("scope cam", (1 << 5) | (1 << 9), 1);
    // With the lowest depth and every mask bit set, this camera would win the lookup for layer 5
    // if being disabled did not rule it out.
    Camera* off = makeCamera("off", -1, -5);
    off->enabled(false);

    scope->layer(5);
    EXPECT_EQ(Zarn_Tools::GetObjectCamera(scope), scopeCam) << "lowest depth that draws layer 5, disabled skipped";
    rifle->layer(0);
    EXPECT_EQ(Zarn_Tools::GetObjectCamera(rifle), world);
    scopeCam->gameObject()->SetActive(false);
    EXPECT_EQ(Zarn_Tools::GetObjectCamera(scope), ui);
    flash->layer(12);
    // Of the enabled cameras this one alone drew layer 12, so emptying its mask leaves no match.
    world->cullingMask(0);
    EXPECT_EQ(Zarn_Tools::GetObjectCamera(flash), nullptr);
    flash->layer(40);  // set by hand past the mask
    EXPECT_EQ(Zarn_Tools::GetObjectCamera(flash), nullptr);
    EXPECT_EQ(Zarn_Tools::GetObjectCamera(nullptr), nullptr);
}

TEST(ZarnRotateObject, TurnsByItsSpeedTimesGameTimeInItsSpace) {
    struct Case {
        const char* name;
        Space space;
        float timeScale;
    };
    for (const Case c : {Case{"self", Space::Self, 1}, Case{"world", Space::World, 1}, Case{"paused", Space::Self, 0}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject* go = GameObject::Create("dish");
        const Quaternion start = EulerToQuaternion({90, 0, 0});  // tipped forward, so the axes differ
        go->transform()->rotation(start);
        auto* spin = go->AddComponent<Zarn_RotateObject>();
        spin->space = c.space;
        spin->rotateSpeed = {0, 90, 0};
        engine.time().timeScale(c.timeScale);
        for (int i = 0; i < 30; ++i) engine.Tick(1.0 / 30);  // one second

        const Quaternion turn = glm::angleAxis(glm::radians(90.0f * c.timeScale), axes::up);
        // Multiplying on the right turns about the object's own axis, on the left about the
        // world's.
        const Quaternion expected = c.space == Space::Self ? start * turn : turn * start;
        // The absolute value lets q and -q, which are the same rotation, both pass.
        EXPECT_NEAR(std::abs(glm::dot(go->transform()->rotation(), expected)), 1.0f, 1e-4f);
        // While paused the turn is the identity and both orders agree, so this check only makes
        // sense when time runs. Here the two orders give a dot product of 0.5, far under 0.99.
        if (c.timeScale > 0) {
            const Quaternion other = c.space == Space::Self ? turn * start : start * turn;
            EXPECT_LT(std::abs(glm::dot(go->transform()->rotation(), other)), 0.99f) << "the space matters";
        }
    }
}
