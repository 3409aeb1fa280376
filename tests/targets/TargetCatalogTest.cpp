// The designers' target data: the shipped file builds the targets it describes, and a
// broken document is refused with one message naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Collider.h"
#include "platform/core/Core.h"
#include "support/NearVector.h"
#include "support/TempDir.h"
#include "targets/MirroredTargetTemplates.h"
#include "targets/RoundTargetRenderer.h"
#include "targets/ShootingTarget.h"
#include "targets/TargetCatalog.h"

using namespace vantor;
using Json = nlohmann::json;

namespace {

const std::filesystem::path kResources = std::filesystem::path(VANTOR_RESOURCE_DIR);
// Built from kResources, so it must stay below it: constants in one source file are initialised in
// the order they are written.
const std::filesystem::path kData = kResources / "Data";

// The file is opened without a separate check. If it is missing, parsing the empty stream throws
// and the test fails there.
Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// "#rrggbb" or "#rrggbbaa", read here independently of the loader.
Color Hex(const std::string& text) {
    // Reads two hex digits at the given position, so "80" becomes 128 / 255, about 0.502.
    // Positions start at 1 to step over the '#'.
    auto channel = [&](std::size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
    // A seven-character text has no alpha digits and counts as opaque. Reading position 7 there
    // would hand stoi an empty string, which throws.
    return {channel(1), channel(3), channel(5), text.size() > 7 ? channel(7) : 1.0f};
}

// The tolerance is below one step of a channel, 1 / 255 or about 0.0039, so a value off by one
// fails while float rounding passes.
void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f);
    EXPECT_NEAR(actual.g, expected.g, 1e-3f);
    EXPECT_NEAR(actual.b, expected.b, 1e-3f);
    EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// An engine that finds the shipped art and sounds, as the game's does.
struct ShippedEngine {
    Engine engine;
    // The loader is added before anything is instantiated, because templates look up their art
    // while they build. Without it a board comes out with its numbers left off, as the last test
    // shows.
    ShippedEngine() { engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(kResources)); }
};

