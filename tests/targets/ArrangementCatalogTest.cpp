/*
 * Checks the arrangement catalogue from JSON text to live objects. Documents go in through Load or
 * Parse, which return an error text or nothing; Find then gives an arrangement whose prefab is
 * instantiated under an Engine and compared with the data. The first test does this for the
 * shipped file, the second for a small document whose poses, motions and defaults are known in
 * advance. The last two feed in broken input and check the error text, and that a failed load
 * leaves an already filled catalogue as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/Core.h"
#include "support/NearVector.h"
#include "targets/ArrangementCatalog.h"
#include "targets/MirroredTargetTemplates.h"
#include "targets/ShootingTargetSetting.h"

using namespace vantor;
using Json = nlohmann::json;
using Kind = ShootingTargetSetting::TargetSettingType;

namespace {

// Tolerance for positions reached by ticking a motion; poses that are only placed are held to
// Near's tighter default of 1e-4.
constexpr float kEps = 1e-3f;
const std::filesystem::path kShipped = std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data" / "arrangements.json";

// Direct children only, in sibling order. The tests pair them by index with the "targets" list, so
// that order must be the order of the data.
std::vector<GameObject*> Children(GameObject* root) {
    std::vector<GameObject*> out;
    for (std::size_t i = 0; i < root->transform()->childCount(); ++i)
        out.push_back(root->transform()->GetChild(i)->gameObject());
    return out;
}

// An unreadable or malformed file makes parse throw, which fails the test that called this.
Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// A small valid document the broken cases are made from.
Json BaseDocument() {
    // The broken cases address this document by index: arrangement 0 holds a bottle at target 0
    // and a moving ring at target 1, and arrangement 1 is the spawning one. The motion has a
    // "move" and no "turn", so erasing "move" leaves it with neither. Reordering or extending
    // entries here changes what those cases break.
    return Json::parse(R"({"version": 1, "arrangements": [
        {"name": "Row", "kind": "standard", "targets": [
            {"template": "Bottle_Green", "name": "Bottle_01", "position": [0, 1, 0]},
            {"template": "RingTarget_Classic", "name": "Target_01", "position": [1, 1, 0],
             "motion": {"seconds": 2, "move": [2, 1, 0]}}]},
        {"name": "Rain", "kind": "spawn", "spawn": {"templates": ["RingTarget_Small"], "moveTime": 10}}]})");
}

}  // namespace

TEST(ArrangementCatalog, EveryShippedArrangementLoadsAndBuildsWhatTheDataSays) {
    test::MirroredTemplateSet templates;
    ArrangementCatalog catalog;
    const auto error = catalog.Load(kShipped, templates.lookup());
    // The message dereferences error only when the assertion fails, which is only when it holds a
    // text.
    ASSERT_FALSE(error) << *error;
    // The same file is read a second time as plain JSON, so the expected values do not pass
    // through the catalogue being tested.
    const Json data = ReadJson(kShipped);
    ASSERT_EQ(catalog.arrangements().size(), data["arrangements"].size());

    for (const Json& entry : data["arrangements"]) {
        const std::string name = entry["name"];
        SCOPED_TRACE(name);
        const Arrangement* arrangement = catalog.Find(name);
        ASSERT_NE(arrangement, nullptr);
        // Declared inside the loop, so each arrangement is built and ticked under an engine of its
        // own, which must exist before Instantiate.
        Engine engine;
        GameObject* root = Instantiate(arrangement->prefab);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name(), name);
        EXPECT_TRUE(root->activeInHierarchy());
        auto* setting = root->GetComponent<ShootingTargetSetting>();
        ASSERT_NE(setting, nullptr);
        engine.Tick(0.25);

        if (entry["kind"] == "spawn") {
            EXPECT_EQ(setting->type, Kind::SpawnTarget);
            EXPECT_EQ(setting->spawnTarget.size(), entry["spawn"]["templates"].size());
            EXPECT_GT(setting->moveTime, 0);
            // Must skip the rest: a spawning entry need not have "targets", and operator[] on a
            // const Json must not be given a key that is absent.
            continue;
        }
        EXPECT_EQ(setting->type, Kind::Standard);
        const std::vector<GameObject*> targets = Children(root);
        // Fatal on purpose, as the loop below uses one index for both lists.
        ASSERT_EQ(targets.size(), entry["targets"].size());
        std::size_t moving = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const Json& placed = entry["targets"][i];
            EXPECT_EQ(targets[i]->name(), placed["name"]) << "objects keep the names the data gives them";
            const auto* mark = targets[i]->GetComponent<test::TemplateMark>();
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->templateName, placed["template"]) << "built from the template the data names";
            // The expected tag follows from the template's isBottle flag, not from the data's own
            // "tag", so a shipped bottle without the tag fails and so does a ring target that
            // carries it.
            const bool bottle = test::FindMirrored(placed["template"].get<std::string>())->isBottle;
            EXPECT_EQ(targets[i]->CompareTag("bottle"), bottle);
            if (placed.contains("motion")) ++moving;
        }
        EXPECT_EQ(setting->tweenRuntings.size(), moving) << "every designer motion freezes with a shot";
        // Ties the flag to the same count: one target with a "motion" is enough to set it, and
        // none must leave it false.
        EXPECT_EQ(arrangement->hasMotion, moving > 0);
    }
}

TEST(ArrangementCatalog, PlacesPosesTagsAndPingPongMotionsOnTheTargets) {
    test::MirroredTemplateSet templates;
    ArrangementCatalog catalog;
    // Still sets the optional pose fields and has no motion, while Mover has a motion and leaves
    // them out. Rain gives both spawn options values that differ from the defaults, and Drizzle
    // gives neither, so that the defaults show.
    const auto error = catalog.Parse(R"({"version": 1, "arrangements": [
        {"name": "Gallery", "kind": "standard", "targets": [
            {"template": "RingTarget_Bullseye", "name": "Still", "position": [-2, 1.5, 1],
             "rotation": [0, 30, 0], "scale": [2, 2, 1], "tag": "decoy"},
            {"template": "RingTarget_Small", "name": "Mover", "position": [1, 2, 0],
             "motion": {"seconds": 4, "move": [3, 2, 0], "turn": [0, 0, 40]}}]},
        {"name": "Rain", "kind": "spawn", "spawn": {"templates": ["RingTarget_Small", "Bottle_Clear"],
                                                    "moveTime": 9, "isrepeatspan": false}},
        {"name": "Drizzle", "kind": "spawn", "spawn": {"templates": ["Bottle_Brown"]}}]})",
                                     "arrangements.json", templates.lookup());
    ASSERT_FALSE(error) << *error;

    Engine engine;
    GameObject* range = GameObject::Create("range");
    GameObject* root = Instantiate(catalog.Find("Gallery")->prefab, range->transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform()->parent(), range->transform());
    // Moving the root after the targets are built must leave the local positions checked below
    // unchanged.
    root->transform()->position({0, 0, 20});  // where the match puts it: targets stay local
    const std::vector<GameObject*> targets = Children(root);
    ASSERT_EQ(targets.size(), 2u);

    Transform* still = targets[0]->transform();
    EXPECT_TRUE(Near(still->localPosition(), {-2, 1.5f, 1}));
    EXPECT_TRUE(Near(still->localEulerAngles(), {0, 30, 0}, 0.01f));
    EXPECT_TRUE(Near(still->localScale(), {2, 2, 1}));
    EXPECT_EQ(targets[0]->tag(), "decoy");
    EXPECT_EQ(targets[0]->GetComponent<Zarn_TweenRuntime>(), nullptr);

    auto* runtime = targets[1]->GetComponent<Zarn_TweenRuntime>();
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->playType, Zarn_TweenRuntime::PlayType::PingPong);
    EXPECT_FLOAT_EQ(runtime->animationTime, 4);
    // One tween for the "move" and one for the "turn", both from a single motion entry.
    ASSERT_EQ(runtime->tweens.size(), 2u);
    EXPECT_EQ(runtime->tweens[0]._tweenObject.get(), targets[1]->transform());
    EXPECT_TRUE(runtime->tweens[0]._isLocal);

    // Halfway through the 4 s pass (an even ease), then back at the start after a round trip.
    for (int i = 0; i < 8; ++i) engine.Tick(0.25);
    Transform* mover = targets[1]->transform();
    // Eight ticks of 0.25 s make 2 s, half of the 4 s pass. "move" is the local position to reach,
    // not an offset: halfway from (1, 2, 0) to (3, 2, 0) is (2, 2, 0), where an offset would give
    // (2.5, 3, 0). The turn is likewise at 20 of its 40 degrees.
    EXPECT_TRUE(Near(mover->localPosition(), {2, 2, 0}, kEps));
    EXPECT_NEAR(mover->localEulerAngles().z, 20, 0.05f);
    // Another 24 ticks add 6 s, so 8 s have passed: one 4 s pass out and one back.
    for (int i = 0; i < 24; ++i) engine.Tick(0.25);
    EXPECT_TRUE(Near(mover->localPosition(), {1, 2, 0}, kEps)) << "ping-pong comes back";
    auto* setting = root->GetComponent<ShootingTargetSetting>();
    // The setting must pick the target that moves, although the still one comes first in the list.
    EXPECT_EQ(setting->moveTran(), mover);

    GameObject* copy = Instantiate(catalog.Find("Gallery")->prefab);
    ASSERT_NE(copy, root);
    EXPECT_NE(Children(copy)[0], targets[0]) << "each copy builds its own targets";

    const Arrangement* rain = catalog.Find("Rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->templateNames, (std::vector<std::string>{"RingTarget_Small", "Bottle_Clear"}));
    auto* rainSetting = Instantiate(rain->prefab)->GetComponent<ShootingTargetSetting>();
    EXPECT_EQ(rainSetting->type, Kind::SpawnTarget);
    ASSERT_EQ(rainSetting->spawnTarget.size(), 2u);
    EXPECT_EQ(rainSetting->spawnTarget[1].name, "Bottle_Clear");
    EXPECT_FLOAT_EQ(rainSetting->moveTime, 9);
    EXPECT_FALSE(rainSetting->isrepeatspan);
    // Drizzle names neither option, so the 18 and the true below can come only from defaults.
    auto* drizzle = Instantiate(catalog.Find("Drizzle")->prefab)->GetComponent<ShootingTargetSetting>();
    EXPECT_FLOAT_EQ(drizzle->moveTime, 18) << "the designer's default fall";
    EXPECT_TRUE(drizzle->isrepeatspan);

    EXPECT_FALSE(catalog.Find("Gallery")->bottlesOnly);
    EXPECT_FALSE(rain->bottlesOnly) << "a spawning arrangement is no battle arrangement";
}

TEST(ArrangementCatalog, BrokenDocumentsAreRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* name;
        std::function<void(Json&)> breakIt;
        // The full path of the offending value. It is matched up to the colon after it, so an
        // error on "motion" does not pass for one on "motion.seconds".
        const char* field;
        // A fragment found anywhere in the message, which leaves the wording around it free to
        // change.
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"unknown template", [](Json& d) { d["arrangements"][0]["targets"][0]["template"] = "Bottle_Purple"; },
         "arrangements[0].targets[0].template", "no target template"},
        {"duplicate bottle names",
         [](Json& d) {
             // Replaces the whole ring target with a second bottle. The outer braces become a JSON
             // object because each element is a pair starting with a string, while {1, 1, 0}
             // becomes an array.
             d["arrangements"][0]["targets"][1] = {
                 {"template", "Bottle_Brown"}, {"name", "Bottle_01"}, {"position", {1, 1, 0}}};
         },
         "arrangements[0].targets[1].name", "already used"},
        {"duplicate arrangement names", [](Json& d) { d["arrangements"][1]["name"] = "Row"; }, "arrangements[1].name",
         "already called"},
        {"empty spawn list", [](Json& d) { d["arrangements"][1]["spawn"]["templates"] = Json::array(); },
         "arrangements[1].spawn.templates", "at least one"},
        {"unknown spawn template", [](Json& d) { d["arrangements"][1]["spawn"]["templates"][0] = "Crate"; },
         "arrangements[1].spawn.templates[0]", "no target template"},
        {"zero moveTime", [](Json& d) { d["arrangements"][1]["spawn"]["moveTime"] = 0; },
         "arrangements[1].spawn.moveTime", "above 0"},
        {"negative moveTime", [](Json& d) { d["arrangements"][1]["spawn"]["moveTime"] = -4.5; },
         "arrangements[1].spawn.moveTime", "above 0"},
        {"unknown kind", [](Json& d) { d["arrangements"][0]["kind"] = "moving"; }, "arrangements[0].kind",
         "\"standard\" or \"spawn\""},
        {"no targets", [](Json& d) { d["arrangements"][0]["targets"] = Json::array(); }, "arrangements[0].targets",
         "at least one target"},
        {"spawn list on a standard arrangement",
         [](Json& d) { d["arrangements"][0]["spawn"] = d["arrangements"][1]["spawn"]; }, "arrangements[0].spawn",
         "only a \"spawn\""},
        {"a motion that goes nowhere", [](Json& d) { d["arrangements"][0]["targets"][1]["motion"].erase("move"); },
         "arrangements[0].targets[1].motion", "\"move\" or a \"turn\""},
        {"a motion of no time", [](Json& d) { d["arrangements"][0]["targets"][1]["motion"]["seconds"] = 0; },
         "arrangements[0].targets[1].motion.seconds", "above 0"},
        {"a ring target tagged as a bottle", [](Json& d) { d["arrangements"][0]["targets"][1]["tag"] = "bottle"; },
         "arrangements[0].targets[1].tag", "only a bottle"},
        {"a bottle tagged as something else", [](Json& d) { d["arrangements"][0]["targets"][0]["tag"] = "prop"; },
         "arrangements[0].targets[0].tag", "must keep"},
        {"a flat scale",
         [](Json& d) {
             // One zero axis is enough to be refused, though the other two are valid.
             d["arrangements"][0]["targets"][0]["scale"] = {1, 0, 1};
         },
         "arrangements[0].targets[0].scale", "above 0"},
        {"a position of two numbers",
         [](Json& d) {
             d["arrangements"][0]["targets"][0]["position"] = {1, 2};
         },
         "arrangements[0].targets[0].position", "three numbers"},
        {"an object without a name", [](Json& d) { d["arrangements"][0]["targets"][0].erase("name"); },
         "arrangements[0].targets[0].name", "missing"},
        {"an unknown version", [](Json& d) { d["version"] = 2; }, "version", "from 1 to 1"},
    };

    test::MirroredTemplateSet templates;
    {
        ArrangementCatalog sane;
        // Without this check, a fault in the base document could be mistaken for the one a case
        // puts in.
        const auto error = sane.Parse(BaseDocument().dump(), "arrangements.json", templates.lookup());
        ASSERT_FALSE(error) << "the base document itself must load: " << *error;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that exactly one fault is present and the order of the
        // cases does not matter.
        Json document = BaseDocument();
        c.breakIt(document);
        ArrangementCatalog catalog;
        const auto error = catalog.Parse(document.dump(), "arrangements.json", templates.lookup());
        // A fatal failure leaves the whole test, so the cases after it do not run.
        ASSERT_TRUE(error);
        // rfind with position 0 matches only at the start, making this a prefix test. For the
        // version case the message must begin with "arrangements.json: version: ".
        EXPECT_EQ(error->rfind(std::string("arrangements.json: ") + c.field + ": ", 0), 0u) << *error;
        EXPECT_NE(error->find(c.problem), std::string::npos) << *error;
    }
}

TEST(ArrangementCatalog, UnreadableFilesAreValuesAndKeepWhatWasLoaded) {
    test::MirroredTemplateSet templates;
    ArrangementCatalog catalog;
    // Fills the catalogue with Row and Rain first; the failing loads below all run on this same
    // object.
    ASSERT_FALSE(catalog.Parse(BaseDocument().dump(), "arrangements.json", templates.lookup()));

    struct Case {
        const char* name;
        std::function<std::optional<std::string>()> load;
        const char* problem;
    };
    // The lambdas hold catalog and templates by reference and run only in the loop below. The last
    // one passes a valid document with a null lookup, which must come back as an unknown template
    // rather than crash.
    const std::vector<Case> cases = {
        {"not JSON", [&] { return catalog.Parse("{\"version\": 1,", "arrangements.json", templates.lookup()); },
         "arrangements.json: is not valid JSON"},
        {"missing file",
         [&] {
             return catalog.Load(std::filesystem::path("no-such-folder") / "arrangements.json", templates.lookup());
         },
         "arrangements.json: cannot be read"},
        {"no lookup at all", [&] { return catalog.Parse(BaseDocument().dump(), "arrangements.json", nullptr); },
         "no target template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = c.load();
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(c.problem), std::string::npos) << *error;
        EXPECT_NE(catalog.Find("Row"), nullptr) << "a failed load leaves the last good one";
        // Two is the base document's count, so a catalogue that was emptied or left half filled by
        // the failed load is caught here.
        EXPECT_EQ(catalog.arrangements().size(), 2u);
    }
}
