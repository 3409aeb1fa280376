/*
 * Tests the range descriptions in ranges.json and the worlds built from them. The shipped file
 * must load with a filled style for three scenes, and a copy with one damaged field must be
 * refused with a message that starts at that field's path. Each style is then built in an engine
 * of its own, and a few colours and values are collected to show that no two scenes look alike.
 * The damage cases edit the shipped file by index, so reordering its ranges, layers or props
 * changes what they hit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "content/RangeCatalog.h"
#include "content/RangeDressing.h"
#include "platform/core/Core.h"
#include "platform/core/RenderSettings.h"
#include "platform/core/Renderers.h"

using namespace vantor;
using Json = nlohmann::json;

namespace {

const std::filesystem::path kShipped = std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data" / "ranges.json";

// Reads the file afresh on each call, so a caller may damage its copy freely. If the file can't be
// opened, the parse throws and the test fails there.
Json Shipped() { return Json::parse(std::ifstream(kShipped)); }

}  // namespace

TEST(RangeCatalog, TheShippedRangesLoadOnePerChapterScene) {
    RangeCatalog catalog;
    // A result that tests false means success; otherwise it holds the message, which is read only
    // when the assertion fails.
    const auto error = catalog.Load(kShipped);
    ASSERT_FALSE(error) << *error;
    for (const char* scene : {"Scene01", "Scene02", "Scene03"}) {
        const RangeStyle* style = catalog.Find(scene);
        ASSERT_NE(style, nullptr) << scene;
        EXPECT_FALSE(style->layers.empty()) << scene;
        EXPECT_FALSE(style->props.empty()) << scene;
    }
    // An unknown scene gives null rather than some default style, so callers have to check.
    EXPECT_EQ(catalog.Find("Scene99"), nullptr);
}

TEST(RangeCatalog, ABrokenDocumentIsRefusedByField) {
    struct Case {
        const char* what;
        // Edits the document in place. On a mutable document an index past the end grows the array
        // with nulls instead of failing, so a wrong index here damages something else without a
        // word.
        std::function<void(Json&)> damage;
        const char* expected;  // the start of the message
    };
    // The indexes in the edit and in the expected path must agree. Some edits are wrong only
    // beside the rest of the file: a fog end of 10 depends on the shipped start, and the repeated
    // "Scene01" is reported at the later entry, ranges[1].
    const Case cases[] = {
        {"a layer of no known kind", [](Json& d) { d["ranges"][0]["layers"][0]["kind"] = "volcano"; },
         "ranges.json: ranges[0].layers[0].kind: "},
        {"a layer among the targets", [](Json& d) { d["ranges"][1]["layers"][2]["distance"] = 30; },
         "ranges.json: ranges[1].layers[2].distance: "},
        {"a prop on the lane", [](Json& d) { d["ranges"][2]["props"][0]["at"] = {0.5, 0, 10}; },
         "ranges.json: ranges[2].props[0].at: "},
        {"fog that ends before it starts", [](Json& d) { d["ranges"][0]["fog"]["end"] = 10; },
         "ranges.json: ranges[0].fog.end: "},
        {"a sun from below", [](Json& d) { d["ranges"][0]["sun"]["travel"] = {0.5, 0.4, 0.5}; },
         "ranges.json: ranges[0].sun.travel: "},
        {"a sky colour that is not one", [](Json& d) { d["ranges"][1]["sky"]["top"] = "blue"; },
         "ranges.json: ranges[1].sky.top: "},
        {"a scene dressed twice", [](Json& d) { d["ranges"][1]["scene"] = "Scene01"; }, "ranges.json: ranges[1].scene: "},
        {"a misspelt field", [](Json& d) { d["ranges"][0]["falling"]["colour"] = "#ffffff"; },
         "ranges.json: ranges[0].falling.colour: "},
        {"falling of no known kind", [](Json& d) { d["ranges"][2]["falling"]["kind"] = "hail"; },
         "ranges.json: ranges[2].falling.kind: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps one case's damage out of the next.
        Json document = Shipped();
        c.damage(document);
        RangeCatalog catalog;
        // The document goes back to text so that it passes through the parser as a file would. The
        // name given here is the one the messages begin with.
        const auto error = catalog.Parse(document.dump(), "ranges.json");
        ASSERT_TRUE(error);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" check. The wording after the field's path is free to change.
        EXPECT_EQ(error->rfind(c.expected, 0), 0u) << *error;
    }
}

TEST(RangeDressing, EachChapterSceneBuildsARangeOfItsOwn) {
    RangeCatalog catalog;
    ASSERT_FALSE(catalog.Load(kShipped));
    // Each scene adds one entry to a set, and a repeated entry is dropped: three scenes with two
    // equal skies would leave a size of 2.
    std::set<std::string> skies, falling, backdrops;
    for (const char* scene : {"Scene01", "Scene02", "Scene03"}) {
        SCOPED_TRACE(scene);
        const RangeStyle* style = catalog.Find(scene);
        ASSERT_NE(style, nullptr);
        // Made and destroyed inside the loop, so nothing found by name below can be left over from
        // the scene before.
        Engine engine;
        range::BuildRange(*style);
        const auto* settings = engine.world().FindObjectOfType<RenderSettings>();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->skyTopColor, style->skyTop);
        // The key takes only the red of the top colour and the green of the bottom one. Skies that
        // differ in other channels alone would count as the same.
        skies.insert(std::to_string(settings->skyTopColor.r) + "," + std::to_string(settings->skyBottomColor.g));
        GameObject* effect = GameObject::Find("FallingLeaves");
        ASSERT_NE(effect, nullptr) << "the match looks for what falls by this name";
        const auto* ps = effect->GetComponent<ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        falling.insert(std::to_string(ps->startColor.b) + "," + std::to_string(ps->gravity.x));
        // Every distant layer is built, with a mesh that rises above the ground.
        std::string names;
        for (auto* filter : engine.world().FindObjectsOfType<MeshFilter>()) {
            const std::string name = filter->gameObject()->name();
            if (name != "DistantLayer" && name != "TreeLine" && name != "FarFence") continue;
            // Starts below any real vertex, so a mesh without vertices fails the height check.
            // Heights are in the mesh's own coordinates; the object's position is not added.
            float top = -1e9f;
            for (const Vector3& v : filter->mesh()->vertices) top = std::max(top, v.y);
            EXPECT_GT(top, 0.5f) << name;
            EXPECT_TRUE(filter->mesh()->IsValid()) << name;
            names += name + " ";
        }
        // Without this, a scene with none of the three named layers would pass, as the checks in
        // the loop would not run.
        EXPECT_FALSE(names.empty());
        for (const char* prop : {"Pennant", "Crates"}) EXPECT_NE(GameObject::Find(prop), nullptr) << prop;
        backdrops.insert(names);
    }
    EXPECT_EQ(skies.size(), 3u) << "two chapters share a sky";
    EXPECT_EQ(falling.size(), 3u) << "two chapters share what falls";
}