// Compares three sources for each target: the JSON as read here, the mirrored templates, and the
// object that is really built. A change to the shipped data therefore has to be made in the mirror
// too.
TEST(TargetCatalog, EveryShippedTemplateBuildsTheTargetItsDataDescribes) {
    // Loading and parsing need no Engine; one is created only further down, for instantiating.
    const TargetCatalogLoad load = TargetCatalog::Load(kData);
    ASSERT_TRUE(load) << load.error;
    // Refers into load, which has to outlive it. The check above comes first because a refused
    // load holds no catalog to dereference.
    const TargetCatalog& catalog = *load.catalog;
    const Json data = ReadJson(kData / TargetCatalog::kFileName);
    // Equal sizes make it valid to use one index for both the names and the JSON entries in the
    // loop.
    ASSERT_EQ(catalog.names().size(), data["targets"].size());
    // The arrangement data is written against these templates.
    ASSERT_EQ(catalog.names().size(), test::MirroredTemplates().size());

    for (std::size_t i = 0; i < data["targets"].size(); ++i) {
        const Json& entry = data["targets"][i];
        const std::string name = entry["name"];
        SCOPED_TRACE(name);
        EXPECT_EQ(catalog.names()[i], name) << "in the order of the file";
        const test::MirroredTemplate* agreed = test::FindMirrored(name);
        ASSERT_NE(agreed, nullptr);
        const Prefab* prefab = catalog.Find(name);
        ASSERT_NE(prefab, nullptr);

        // A new engine for each template, so one target's objects cannot be mistaken for
        // another's. It is destroyed at the end of the pass, and the pointers taken from it go
        // with it.
        ShippedEngine shipped;
        GameObject* root = Instantiate(*prefab);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name(), name);
        auto* target = root->GetComponent<ShootingTarget>();
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->bulletHoles) << "every target leaves a hole";
        EXPECT_TRUE(target->m_hitEffect);
        EXPECT_EQ(target->isPuncture, entry["isPuncture"].get<bool>());
        EXPECT_NE(root->GetComponent<MeshCollider>(), nullptr) << "the shooter's ray must find it";
        EXPECT_EQ(catalog.IsBottle(name), agreed->isBottle);
        // Off the origin, so the scoring checks below would notice a distance measured from the
        // world's centre.
        root->transform()->position({2, 1, 25});
        const Vector3 centre = root->transform()->position();

        // The mirror decides which set of checks applies, so a bottle wrongly described in the
        // data cannot pick the easier branch for itself.
        if (agreed->isBottle) {
            EXPECT_EQ(target->targetType, ShootingTargetType::Mesh);
            EXPECT_EQ(root->tag(), TargetCatalog::kBottleTag);
            EXPECT_EQ(target->score, entry["score"].get<int>());
            // A point 0.3 above the pivot still earns the full score, since a mesh target pays the
            // same anywhere. That score is also the best hit the mirror promises.
            EXPECT_EQ(target->GetRing(centre + Vector3{0, 0.3f, 0}), agreed->bestHit());
            EXPECT_TRUE(target->isHitDestroy) << "bottles break";
            EXPECT_NE(target->destroyAudio.audioClip, nullptr) << "the break is heard";
            // The rest reads board fields such as "rings". A bottle's entry has none, and looking
            // up an absent key in a const Json object is undefined.
            continue;
        }
        EXPECT_EQ(target->targetType, ShootingTargetType::Ring);
        EXPECT_NE(root->tag(), TargetCatalog::kBottleTag);
        EXPECT_FALSE(target->isHitDestroy);
        EXPECT_NE(target->hitAudio.audioClip, nullptr) << "the hit is heard";
        EXPECT_FLOAT_EQ(target->targetRadius, agreed->radius);
        EXPECT_FLOAT_EQ(target->targetRadius, entry["radius"].get<float>());
        EXPECT_FLOAT_EQ(target->roundValue, entry["roundValue"].get<float>());
        EXPECT_EQ(target->sampling, entry["sampling"].get<int>());
        EXPECT_FLOAT_EQ(target->fontSize, entry["fontSize"].get<float>());
        // Guards the loop: the same index is used for the built rings and for the JSON list.
        ASSERT_EQ(target->ringCount(), static_cast<int>(entry["rings"].size()));
        for (int r = 0; r < target->ringCount(); ++r) {
            SCOPED_TRACE(r);
            const Json& ring = entry["rings"][static_cast<std::size_t>(r)];
            const ShootingTarget::RingData* built = target->GetRingData(r);
            EXPECT_EQ(built->ring, agreed->rings[static_cast<std::size_t>(r)]);
            EXPECT_EQ(built->ring, ring["ring"].get<int>());
            ExpectColor(built->color, Hex(ring["color"]));
            ExpectColor(built->fontColor, Hex(ring["fontColor"]));
            EXPECT_TRUE(built->showRing) << "the shipped atlas is there, so every value is written";
        }
        // Scores as the data says, from the bull to the rim.
        const float w = target->targetRadius / static_cast<float>(target->ringCount());
        EXPECT_EQ(target->GetRing(centre), agreed->rings.front());
        // Half a ring in from the rim is the middle of the outermost ring. With radius 1 and ten
        // rings, w is 0.1 and the hit lies 0.95 out, well away from both boundaries.
        EXPECT_EQ(target->GetRing(centre + Vector3{target->targetRadius - w / 2, 0, 0}), agreed->rings.back());
        EXPECT_EQ(target->GetRing(centre + Vector3{0, target->targetRadius * 1.01f, 0}), 0);

        // The renderer is there straight after Instantiate, with no frame in between, so the
        // template's builder has to add it.
        RoundTargetRenderer* renderer = target->roundTargetRenderer();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->transform()->parent(), root->transform());
        ASSERT_NE(renderer->meshFilter, nullptr);
        EXPECT_FALSE(renderer->meshFilter->mesh()->triangles.empty());
        ASSERT_NE(target->roundMaterial, nullptr);
        EXPECT_NE(target->roundMaterial->mainTexture(), nullptr) << "drawn from the ring atlas";
        // Compares pointers: the renderer shares the target's material, so a change to the one
        // shows on the other.
        EXPECT_EQ(renderer->meshRenderer->sharedMaterial(), target->roundMaterial);
    }
}

