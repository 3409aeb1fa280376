// The battle rules apart from the network, and the online level data both sides read.
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/OnlineLevels.h"
#include "realtime/Battle.h"

namespace vantor::realtime {
namespace {

// Position in this list is what a hit refers to: Bottle_01 is 0 and Bottle_03 is 2.
common::OnlineLevel Level() { return {"t", "Scene01", {"Bottle_01", "Bottle_02", "Bottle_03"}}; }

TEST(ShotRecord, AcceptsOnlyStandingBottlesOfTheLevelEachOnce) {
    struct Case {
        const char* entry;
        // One flag per bottle, in the level's order.
        std::vector<bool> broken;
        // An empty list is an accepted miss, while nullopt is a refused record; comparing the
        // optionals keeps the two apart.
        std::optional<std::vector<int>> hits;
    };
    // Spaces around the entry are tolerated, and hits keep the order in which the entry names
    // them, so "Bottle_03;Bottle_01" gives 2, 0 rather than a sorted list.
    const std::vector<Case> cases = {
        {"-1", {false, false, false}, std::vector<int>{}},
        {" Bottle_02 ", {false, false, false}, std::vector<int>{1}},
        {"Bottle_03;Bottle_01", {false, false, false}, std::vector<int>{2, 0}},
        {"Bottle_01", {true, false, false}, std::nullopt},          // already broken
        {"Bottle_01;Bottle_01", {false, false, false}, std::nullopt}, // named twice
        {"Bottle_09", {false, false, false}, std::nullopt},         // not in this level
        {"Bottle_01;", {false, false, false}, std::nullopt},        // empty name
        {"", {false, false, false}, std::nullopt},
        {"0", {false, false, false}, std::nullopt},
    };
    common::OnlineLevel level = Level();
    for (const Case& c : cases) EXPECT_EQ(ParseShotRecord(c.entry, level, c.broken), c.hits) << c.entry;
}

TEST(Verdict, FollowsTheGamesRuleForACutShortBattle) {
    struct Case {
        bool quit;
        // Scores before the verdict's own award; leaver is a seat number, 1 or 2.
        int oddScore, evenScore, shots, leaver;
        // A winner of 0 means a draw. The winner's final score is 5 higher, and a draw adds 5 to
        // both: 15:10 after four shots ends 20:15, but after six it ends 20:10.
        int winner, oddFinal, evenFinal;
    };
    // Seats: 1 shoots odd turns, 2 even ones.
    const std::vector<Case> cases = {
        {true, 10, 20, 3, 2, 1, 15, 20},    // a quitter loses even when leading
        {false, 15, 10, 6, 2, 1, 20, 10},   // lost after six shots, leader takes it
        {false, 15, 10, 6, 1, 1, 20, 10},   // ... whoever lost the connection
        {false, 15, 10, 4, 2, 0, 20, 15},   // fewer than five shots: a draw
        {false, 10, 10, 8, 1, 0, 15, 15},   // level scores: a draw
    };
    for (const Case& c : cases) {
        Verdict v = CutShort(1, 2, {{1, c.oddScore}, {2, c.evenScore}}, c.leaver, c.quit, c.shots);
        EXPECT_EQ(v.winner, c.winner) << c.oddScore << ":" << c.evenScore << " shots " << c.shots;
        // Scores are looked up by seat number, not by a position counted from 0.
        EXPECT_EQ(v.scores[1], c.oddFinal);
        EXPECT_EQ(v.scores[2], c.evenFinal);
        EXPECT_EQ(v.reason, c.quit ? Verdict::Reason::Quit : Verdict::Reason::Lost);
    }
}

TEST(OnlineLevels, NameTheBottlesOfTheGamesOnlineLevels) {
    // The server's file must list exactly the bottles the game builds for each online level.
    auto loaded = common::OnlineLevels::LoadFromAssets(VANTOR_ASSETS_DIR);
    ASSERT_TRUE(loaded) << loaded.error().message;
    auto read = [](const char* name) {
        std::ifstream in(std::string(VANTOR_ASSETS_DIR) + "/data/" + name);
        return nlohmann::json::parse(in);
    };
    nlohmann::json levels = read("levels.json"), arrangements = read("arrangements.json");
    // The loop below starts from the game's levels, so only this size check would notice an extra
    // level on the server's side.
    ASSERT_EQ(loaded->levels().size(), levels["onlineBattle"].size());
    for (const auto& level : levels["onlineBattle"]) {
        const common::OnlineLevel* mine = loaded->Find(level["levelID"].get<int>());
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->key, level["key"]);
        std::vector<std::string> bottles;
        // Names are gathered in arrangement order and compared as a sequence, so a reordered file
        // fails too; hits are positions in that list.
        for (const auto& a : arrangements["arrangements"])
            if (a["name"] == level["arrangement"])
                for (const auto& t : a["targets"]) bottles.push_back(t["name"]);
        EXPECT_EQ(mine->bottles, bottles) << mine->key;
    }
    EXPECT_EQ(loaded->Find(-1), nullptr);
    EXPECT_EQ(loaded->Find(static_cast<long long>(loaded->levels().size())), nullptr);
}

TEST(OnlineLevels, RefusesDataTheServerCouldNotCheckShotsAgainst) {
    // Each entry breaks one rule, such as IDs that start at 1 or a repeated name. "A;B" is refused
    // because the semicolon separates names in a shot record, where it would read as two bottles.
    const std::vector<std::string> bad = {
        R"({"version": 2, "levels": [{"levelID": 0, "bottles": ["A"]}]})",
        R"({"version": 1, "levels": []})",
        R"({"version": 1, "levels": [{"levelID": 1, "bottles": ["A"]}]})",
        R"({"version": 1, "levels": [{"levelID": 0, "bottles": ["A", "A"]}]})",
        R"({"version": 1, "levels": [{"levelID": 0, "bottles": ["A;B"]}]})",
        R"({"version": 1, "levels": [{"levelID": 0, "bottles": []}]})",
        "not json",
    };
    for (const std::string& text : bad) EXPECT_FALSE(common::OnlineLevels::Parse(text)) << text;
    // The well-formed counterpart shows that the refusals above come from their defects, not from
    // the missing key or scene.
    EXPECT_TRUE(common::OnlineLevels::Parse(R"({"version": 1, "levels": [{"levelID": 0, "bottles": ["A", "B"]}]})"));
}

}  // namespace
}  // namespace vantor::realtime
