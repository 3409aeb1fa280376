/*
 * Checks how the level catalog turns a JSON document into chapters, battle lists and linked level
 * objects, and how it refuses a bad one. Half of the tests parse a small built-in document against
 * fake arrangements, so a failure points at the parser. The others load the shipped JSON in
 * dependency order, targets first, then arrangements, then levels, and judge the content itself:
 * variety, fair star scores, unlock order and matching battle setups. In both halves a load
 * reports failure through an optional error text, which has to be checked before the manager or
 * any level is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "targets/ArrangementCatalog.h"
#include "targets/LevelCatalog.h"
#include "targets/TargetCatalog.h"

using namespace vantor;
using Json = nlohmann::json;
using Kind = ShootingTargetSetting::TargetSettingType;

namespace {

// Base folder of the shipped data. The root comes from a macro that the build must define as a
// string.
const std::filesystem::path kData = std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data";

// Arrangements as the level loader sees them, without building any targets.
struct FakeArrangements {
    // The transparent comparator lets find() take the string_view a lookup receives. With the
    // default comparator that call would not compile.
    std::map<std::string, Arrangement, std::less<>> byName;

    // The four entries differ in just the properties the battle rules look at. Bottles satisfies
    // both battle lists, Targets fails for not being bottles, MovingBottles fails online for its
    // motion, and Rain fails for its spawning type.
    FakeArrangements() {
        Add("Targets", Kind::Standard, false, false);
        Add("Bottles", Kind::Standard, true, false);
        Add("MovingBottles", Kind::Standard, true, true);
        Add("Rain", Kind::SpawnTarget, false, false);
    }
    // Adding a name twice keeps the first entry, because emplace does not overwrite.
    void Add(const std::string& name, Kind type, bool bottlesOnly, bool hasMotion) {
        Arrangement a;
        a.name = name;
        a.type = type;
        a.bottlesOnly = bottlesOnly;
        a.hasMotion = hasMotion;
        // The builder captures the name by value since it runs, if at all, after the argument is
        // gone. It creates a bare named object in the current engine's world.
        a.prefab = Prefab{
            name, [name](Transform* parent) { return Engine::current().world().CreateGameObject(name, parent); }};
        byName.emplace(name, std::move(a));
    }
    // The returned function captures this, so it must not outlive the fakes. It answers null for
    // an unknown name, and otherwise a pointer into the map, which stays valid while entries are
    // added because map nodes do not move.
    ArrangementLookup lookup() const {
        return [this](std::string_view name) -> const Arrangement* {
            auto it = byName.find(name);
            return it == byName.end() ? nullptr : &it->second;
        };
    }
};

// Smallest document that still exercises the optional fields. Level a leaves out distance and wind
// to show the defaults, b has a premise, and c sets wind, distance and a scene of its own. The
// levelID runs on across chapters (0, 1, then 2), while each battle list starts again at 0. A
// change here shifts the paths and numbers expected by the broken cases below.
Json BaseDocument() {
    return Json::parse(R"({"version": 1,
      "groups": [
        {"name": "One", "sceneName": "Scene01", "levels": [
          {"key": "a", "levelID": 0, "name": "A", "mode": "Bullet", "isUnlock": true,
           "starScores": [10, 20, 30], "bulletLimit": 5, "arrangement": "Targets"},
          {"key": "b", "levelID": 1, "name": "B", "mode": "TimeGame", "starScores": [10, 20, 30],
           "timeLimit": 45, "arrangement": "Rain", "premise": "a"}]},
        {"name": "", "sceneName": "Scene02", "levels": [
          {"key": "c", "levelID": 2, "name": "C", "mode": "Bullet", "starScores": [5, 6, 7], "bulletLimit": 3,
           "targetDistance": 60, "arrangement": "Targets", "haveWind": true, "minWindIntensity": 0.2,
           "maxWindIntensity": 0.9, "sceneName": "Scene09"}]}],
      "battle": [{"key": "duel", "levelID": 0, "name": "Duel", "mode": "Battle", "arrangement": "Bottles"}],
      "onlineBattle": [{"key": "net", "levelID": 0, "name": "Net", "mode": "OnlineBattle",
                        "arrangement": "Bottles", "targetDistance": 40}]})");
}

// Returns a reference, so an assignment through it edits the document itself. An index past the
// end would append null entries instead of failing, so use positions that exist.
Json& Level(Json& d, int group, int index) { return d["groups"][group]["levels"][index]; }

// The shipped targets, arrangements and levels, as the game reads them.
struct ShippedData {
    // Loaded by its member initializer, before the constructor body runs, so the body can test the
    // result straight away.
    TargetCatalogLoad targets = TargetCatalog::Load(kData);
    ArrangementCatalog arrangements;
    LevelCatalog levels;
    std::optional<std::string> error;

    // Each stage needs the one before it, so the first failure is kept in error and the later
    // stages are skipped. Tests assert that error is empty before they touch levels.
    ShippedData() {
        if (!targets) {
            error = targets.error;
            return;
        }
        const TargetCatalog& catalog = *targets.catalog;
        // Pairs what the target catalog finds under a name with its bottle flag, the form in which
        // the arrangement loader asks about templates.
        error = arrangements.Load(kData / "arrangements.json", [&catalog](std::string_view name) {
            return TargetTemplateRef{catalog.Find(name), catalog.IsBottle(name)};
        });
        // Levels name their arrangements, so loading them after a failed arrangement load would
        // only bury the first error under a second one.
        if (!error)
            error =
                levels.Load(kData / "levels.json", [this](std::string_view name) { return arrangements.Find(name); });
    }
    // A level's target setting carries the arrangement's name, which serves as the key here.
    // Callers assert that the result is not null before reading it.
    const Arrangement* ArrangementOf(const GameLevel& level) const {
        return arrangements.Find(level.targetSetting().name);
    }
    // Flattens the chapters in play order: chapter by chapter, and by position within each. Tests
    // rely on that order to compare index with levelID and to unlock one level after another. It
    // dereferences the manager, so call it only after a load without error.
    std::vector<std::shared_ptr<GameLevel>> SinglePlayerLevels() const {
        std::vector<std::shared_ptr<GameLevel>> all;
        for (const auto& group : levels.manager()->m_groups)
            all.insert(all.end(), group->m_levels.begin(), group->m_levels.end());
        return all;
    }
};

}  // namespace

TEST(LevelCatalog, ReadsChaptersBattlesAndEveryFieldOfALevel) {
    Engine engine;
    FakeArrangements arrangements;
    LevelCatalog catalog;
    const auto error = catalog.Parse(BaseDocument().dump(), "levels.json", arrangements.lookup());
    // The streamed text is evaluated only when the assertion fails, so *error is read only when
    // there is an error to show.
    ASSERT_FALSE(error) << *error;

    GameLevelManager* manager = catalog.manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->groupCount(), 2);
    // The second chapter has an empty name in the document and is listed as "Unnamed".
    EXPECT_EQ(manager->groupNames(), (std::vector<std::string>{"One", "Unnamed"}));
    EXPECT_EQ(manager->GetGroup(1)->sceneName(), "Scene02");
    EXPECT_TRUE(manager->GetGroup(0)->isInGame());

    auto a = catalog.FindLevel("a"), b = catalog.FindLevel("b"), c = catalog.FindLevel("c");
    ASSERT_TRUE(a && b && c);
    // Compares pointers, not contents: looking up by key and by position must reach the same
    // object.
    EXPECT_EQ(manager->GetGroup(0)->GetLevel(1), b);
    EXPECT_EQ(manager->GetGroup(1)->GetLevel(0), c);

    EXPECT_TRUE(a->m_isUnlock);
    EXPECT_EQ(a->gameMode(), ShootingGameMode::Bullet);
    EXPECT_EQ(a->bulletLimit(), 5);
    EXPECT_EQ(a->targetDistance(), 20) << "default distance";
    // Level a gives no wind fields. Wind is off, yet the bounds still hold their defaults of 0.5
    // and 1.0.
    EXPECT_FALSE(a->haveWind());
    EXPECT_FLOAT_EQ(a->minWindIntensity(), 0.5f);
    EXPECT_FLOAT_EQ(a->maxWindIntensity(), 1.0f);
    // With no sceneName of its own, the level takes the one of its chapter. Level c below shows
    // the opposite case, where its own Scene09 wins while groupSceneName() still gives Scene02.
    EXPECT_EQ(a->loadSceneName(), "Scene01");
    EXPECT_EQ(a->targetSetting().name, "Targets");
    EXPECT_EQ(a->GetNextLevel(), b);

    EXPECT_EQ(b->gameMode(), ShootingGameMode::TimeGame);
    EXPECT_EQ(b->timeLimit(), 45);
    EXPECT_EQ(b->unlockPremise(), a);
    // The stored flag and the answer of isUnlock() differ on purpose. The document does not unlock
    // b, but its premise a is open, so b counts as open. Level c has neither a flag nor a premise
    // and stays locked.
    EXPECT_FALSE(b->m_isUnlock);
    EXPECT_TRUE(b->isUnlock()) << "b opens with a";
    // The chain of next levels crosses the chapter border: b is the last of chapter 0 and c the
    // first of chapter 1.
    EXPECT_EQ(b->GetNextLevel(), c);

    EXPECT_EQ(c->levelID(), 2);
    EXPECT_EQ(c->myGroupID(), 1);
    // Position within the chapter, so 0 here, although the levelID over the whole game is 2.
    EXPECT_EQ(c->levelInGroupID(), 0);
    EXPECT_EQ(c->m_levelManager, manager);
    EXPECT_EQ(c->starScores, (std::array<int, 3>{5, 6, 7}));
    EXPECT_EQ(c->targetDistance(), 60);
    EXPECT_TRUE(c->haveWind());
    EXPECT_FLOAT_EQ(c->minWindIntensity(), 0.2f);
    EXPECT_FLOAT_EQ(c->maxWindIntensity(), 0.9f);
    EXPECT_EQ(c->loadSceneName(), "Scene09");
    EXPECT_EQ(c->groupSceneName(), "Scene02");
    EXPECT_FALSE(c->isUnlock());

    ASSERT_EQ(catalog.battleLevels().size(), 1u);
    ASSERT_EQ(catalog.onlineBattleLevels().size(), 1u);
    const auto& duel = catalog.battleLevels()[0];
    const auto& net = catalog.onlineBattleLevels()[0];
    EXPECT_EQ(duel->gameMode(), ShootingGameMode::Battle);
    EXPECT_EQ(net->gameMode(), ShootingGameMode::OnlineBattle);
    // Battle levels belong to no chapter and so have no manager. That is why duel, which names no
    // scene, gives an empty scene name below instead of a chapter's.
    EXPECT_EQ(duel->m_levelManager, nullptr);
    EXPECT_EQ(net->m_levelManager, nullptr);
    EXPECT_EQ(net->targetDistance(), 40);
    EXPECT_EQ(duel->loadSceneName(), "");
    // Keys are looked up across the battle lists as well as the chapters.
    EXPECT_EQ(catalog.FindLevel("duel"), duel);
    EXPECT_EQ(catalog.FindLevel("nobody"), nullptr);
    EXPECT_TRUE(manager->aiNames.empty());
}

// Each case damages a good document in one respect and expects an error that names that spot.
TEST(LevelCatalog, BrokenDocumentsAreRefusedNamingTheFileAndTheField) {
    // One way to break the document: field is the path the error must name, with indices from
    // zero, and problem is a fragment its text must contain.
    struct Case {
        const char* name;
        std::function<void(Json&)> breakIt;
        const char* field;
        const char* problem;
    };
    // Some cases hinge on values in the base document. Setting c's levelID to 3 leaves a gap after
    // 0 and 1, so 2 is demanded. A lower wind bound of 1.5 crosses c's upper bound of 0.9, and the
    // error is reported on the upper one. The premise "duel" is a real key, but of a battle level,
    // so it is refused like an unknown one.
    const std::vector<Case> cases = {
        {"thresholds that do not rise",
         [](Json& d) {
             // An equal neighbour is enough to be refused: the scores must rise strictly, and the
             // error names the later entry of the pair.
             Level(d, 0, 0)["starScores"] = {10, 10, 30};
         },
         "groups[0].levels[0].starScores[1]", "greater than the entry before it"},
        {"thresholds that fall",
         [](Json& d) {
             Level(d, 0, 0)["starScores"] = {10, 20, 15};
         },
         "groups[0].levels[0].starScores[2]", "greater than the entry before it"},
        {"a threshold of zero",
         [](Json& d) {
             // The first score has no entry before it, so it needs a lower limit of its own.
             Level(d, 0, 0)["starScores"] = {0, 20, 30};
         },
         "groups[0].levels[0].starScores[0]", "above 0"},
        {"two thresholds",
         [](Json& d) {
             Level(d, 0, 0)["starScores"] = {10, 20};
         },
         "groups[0].levels[0].starScores", "three scores"},
        {"a bullet level without bullets", [](Json& d) { Level(d, 0, 0)["bulletLimit"] = 0; },
         "groups[0].levels[0].bulletLimit", "at least one bullet"},
        {"a bullet level that names no limit", [](Json& d) { Level(d, 0, 0).erase("bulletLimit"); },
         "groups[0].levels[0].bulletLimit", "missing"},
        {"a time level without time", [](Json& d) { Level(d, 0, 1)["timeLimit"] = 0; }, "groups[0].levels[1].timeLimit",
         "some time"},
        {"an unknown arrangement", [](Json& d) { Level(d, 0, 0)["arrangement"] = "Nowhere"; },
         "groups[0].levels[0].arrangement", "no arrangement"},
        {"premises that loop",
         [](Json& d) {
             // Both edits are needed for a loop, since b waiting for c alone would end at c. The
             // report starts at b, the first level in document order that lies on the loop.
             Level(d, 0, 1)["premise"] = "c";
             Level(d, 1, 0)["premise"] = "b";
         },
         "groups[0].levels[1].premise", "loop: b -> c -> b"},
        {"a premise that is the level itself", [](Json& d) { Level(d, 0, 1)["premise"] = "b"; },
         "groups[0].levels[1].premise", "its own premise"},
        {"a premise nobody has", [](Json& d) { Level(d, 0, 1)["premise"] = "zz"; }, "groups[0].levels[1].premise",
         "no single-player level"},
        {"a premise on a battle level", [](Json& d) { Level(d, 0, 1)["premise"] = "duel"; },
         "groups[0].levels[1].premise", "no single-player level"},
        {"the first level locked", [](Json& d) { Level(d, 0, 0)["isUnlock"] = false; }, "groups[0].levels[0].isUnlock",
         "unlocked from the start"},
        {"the first level silent about its lock", [](Json& d) { Level(d, 0, 0).erase("isUnlock"); },
         "groups[0].levels[0].isUnlock", "unlocked from the start"},
        {"the first level waiting for another", [](Json& d) { Level(d, 0, 0)["premise"] = "c"; },
         "groups[0].levels[0].premise", "must not wait"},
        {"a battle level with ring targets", [](Json& d) { d["battle"][0]["arrangement"] = "Targets"; },
         "battle[0].arrangement", "bottles only"},
        {"a battle level with a spawning arrangement", [](Json& d) { d["battle"][0]["arrangement"] = "Rain"; },
         "battle[0].arrangement", "spawning"},
        {"an online level with ring targets", [](Json& d) { d["onlineBattle"][0]["arrangement"] = "Targets"; },
         "onlineBattle[0].arrangement", "bottles only"},
        {"an online level with moving bottles", [](Json& d) { d["onlineBattle"][0]["arrangement"] = "MovingBottles"; },
         "onlineBattle[0].arrangement", "stand still"},
        {"a battle level with a premise", [](Json& d) { d["battle"][0]["premise"] = "a"; }, "battle[0].premise",
         "no unlock premise"},
        {"an online mode in the device battles", [](Json& d) { d["battle"][0]["mode"] = "OnlineBattle"; },
         "battle[0].mode", "must be Battle"},
        {"a battle in a chapter", [](Json& d) { Level(d, 0, 0)["mode"] = "Battle"; }, "groups[0].levels[0].mode",
         "Bullet and TimeGame levels only"},
        {"an unknown mode", [](Json& d) { Level(d, 0, 0)["mode"] = "Sniper"; }, "groups[0].levels[0].mode",
         "must be Bullet, TimeGame"},
        {"a gap in the level numbers", [](Json& d) { Level(d, 1, 0)["levelID"] = 3; }, "groups[1].levels[0].levelID",
         "must be 2"},
        {"a battle list numbered from one", [](Json& d) { d["onlineBattle"][0]["levelID"] = 1; },
         "onlineBattle[0].levelID", "must be 0"},
        {"two levels with one key", [](Json& d) { Level(d, 1, 0)["key"] = "a"; }, "groups[1].levels[0].key",
         "already has the key 'a'"},
        {"wind bounds crossed", [](Json& d) { Level(d, 1, 0)["minWindIntensity"] = 1.5; },
         "groups[1].levels[0].maxWindIntensity", "lower bound is above its upper bound"},
        {"no distance", [](Json& d) { Level(d, 1, 0)["targetDistance"] = 0; }, "groups[1].levels[0].targetDistance",
         "from 1 to 1000"},
        {"a chapter without levels", [](Json& d) { d["groups"][1]["levels"] = Json::array(); }, "groups[1].levels",
         "at least one level"},
        {"a chapter without a scene", [](Json& d) { d["groups"][1]["sceneName"] = ""; }, "groups[1].sceneName",
         "must not be empty"},
        {"no chapters", [](Json& d) { d["groups"] = Json::array(); }, "groups", "at least one chapter"},
        {"no device battles", [](Json& d) { d["battle"] = Json::array(); }, "battle", "at least one level"},
        {"no online battles", [](Json& d) { d.erase("onlineBattle"); }, "onlineBattle", "missing"},
    };

    FakeArrangements arrangements;
    {
        // If the base document were refused, the cases below could fail or pass for a reason that
        // has nothing to do with their own edit.
        LevelCatalog sane;
        const auto error = sane.Parse(BaseDocument().dump(), "levels.json", arrangements.lookup());
        ASSERT_FALSE(error) << "the base document itself must load: " << *error;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document per case keeps one edit from leaking into the next.
        Json document = BaseDocument();
        c.breakIt(document);
        // A fresh catalog too: one that had loaded before would keep its last good manager, and
        // the null check below would mean nothing.
        LevelCatalog catalog;
        const auto error = catalog.Parse(document.dump(), "levels.json", arrangements.lookup());
        // A document that is wrongly accepted ends the whole test here, so the cases after it do
        // not run.
        ASSERT_TRUE(error);
        // rfind with position 0 is a starts-with check. The colon after the field makes the path
        // match in full, so an error on starScores[1] does not pass for one on starScores.
        EXPECT_EQ(error->rfind(std::string("levels.json: ") + c.field + ": ", 0), 0u) << *error;
        EXPECT_NE(error->find(c.problem), std::string::npos) << *error;
        EXPECT_EQ(catalog.manager(), nullptr) << "nothing half-loaded";
    }
}

TEST(LevelCatalog, AReloadKeepsHeldLevelsSafeAndAFailedOneKeepsTheLastGood) {
    Engine engine;
    FakeArrangements arrangements;
    LevelCatalog catalog;
    ASSERT_FALSE(catalog.Parse(BaseDocument().dump(), "levels.json", arrangements.lookup()));
    // Shares ownership, so the level object outlives the reload that drops it from the catalog.
    const std::shared_ptr<GameLevel> playing = catalog.FindLevel("a");  // a match holds it
    // A plain pointer without ownership, good for comparison until the next successful parse
    // replaces the manager.
    GameLevelManager* before = catalog.manager();

    // Valid JSON of the wrong shape, an array where an object is needed. The missing file below
    // must leave the catalog just as untouched.
    EXPECT_TRUE(catalog.Parse("[]", "levels.json", arrangements.lookup()));
    EXPECT_EQ(catalog.manager(), before) << "a failed load leaves the last good one";
    EXPECT_EQ(catalog.FindLevel("a"), playing);
    EXPECT_TRUE(catalog.Load(kData / "no-such-levels.json", arrangements.lookup()));
    EXPECT_EQ(catalog.FindLevel("a"), playing);

    ASSERT_FALSE(catalog.Parse(BaseDocument().dump(), "levels.json", arrangements.lookup()));
    // A reload builds new objects even for unchanged keys, so anything holding a level keeps the
    // old one until it looks the key up again.
    EXPECT_NE(catalog.FindLevel("a"), playing);
    // The held level is cut loose from its manager, so its methods answer with null or an empty
    // string and do not follow a pointer to a destroyed object.
    EXPECT_EQ(playing->m_levelManager, nullptr) << "the old manager is gone";
    EXPECT_EQ(playing->GetNextLevel(), nullptr);
    EXPECT_EQ(playing->loadSceneName(), "");
}

TEST(LevelCatalog, TheShippedLevelsLoadOverTheShippedArrangements) {
    Engine engine;
    ShippedData data;
    ASSERT_FALSE(data.error) << *data.error;
    GameLevelManager* manager = data.levels.manager();
    ASSERT_NE(manager, nullptr);

    // Chapters with a scene of their own and enough levels each, mixing both modes.
    ASSERT_GE(manager->groupCount(), 3);
    // A set drops duplicates, so its size equals the number of chapters only if no two share a
    // scene.
    std::set<std::string> scenes;
    for (int g = 0; g < manager->groupCount(); ++g) {
        const GameLevelGroup* group = manager->GetGroup(g);
        SCOPED_TRACE(group->name);
        EXPECT_FALSE(group->name.empty());
        scenes.insert(group->sceneName());
        EXPECT_GE(group->levelCount(), 8);
        std::set<ShootingGameMode> modes;
        for (const auto& level : group->m_levels) modes.insert(level->gameMode());
        // Exact equality: a chapter with a single mode fails, and so does one with a battle mode
        // in it.
        EXPECT_EQ(modes, (std::set<ShootingGameMode>{ShootingGameMode::Bullet, ShootingGameMode::TimeGame}));
    }
    EXPECT_EQ(scenes.size(), static_cast<std::size_t>(manager->groupCount()));

    // Across the game: near and far, calm and windy, moving and falling targets.
    bool near = false, far = false, calm = false, windy = false, moving = false, spawning = false;
    const auto levels = data.SinglePlayerLevels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const GameLevel& level = *levels[i];
        SCOPED_TRACE(level.levelName());
        EXPECT_EQ(level.levelID(), static_cast<int>(i)) << "level numbers run over all chapters";
        const Arrangement* arrangement = data.ArrangementOf(level);
        ASSERT_NE(arrangement, nullptr);
        // Each flag stays true once some level has set it. Distances between 30 and 60, such as
        // 45, count as neither near nor far.
        near = near || level.targetDistance() <= 30;
        far = far || level.targetDistance() >= 60;
        calm = calm || !level.haveWind();
        windy = windy || level.haveWind();
        moving = moving || arrangement->hasMotion;
        spawning = spawning || arrangement->type == Kind::SpawnTarget;
        if (level.haveWind()) {
            EXPECT_GT(level.maxWindIntensity(), 0);
            EXPECT_LE(level.minWindIntensity(), level.maxWindIntensity());
        }
    }
    EXPECT_TRUE(near && far && calm && windy && moving && spawning);
    EXPECT_TRUE(levels.front()->m_isUnlock);
}

TEST(LevelCatalog, ShippedThresholdsLeaveAGoodPlayerRoom) {
    // A good player's shot cycle in a time level (raise, aim, flight, reload), and the share
    // of the best possible score three stars may ask for.
    constexpr float kSecondsPerShot = 8;
    // With 10 bullets and a best hit of 10, three stars may ask for at most 0.7 * 10 * 10 = 70
    // points.
    constexpr float kMargin = 0.7f;
    Engine engine;
    ShippedData data;
    ASSERT_FALSE(data.error) << *data.error;
    for (const auto& level : data.SinglePlayerLevels()) {
        SCOPED_TRACE(level->levelName());
        const Arrangement* arrangement = data.ArrangementOf(*level);
        ASSERT_NE(arrangement, nullptr);
        // Best score of a single hit over all templates in the arrangement. If nothing in it
        // scores, this stays 0 and any positive threshold fails the check below.
        int bestHit = 0;
        for (const std::string& name : arrangement->templateNames) {
            const TargetTemplate* t = data.targets.catalog->Template(name);
            ASSERT_NE(t, nullptr) << name;
            if (t->type == ShootingTargetType::Mesh) bestHit = std::max(bestHit, t->mesh.score);
            for (const ShootingTarget::RingData& ring : t->ring.rings) bestHit = std::max(bestHit, ring.ring);
        }
        // Bullet levels allow one shot per bullet; time levels get an estimate. The division is in
        // floating point and keeps fractions, so 60 seconds give 7.5 shots.
        const float shots = level->gameMode() == ShootingGameMode::Bullet
                                ? static_cast<float>(level->bulletLimit())
                                : static_cast<float>(level->timeLimit()) / kSecondsPerShot;
        EXPECT_GT(shots, 0);
        EXPECT_LE(static_cast<float>(level->GetStarScore(3)), kMargin * shots * static_cast<float>(bestHit))
            << "three stars over " << shots << " shots of at most " << bestHit;
    }
}

TEST(LevelCatalog, PlayingTheShippedChaptersInOrderOpensEveryLevel) {
    Engine engine;  // a fresh install: an empty preference store
    ShippedData data;
    ASSERT_FALSE(data.error) << *data.error;
    const auto levels = data.SinglePlayerLevels();
    // Counted through isUnlock(), which also considers premises, and not through the stored flag
    // alone.
    std::size_t openAtStart = 0;
    for (const auto& level : levels) {
        level->LoadData();
        if (level->isUnlock()) ++openAtStart;
    }
    EXPECT_EQ(openAtStart, 1u) << "only the first level is open on a fresh install";
    // The order inside the loop matters. Each level is loaded and checked before it unlocks its
    // successor, so it can only have been opened by the levels before it. The last level makes the
    // call too, with no level after it.
    for (const auto& level : levels) {
        SCOPED_TRACE(level->levelName());
        level->LoadData();
        EXPECT_TRUE(level->isUnlock()) << "reached by completing the levels before it";
        level->UnlockNextLevel();
    }
}

TEST(LevelCatalog, ShippedBattlesStandOnStillBottlesNamedAlikeOnEveryDevice) {
    ShippedData data;
    ASSERT_FALSE(data.error) << *data.error;
    // Lets both battle lists run through the same checks. The levels are held by reference, not
    // copied.
    struct List {
        const char* name;
        const std::vector<std::shared_ptr<GameLevel>>& levels;
        ShootingGameMode mode;
    };
    for (const List& list : {List{"battle", data.levels.battleLevels(), ShootingGameMode::Battle},
                             List{"onlineBattle", data.levels.onlineBattleLevels(), ShootingGameMode::OnlineBattle}}) {
        SCOPED_TRACE(list.name);
        EXPECT_EQ(list.levels.size(), 5u);
        for (const auto& level : list.levels) {
            SCOPED_TRACE(level->levelName());
            EXPECT_EQ(level->gameMode(), list.mode);
            EXPECT_EQ(level->m_levelManager, nullptr);
            const Arrangement* arrangement = data.ArrangementOf(*level);
            ASSERT_NE(arrangement, nullptr);
            EXPECT_EQ(arrangement->type, Kind::Standard);
            EXPECT_TRUE(arrangement->bottlesOnly);
            EXPECT_FALSE(arrangement->hasMotion);

            // Two devices: two engines building the same level.
            std::vector<std::vector<std::string>> names;
            for (int device = 0; device < 2; ++device) {
                // Lives for one pass, so the second device starts with a world of its own. Only
                // the name strings are carried out of the pass, because the objects belong to this
                // engine.
                Engine engine;
                GameObject* root = Instantiate(level->targetSetting());
                ASSERT_NE(root, nullptr);
                std::vector<std::string> bottles;
                // Looks at direct children of the root, and each of them has to carry the bottle
                // tag.
                for (std::size_t i = 0; i < root->transform()->childCount(); ++i) {
                    GameObject* child = root->transform()->GetChild(i)->gameObject();
                    EXPECT_TRUE(child->CompareTag("bottle")) << child->name();
                    bottles.push_back(child->name());
                }
                EXPECT_EQ(std::set<std::string>(bottles.begin(), bottles.end()).size(), bottles.size())
                    << "bottle names are unique within the arrangement";
                EXPECT_GE(bottles.size(), 10u) << "enough bottles for a round of ten shots";
                names.push_back(bottles);
            }
            // Compares the names in child order, so the same set of names in a different order
            // also fails.
            EXPECT_EQ(names[0], names[1]);
        }
    }
}