// Follows shipped templates through a hit with no match running, checking that the data connects
// each target to the right effect and hole.
TEST(TargetCatalog, AShippedBottleBreaksIntoItsOwnEffectAndLeavesTheBoardsStanding) {
    const TargetCatalogLoad load = TargetCatalog::Load(kData);
    ASSERT_TRUE(load) << load.error;
    ShippedEngine shipped;
    // Both names must stay in the shipped data. Find answers null for an unknown name, and the
    // result is dereferenced at once.
    GameObject* bottle = Instantiate(*load.catalog->Find("Bottle_Green"));
    GameObject* board = Instantiate(*load.catalog->Find("RingTarget_Classic"));
    board->transform()->position({3, 0, 0});
    shipped.engine.Tick(1.0 / 30);

    bottle->GetComponent<ShootingTarget>()->BulletHit({0, 0.2f, 0}, true);
    board->GetComponent<ShootingTarget>()->BulletHit({3.1f, 0, 0}, true);
    EXPECT_FALSE(bottle->activeSelf());
    EXPECT_TRUE(board->activeSelf());
    // Effect objects carry the data's effect name behind "HitEffect_", which is what lets the
    // bottle's glass be told from the board's sparks.
    GameObject* glass = GameObject::Find("HitEffect_glass_green");
    ASSERT_NE(glass, nullptr) << "the bottle's effect outlives the bottle";
    EXPECT_NE(glass->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_NE(GameObject::Find("HitEffect_sparks"), nullptr);
    // Transform::Find looks below the board, so this also shows that the hole hangs on the target
    // it hit.
    EXPECT_NE(board->transform()->Find("BulletHole"), nullptr);
}

// A small valid document the broken cases are made from: one effect, a board and a bottle.
Json BaseDocument() {
    // The cases below address entries by index, so the board has to stay first and the bottle
    // second. The document is returned by value, and each case damages a copy of its own.
    return Json::parse(R"({
        "bulletHole": {"texture": "Textures/bullet_hole", "size": 0.07},
        "hitEffects": [
            {"name": "sparks", "count": 10, "color": "#FFFFFF", "speed": 2, "spread": 60, "lifetime": 0.5,
             "size": 0.05, "gravity": -5}],
        "targets": [
            {"name": "Board", "kind": "ring", "isPuncture": false, "hitEffect": "sparks",
             "radius": 1, "roundValue": 1, "sampling": 36, "fontSize": 1,
             "board": {"color": "#FFFFFF", "margin": 0.1},
             "rings": [{"ring": 10, "color": "#FF0000", "fontColor": "#000000"},
                       {"ring": 5, "color": "#00FF00", "fontColor": "#000000"}]},
            {"name": "Bottle", "kind": "mesh", "tag": "bottle", "shape": "wine", "score": 5,
             "isHitDestroy": true, "isPuncture": true, "hitEffect": "sparks", "height": 0.4, "color": "#00FF0080"}]})");
}

