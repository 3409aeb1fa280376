#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/GameContent.h"
#include "platform/core/Core.h"
#include "support/TempDir.h"
#include "targets/MirroredTargetTemplates.h"
#include "targets/ShootingTarget.h"

using namespace vantor;
using Json = nlohmann::json;

namespace {

// The tests only read this folder; a test that needs broken files works on a copy of it.
const std::filesystem::path kShipped = std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data";

// Unloading in SetUp as well as TearDown means a test starts without content even if an earlier
// one in the same process left some loaded.
struct ContentTest : ::testing::Test {
    void SetUp() override { GameContent::Unload(); }
    void TearDown() override { GameContent::Unload(); }
};

// Every ShootingTarget under `root`, itself included.
std::vector<ShootingTarget*> TargetsUnder(GameObject* root) {
    std::vector<ShootingTarget*> out;
    // A std::function rather than auto, because the lambda calls itself by name. It visits a
    // parent before its children and does not look at active flags, so targets on hidden objects
    // are collected too.
    std::function<void(Transform*)> walk = [&](Transform* t) {
        if (auto* target = t->gameObject()->GetComponent<ShootingTarget>()) out.push_back(target);
        for (std::size_t i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
    };
    walk(root->transform());
    return out;
}

// The most one bullet can score on this target. A mesh target has one flat score; for others the
// highest ring counts, so rings 8, 9 and 10 give 10. A target without rings gives 0 and cannot
// help a level reach its threshold.
int BestHit(const ShootingTarget& t) {
    if (t.targetType == ShootingTargetType::Mesh) return t.score;
    int best = 0;
    for (const auto& ring : t.ringDatas) best = std::max(best, ring.ring);
    return best;
}

}  // namespace

TEST_F(ContentTest, EveryShippedLevelBuildsRealTargetsThatCanEarnItsThreeStars) {
    // Load returns the error, so an empty result means success; the message is dereferenced only
    // when the assertion fails.
    const auto error = GameContent::Load(kShipped);
    ASSERT_FALSE(error) << *error;
    const GameContent* content = GameContent::current();
    ASSERT_NE(content, nullptr);
    GameLevelManager* manager = content->levels().manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_GE(manager->groupCount(), 3);

    for (const auto& group : manager->m_groups) {
        SCOPED_TRACE(group->name);
        EXPECT_GE(group->m_levels.size(), 8u);
        for (const auto& level : group->m_levels) {
            SCOPED_TRACE(level->levelName());
            // Each level gets its own engine, destroyed at the end of the loop body, so no object
            // built for one level is still around when the next is built.
            Engine engine;
            GameObject* root = Instantiate(level->targetSetting());
            ASSERT_NE(root, nullptr);
            auto* setting = root->GetComponent<ShootingTargetSetting>();
            ASSERT_NE(setting, nullptr);
            // A spawning arrangement drops its targets later; what it may drop is what counts.
            std::vector<ShootingTarget*> targets = TargetsUnder(root);
            std::vector<GameObject*> spawned;
            for (const Prefab& prefab : setting->spawnTarget) {
                GameObject* copy = Instantiate(prefab);
                ASSERT_NE(copy, nullptr);
                for (ShootingTarget* t : TargetsUnder(copy)) targets.push_back(t);
            }
            ASSERT_FALSE(targets.empty()) << "a level with nothing to shoot";
            int best = 0;
            // Taking the maximum over all targets gives an upper bound, as if each shot hit the
            // best spot in the level. The checks below therefore prove only that three stars are
            // not out of reach, not that they are easy.
            for (const ShootingTarget* t : targets) best = std::max(best, BestHit(*t));
            if (level->gameMode() == ShootingGameMode::Bullet) {
                // With 10 bullets and a best hit of 10, for example, the ceiling is 100: a
                // threshold of 100 passes and 101 fails.
                EXPECT_LE(level->GetStarScore(3), level->bulletLimit() * best);
            } else {
                // A shot takes at least a few seconds to raise, aim and fly.
                EXPECT_LE(level->GetStarScore(3), level->timeLimit() / 4 * best);
            }
        }
    }

    // The list holds pointers so that both level lists are walked in place. Offline and online
    // battles must meet the same rules: five levels each, with nothing but bottles to shoot.
    for (const auto* list : {&content->levels().battleLevels(), &content->levels().onlineBattleLevels()}) {
        ASSERT_EQ(list->size(), 5u);
        for (const auto& level : *list) {
            SCOPED_TRACE(level->levelName());
            Engine engine;
            GameObject* root = Instantiate(level->targetSetting());
            ASSERT_NE(root, nullptr);
            const std::vector<ShootingTarget*> bottles = TargetsUnder(root);
            ASSERT_FALSE(bottles.empty());
            for (const ShootingTarget* bottle : bottles) {
                // Each target needs both the tag and the destroy-on-hit flag, since neither
                // implies the other; a single plain target in the arrangement fails the level.
                EXPECT_TRUE(bottle->gameObject()->CompareTag("bottle")) << bottle->name();
                EXPECT_TRUE(bottle->isHitDestroy) << bottle->name();
            }
        }
    }
}

TEST_F(ContentTest, TheLoaderTestsStandInsAgreeWithTheShippedTemplates) {
    // The arrangement tests build stand-ins instead of real targets; they must stay true.
    const TargetCatalogLoad shipped = TargetCatalog::Load(kShipped);
    ASSERT_TRUE(shipped) << shipped.error;
    for (const test::MirroredTemplate& stand : test::MirroredTemplates()) {
        SCOPED_TRACE(stand.name);
        const TargetTemplate* real = shipped.catalog->Template(stand.name);
        ASSERT_NE(real, nullptr);
        EXPECT_EQ(shipped.catalog->IsBottle(stand.name), stand.isBottle);
        std::vector<int> rings;
        for (const auto& ring : real->ring.rings) rings.push_back(ring.ring);
        // Ring values and radius are compared only for ring templates; for other types the name
        // and the bottle flag are all that must agree. The vectors must match in order and length
        // as well as in values.
        if (real->type == ShootingTargetType::Ring) {
            EXPECT_EQ(rings, stand.rings);
            EXPECT_FLOAT_EQ(real->ring.radius, stand.radius);
        }
    }
}

TEST_F(ContentTest, ADamagedFileIsRefusedByNameAndFieldAndTheLastGoodContentStays) {
    // Good content has to be loaded first: its address is what each failed load below is measured
    // against.
    ASSERT_FALSE(GameContent::Load(kShipped));
    const GameContent* good = GameContent::current();

    struct Case {
        const char* what;
        const char* file;
        std::function<void(Json&)> damage;  // null: the file is removed
        const char* expected;               // the start of the message
    };
    // Each case breaks one thing. The expected text stops before the loader's explanation, so that
    // wording may change while file name and field path may not. Indexes count from zero and point
    // at the offending entry: for TargetCount {5, 1} the fault is reported at [1], where the value
    // falls.
    const Case cases[] = {
        {"a ring worth nothing", "targets.json", [](Json& d) { d["targets"][0]["rings"][0]["ring"] = 0; },
         "targets.json: targets[0].rings[0].ring: "},
        {"an unknown template", "arrangements.json",
         [](Json& d) { d["arrangements"][0]["targets"][0]["template"] = "RingTarget_Nowhere"; },
         "arrangements.json: arrangements[0].targets[0].template: "},
        {"falling thresholds", "levels.json", [](Json& d) { d["groups"][0]["levels"][0]["starScores"] = {30, 20, 10}; },
         "levels.json: groups[0].levels[0].starScores"},
        {"no avatars", "avatars.json", [](Json& d) { d["avatars"] = Json::array(); }, "avatars.json: avatars: "},
        {"a missing file", "levels.json", nullptr, "levels.json: "},
        {"a rifle firing no known bullet", "arsenal.json", [](Json& d) { d["guns"][0]["bullet"] = "Bullet_Nowhere"; },
         "arsenal.json: guns[0].bullet: "},
        {"a range of no known layer", "ranges.json", [](Json& d) { d["ranges"][0]["layers"][0]["kind"] = "volcano"; },
         "ranges.json: ranges[0].layers[0].kind: "},
        {"a wheel sector out of order", "wheel.json", [](Json& d) { d["sectors"][3]["angle"] = 90; },
         "wheel.json: sectors[3].angle: "},
        {"an achievement whose targets fall", "achievements.json",
         [](Json& d) { d["achievements"][1]["TargetCount"] = {5, 1}; }, "achievements.json: achievements[1].TargetCount[1]: "},
        {"a missing achievements file", "achievements.json", nullptr, "achievements.json: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        // A fresh full copy for each case keeps the other files valid, so the reported error can
        // only come from the one damaged here.
        std::filesystem::copy(kShipped, folder.Path(), std::filesystem::copy_options::recursive);
        const std::filesystem::path file = folder / c.file;
        if (c.damage) {
            Json document = Json::parse(std::ifstream(file));
            c.damage(document);
            // The temporary stream is closed at the end of this statement, so the whole file is on
            // disk before Load reads it.
            std::ofstream(file) << document.dump(2);
        } else {
            std::filesystem::remove(file);
        }
        const auto error = GameContent::Load(folder.Path());
        ASSERT_TRUE(error);
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(error->rfind(c.expected, 0), 0u) << *error;
        EXPECT_EQ(GameContent::current(), good) << "a failed load keeps the content the game runs on";
    }
}
