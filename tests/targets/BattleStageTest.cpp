// The battle ladder: which stage a win count reaches, and the designers' stages.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "targets/BattleStageManager.h"
#include "targets/StageCatalog.h"

namespace vantor {
namespace {

// One tier per list, each entry a stage's star count; stageIDs number the stages in order.
std::vector<BattleStage> Ladder(std::initializer_list<std::vector<int>> tiers) {
    // Arguments are evaluated before the new stage is added, so tier.stageCount() is still the
    // stage's own index within its tier, while stageID runs on across tiers. Ladder({{3, 3}, {5}})
    // therefore gives stageIDs 0, 1, 2 with indices 0, 1 and 0.
    std::vector<BattleStage> out;
    int stageID = 0;
    for (const auto& counts : tiers) {
        BattleStage tier;
        for (int stars : counts) tier.m_stages.emplace_back(stageID++, tier.stageCount(), stars, "UI/Stage/stage_01");
        out.push_back(std::move(tier));
    }
    return out;
}

TEST(BattleStageManager, AWinCountFindsItsStageAndTheWinsAlreadyMadeInsideIt) {
    struct Case {
        const char* ladder;
        std::vector<BattleStage> tiers;
        int winCount;
        int stageID;  // -1: no stage
        int startCount;
    };
    // A named empty list spells out the type of a tier without stages, which bare nested braces
    // would leave open to another reading.
    const std::vector<int> none;
    // With [3,3][5], stage 0 takes wins 0 to 2, stage 1 takes 3 to 5 and stage 2 starts at 6. So 4
    // wins are stage 1 with 4 - 3 = 1 already made. The last stage also keeps counts past its own
    // stars: 20 wins give 20 - 6 = 14.
    const Case cases[] = {
        {"[3,3][5]", Ladder({{3, 3}, {5}}), 0, 0, 0},
        {"[3,3][5]", Ladder({{3, 3}, {5}}), 2, 0, 2},
        {"[3,3][5]", Ladder({{3, 3}, {5}}), 3, 1, 0},
        {"[3,3][5]", Ladder({{3, 3}, {5}}), 4, 1, 1},
        {"[3,3][5]", Ladder({{3, 3}, {5}}), 6, 2, 0},
        {"[3,3][5]", Ladder({{3, 3}, {5}}), 10, 2, 4},
        {"[3,3][5]", Ladder({{3, 3}, {5}}), 20, 2, 14},
        // An open-ended last stage takes every count from the sum of the earlier ones on.
        {"[3][0]", Ladder({{3}, {0}}), 2, 0, 2},
        {"[3][0]", Ladder({{3}, {0}}), 3, 1, 0},
        {"[3][0]", Ladder({{3}, {0}}), 1000, 1, 997},
        // A middle stage of no stars is passed over: 3 wins are already stage 2.
        {"[3,0,2]", Ladder({{3, 0, 2}}), 3, 2, 0},
        {"[3,0,2]", Ladder({{3, 0, 2}}), 4, 2, 1},
        // Empty tiers are skipped, but an empty last tier leaves counts beyond the ladder without a stage.
        {"[][2][]", Ladder({none, {2}, none}), 1, 0, 1},
        {"[][2][]", Ladder({none, {2}, none}), 2, -1, -7},
        {"no tiers", {}, 0, -1, -7},
        {"[][]", Ladder({none, none}), 0, -1, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ladder) + " wins " + std::to_string(c.winCount));
        // No row with a stage expects -7, so finding it afterwards shows that GetStage left the
        // caller's value untouched when it had no stage to return.
        int startCount = -7;
        const BattleStage::Stage* stage = BattleStageManager::GetStage(c.tiers, c.winCount, startCount);
        if (c.stageID < 0) {
            EXPECT_EQ(stage, nullptr);
        } else {
            // A fatal check, because the next line dereferences the pointer.
            ASSERT_NE(stage, nullptr);
            EXPECT_EQ(stage->stageID(), c.stageID);
        }
        EXPECT_EQ(startCount, c.startCount);
    }
}

// Zero-star stages sit at the end of one tier and at the start of the next. Wins 0 and 1 belong to
// stage 0, 2 to 4 to the stage of three stars, and everything from 5 on to the last stage, so the
// loop runs well past the ladder's sum of 9.
TEST(BattleStageManager, AMiddleStageOfNoStarsIsNeverReturned) {
    const std::vector<BattleStage> tiers = Ladder({{2, 0}, {0, 3}, {4}});
    for (int wins = 0; wins < 40; ++wins) {
        int start = 0;
        const BattleStage::Stage* stage = BattleStageManager::GetStage(tiers, wins, start);
        ASSERT_NE(stage, nullptr) << wins;
        EXPECT_NE(stage->starCount(), 0) << wins;
        EXPECT_GE(start, 0) << wins;
    }
}

// The argument is an index within the tier, checked just past both ends of a list of two.
TEST(BattleStage, GetStageReachesOnlyItsOwnStages) {
    const std::vector<BattleStage> tiers = Ladder({{3, 4}});
    const BattleStage& tier = tiers[0];
    EXPECT_EQ(tier.stageCount(), 2);
    ASSERT_NE(tier.GetStage(1), nullptr);
    EXPECT_EQ(tier.GetStage(1)->starCount(), 4);
    EXPECT_EQ(tier.GetStage(2), nullptr);
    EXPECT_EQ(tier.GetStage(-1), nullptr);
}

TEST(StageCatalog, TheShippedLadderLoadsWithEveryPictureAndAnOpenEndedTop) {
    StageCatalog catalog;
    // Load returns an empty result on success and otherwise the error text, so it is only
    // dereferenced for the message of a failed check.
    const auto error = catalog.Load(std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data" / "stages.json");
    ASSERT_FALSE(error) << *error;
    ASSERT_FALSE(catalog.tiers().empty());
    Engine engine;
    // The loader must be registered before the loop below asks for sprites, since the icon names
    // are resolved through it.
    engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
    for (const BattleStage& tier : catalog.tiers()) {
        EXPECT_FALSE(tier.m_name.ToString().empty());
        for (const BattleStage::Stage& stage : tier.m_stages)
            EXPECT_TRUE(engine.resources().Load<Sprite>(stage.iconName())) << stage.iconName();
    }
    int start = 0;
    // The count has to reach at least the sum of all the finite stages, or a stage below the
    // open-ended top would answer.
    const BattleStage::Stage* top = BattleStageManager::GetStage(catalog.tiers(), 100000, start);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->starCount(), 0) << "the top stage takes every win beyond the ladder";
}

TEST(StageCatalog, ADamagedLadderIsRefusedByFileAndField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The expected text is the start of the message: file, then the path to the field, with
    // zero-based indices. A misspelt field is reported under the name found, so "stars" is named
    // rather than the absent starCount. Text that breaks off has no field to name and is matched
    // by the file alone.
    const Case cases[] = {
        {R"({"version": 1, "tiers": []})", "stages.json: tiers: "},
        {R"({"version": 2, "tiers": []})", "stages.json: version: "},
        {R"({"version": 1, "tiers": [{"name": "A", "stages": []}]})", "stages.json: tiers[0].stages: "},
        {R"({"version": 1, "tiers": [{"name": "", "stages": [{"stageID": 0, "id": 0, "starCount": 0, "icon": "x"}]}]})",
         "stages.json: tiers[0].name: "},
        // A stage of no stars before the last could never be reached.
        {R"({"version": 1, "tiers": [{"name": "A", "stages": [{"stageID": 0, "id": 0, "starCount": 0, "icon": "x"},
             {"stageID": 1, "id": 1, "starCount": 2, "icon": "x"}]}]})",
         "stages.json: tiers[0].stages[0].starCount: "},
        {R"({"version": 1, "tiers": [{"name": "A", "stages": [{"stageID": 0, "id": 0, "starCount": -1, "icon": "x"}]}]})",
         "stages.json: tiers[0].stages[0].starCount: "},
        // A copied stage keeps the stageID of its original.
        {R"({"version": 1, "tiers": [{"name": "A", "stages": [{"stageID": 0, "id": 0, "starCount": 2, "icon": "x"}]},
             {"name": "B", "stages": [{"stageID": 0, "id": 0, "starCount": 2, "icon": "x"}]}]})",
         "stages.json: tiers[1].stages[0].stageID: "},
        {R"({"version": 1, "tiers": [{"name": "A", "stages": [{"stageID": 0, "id": 1, "starCount": 2, "icon": "x"}]}]})",
         "stages.json: tiers[0].stages[0].id: "},
        {R"({"version": 1, "tiers": [{"name": "A", "stages": [{"stageID": 0, "id": 0, "starCount": 2}]}]})",
         "stages.json: tiers[0].stages[0].icon: "},
        {R"({"version": 1, "tiers": [{"name": "A", "stages": [{"stageID": 0, "id": 0, "stars": 2, "icon": "x"}]}]})",
         "stages.json: tiers[0].stages[0].stars: "},
        {R"({"version": 1,)", "stages.json: "},
    };
    for (const Case& c : cases) {
        // Each text gets its own catalog, so nothing parsed for one row can affect the next.
        StageCatalog catalog;
        const auto error = catalog.Parse(c.text, "stages.json");
        ASSERT_TRUE(error) << c.text;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test; the wording after the field path is free to change.
        EXPECT_EQ(error->rfind(c.expected, 0), 0u) << *error;
    }
}

}  // namespace
}  // namespace vantor