// Each case makes one change to a valid document, so the message can only be about that change.
// Refusals arrive as text in load.error, not as exceptions.
TEST(TargetCatalog, BrokenDocumentsAreRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        // The full path to the field, with indexes counted from 0, as it must appear right after
        // the file name.
        const char* field;
        // A fragment looked for anywhere in the message, so the wording around it may change
        // without breaking the case.
        const char* problem;
    };
    // Ring values are tried at 0 and 33, one step outside the allowed 1 to 32 on each side.
    // Unknown fields are tried at the top level, on both kinds of target and inside a ring, since
    // a misspelt name must be refused wherever it stands.
    const std::vector<Case> cases = {
        {"a board without rings", [](Json& d) { d["targets"][0]["rings"] = Json::array(); }, "targets[0].rings",
         "at least one ring"},
        {"a ring worth nothing", [](Json& d) { d["targets"][0]["rings"][1]["ring"] = 0; }, "targets[0].rings[1].ring",
         "from 1 to 32"},
        {"a ring beyond the atlas", [](Json& d) { d["targets"][0]["rings"][0]["ring"] = 33; }, "targets[0].rings[0].ring",
         "from 1 to 32"},
        {"a typo on a board", [](Json& d) { d["targets"][0]["radus"] = 1; }, "targets[0].radus", "is not a field"},
        {"a typo on a bottle", [](Json& d) { d["targets"][1]["scroe"] = 5; }, "targets[1].scroe", "is not a field"},
        {"a typo on a ring", [](Json& d) { d["targets"][0]["rings"][0]["colour"] = "#FFFFFF"; },
         "targets[0].rings[0].colour", "is not a field"},
        {"a board field on a bottle", [](Json& d) { d["targets"][1]["radius"] = 1; }, "targets[1].radius",
         "is not a field"},
        {"two targets with one name", [](Json& d) { d["targets"][1]["name"] = "Board"; }, "targets[1].name",
         "already the name of targets[0]"},
        {"two effects with one name", [](Json& d) { d["hitEffects"].push_back(d["hitEffects"][0]); }, "hitEffects[1].name",
         "already the name of hitEffects[0]"},
        {"an effect nobody defined", [](Json& d) { d["targets"][1]["hitEffect"] = "smoke"; }, "targets[1].hitEffect",
         "names no hit effect"},
        {"an unknown kind", [](Json& d) { d["targets"][0]["kind"] = "cube"; }, "targets[0].kind",
         "must be \"ring\" or \"mesh\""},
        {"an unknown bottle shape", [](Json& d) { d["targets"][1]["shape"] = "jar"; }, "targets[1].shape",
         "\"wine\", \"beer\" or \"soda\""},
        {"a radius of zero", [](Json& d) { d["targets"][0]["radius"] = 0; }, "targets[0].radius", "above 0"},
        {"a negative radius", [](Json& d) { d["targets"][0]["radius"] = -0.5; }, "targets[0].radius", "above 0"},
        {"no share of a circle", [](Json& d) { d["targets"][0]["roundValue"] = 0; }, "targets[0].roundValue",
         "above 0 and at most 1"},
        {"more than a circle", [](Json& d) { d["targets"][0]["roundValue"] = 1.5; }, "targets[0].roundValue",
         "above 0 and at most 1"},
        {"a bottle with no breakage flag", [](Json& d) { d["targets"][1].erase("isHitDestroy"); },
         "targets[1].isHitDestroy", "missing"},
        {"no targets at all", [](Json& d) { d["targets"] = Json::array(); }, "targets", "at least one target"},
        {"a target that is not an object", [](Json& d) { d["targets"][0] = "Board"; }, "targets[0]", "must be an object"},
        {"an unknown top-level field", [](Json& d) { d["target"] = Json::array(); }, "target", "is not a field"},
    };

    {
        // Checked first, because if the base were refused, the cases below could be refused for
        // that reason and not for their own. Without a second argument, messages call the document
        // targets.json.
        const TargetCatalogLoad sane = TargetCatalog::Parse(BaseDocument().dump());
        ASSERT_TRUE(sane) << "the base document itself must load: " << sane.error;
        EXPECT_EQ(sane.catalog->names(), (std::vector<std::string>{"Board", "Bottle"}));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json document = BaseDocument();
        c.breakIt(document);
        TargetCatalogLoad load;
        // Declared outside and assigned inside the macro, so the result can still be examined
        // after the check for exceptions.
        EXPECT_NO_THROW(load = TargetCatalog::Parse(document.dump()));
        EXPECT_FALSE(load.catalog.has_value()) << "nothing half-loaded";
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. The closing ": " matters: without it "targets[0]" would also accept a
        // message about "targets[0].name".
        EXPECT_EQ(load.error.rfind(std::string("targets.json: ") + c.field + ": ", 0), 0u) << load.error;
        EXPECT_NE(load.error.find(c.problem), std::string::npos) << load.error;
    }
}

// Goes through three stages in one directory: no file, a file cut short, and a well-formed file
// with a bad value. The same load variable is overwritten at each stage, so an earlier result must
// not linger.
TEST(TargetCatalog, UnreadableFilesAreRefusedWithTheFileNamed) {
    test::TempDir dir;
    TargetCatalogLoad load;
    // The directory is still empty here. Load takes the folder and adds the file name itself.
    EXPECT_NO_THROW(load = TargetCatalog::Load(dir.Path()));
    EXPECT_FALSE(load);
    EXPECT_EQ(load.error, "targets.json: cannot be read");

    {
        // The inner block closes the stream, which flushes the text to disk before Load opens the
        // file.
        std::ofstream out(dir / "targets.json");
        // Ends after a comma with the outer object still open, so the parser runs out of input
        // instead of meeting a wrong field.
        out << R"({"bulletHole": {"texture": "x", "size": 0.07},)";
    }
    EXPECT_NO_THROW(load = TargetCatalog::Load(dir.Path()));
    EXPECT_FALSE(load);
    // Only the beginning is compared, leaving the parser's own details after it free to differ.
    EXPECT_EQ(load.error.rfind("targets.json: is not valid JSON", 0), 0u) << load.error;

    // The second argument replaces the file name in the message, for text that did not come from
    // targets.json.
    EXPECT_NO_THROW(load = TargetCatalog::Parse("[1, 2", "mine.json"));
    EXPECT_FALSE(load);
    EXPECT_EQ(load.error.rfind("mine.json: is not valid JSON", 0), 0u) << load.error;

    // A file that is read but wrong names its field too, whichever way it came in.
    {
        Json document = BaseDocument();
        // Valid JSON with a ring value above 32, so this passes the parser and has to be caught by
        // the field checks. The message must be the same kind that Parse gives.
        document["targets"][0]["rings"][0]["ring"] = 40;
        std::ofstream out(dir / "targets.json");
        out << document.dump();
    }
    EXPECT_NO_THROW(load = TargetCatalog::Load(dir.Path()));
    EXPECT_FALSE(load);
    EXPECT_EQ(load.error.rfind("targets.json: targets[0].rings[0].ring: must be from 1 to 32", 0), 0u) << load.error;
}

TEST(TargetCatalog, LookupsAnswerForKnownNamesOnly) {
    const TargetCatalogLoad load = TargetCatalog::Parse(BaseDocument().dump());
    ASSERT_TRUE(load) << load.error;
    // Borrowed from load, as are the pointers that Find and Template hand out below, so load has
    // to stay alive for the whole test.
    const TargetCatalog& catalog = *load.catalog;
    EXPECT_NE(catalog.Find("Board"), nullptr);
    EXPECT_EQ(catalog.Find("board"), nullptr) << "names are exact";
    EXPECT_EQ(catalog.Template("Nowhere"), nullptr);
    EXPECT_FALSE(catalog.IsBottle("Board"));
    EXPECT_TRUE(catalog.IsBottle("Bottle"));
    // An unknown name is simply no bottle, so callers may ask without looking the name up first.
    EXPECT_FALSE(catalog.IsBottle("Nowhere"));
    ASSERT_NE(catalog.Template("Board"), nullptr);
    EXPECT_EQ(catalog.Template("Board")->tag, "Untagged") << "an untagged board is no bottle";

    // Without the ring atlas a board still builds, with its numbers left off.
    Engine bare;
    // This engine has no resource loader added, so the ring atlas cannot be found while the
    // template builds.
    GameObject* board = Instantiate(*catalog.Find("Board"));
    ASSERT_NE(board, nullptr);
    auto* target = board->GetComponent<ShootingTarget>();
    ASSERT_EQ(target->ringCount(), 2);
    // Only the written values are dropped. Both rings are still in the list, and the mesh below
    // still has triangles, so the face is drawn.
    for (const auto& ring : target->ringDatas) EXPECT_FALSE(ring.showRing);
    EXPECT_FALSE(target->roundTargetRenderer()->meshFilter->mesh()->triangles.empty());
}

}  // namespace
