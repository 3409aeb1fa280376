// The bot's pairing and counting of its clients' seat lines into the one summary line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bot/MatchTally.h"

namespace vantor::bot {
namespace {

// Builds one seat line in the shape a client reports. The account is "A" whichever client sends
// it, so the cases tell two seats apart by Input::client and pair them by room alone.
std::string Seat(const std::string& room, int mine, int theirs, const std::string& winner, bool bot = false) {
    nlohmann::ordered_json line;
    line["room"] = room;
    line["account"] = "A";
    line["botFallback"] = bot;
    line["myScore"] = mine;
    line["opponentScore"] = theirs;
    line["winner"] = winner;
    // A bot seat carries a JSON null here, which is what a default-constructed ordered_json holds.
    // Both arms are spelled as ordered_json because the conditional needs one common type.
    line["opponentAccount"] = bot ? nlohmann::ordered_json() : nlohmann::ordered_json("B");
    return line.dump();
}

// One event of a run; its place in the vector is the order in which the tally hears of it.
struct Input {
    int client;
    std::string line;  // empty: the client died
};

struct Case {
    const char* name;
    std::vector<Input> inputs;
    Summary expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would dump the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MatchTallyCases : public ::testing::TestWithParam<Case> {};

// Each case feeds a fresh tally. Three r1 seats from clients 0, 1 and 2, for example, give one
// online battle from the first two and one error for the third, which has no partner left.
TEST_P(MatchTallyCases, CountsEachMatchOnce) {
    MatchTally tally;
    for (const Input& in : GetParam().inputs) {
        if (in.line.empty())
            tally.ClientDied(in.client, "signal 11");
        else
            tally.Line(in.client, in.line);
    }
    // The streamed message is evaluated only on failure and calls Finish a second time, so Finish
    // has to give the same summary when repeated.
    EXPECT_EQ(tally.Finish(), GetParam().expected) << tally.Finish().Json();
}

// Summary fields: battles, online, botFallbacks, draws, disagreements, errors.
const Case kCases[] = {
    {"TwoSeatsOfOneRoomAreOneOnlineMatch",
     {{0, Seat("r1", 30, 20, "me")}, {1, Seat("r1", 20, 30, "opponent")}},
     {1, 1, 0, 0, 0, 0}},
    {"SeatsOfDifferentRoomsPairByRoomNotByOrder",
     {{0, Seat("r1", 5, 0, "me")}, {2, Seat("r2", 10, 10, "draw")}, {3, Seat("r2", 10, 10, "draw")},
      {1, Seat("r1", 0, 5, "opponent")}},
     {2, 2, 0, 1, 0, 0}},
    {"ABotFallbackSeatIsAMatchOfItsOwn",
     {{0, Seat("", 15, 10, "me", true)}, {1, Seat("", 10, 10, "draw", true)}},
     {2, 0, 2, 1, 0, 0}},
    {"ScoresThatAreNotMirrorImagesDisagree",
     {{0, Seat("r1", 30, 20, "me")}, {1, Seat("r1", 25, 30, "opponent")}},
     {1, 1, 0, 0, 1, 0}},
    {"TheOpponentsScoreDifferingDisagrees",
     {{0, Seat("r1", 30, 20, "me")}, {1, Seat("r1", 20, 35, "opponent")}},
     {1, 1, 0, 0, 1, 0}},
    {"BothClaimingTheWinDisagree",
     {{0, Seat("r1", 10, 10, "me")}, {1, Seat("r1", 10, 10, "me")}},
     {1, 1, 0, 0, 1, 0}},
    {"ADrawAgainstAWinDisagrees",
     {{0, Seat("r1", 10, 10, "draw")}, {1, Seat("r1", 10, 10, "opponent")}},
     {1, 1, 0, 0, 1, 0}},
    {"AnOnlineSeatLeftUnpairedIsAnError",
     {{0, Seat("r1", 30, 20, "me")}, {1, Seat("r1", 20, 30, "opponent")}, {0, Seat("r2", 5, 5, "draw")}},
     {1, 1, 0, 0, 0, 1}},
    {"ARoomSeenThreeTimesLeavesOneUnpaired",
     {{0, Seat("r1", 1, 0, "me")}, {1, Seat("r1", 0, 1, "opponent")}, {2, Seat("r1", 1, 0, "me")}},
     {1, 1, 0, 0, 0, 1}},
    {"OneClientReportingARoomTwiceIsAnErrorNotAMatch",
     {{0, Seat("r1", 1, 0, "me")}, {0, Seat("r1", 1, 0, "me")}},
     {0, 0, 0, 0, 0, 1}},
    {"ErrorLinesAndDeadClientsAreErrors",
     {{0, R"({"error":"no battle began within the search limit","account":"A"})"}, {1, ""},
      {2, Seat("", 3, 4, "opponent", true)}},
     {1, 0, 1, 0, 0, 2}},
    {"LinesThatAreNotSeatsAreErrors",
     {{0, "not json"}, {0, "[1,2]"}, {0, R"({"room":"r1","botFallback":false})"},
      {0, Seat("r1", 1, 0, "nobody")}, {1, Seat("", 1, 0, "me")}},
     {0, 0, 0, 0, 0, 5}},
};

// The generator puts the case name into the test name in place of an index. GoogleTest accepts
// only letters, digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Lines, MatchTallyCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The six counts all differ, so two fields swapped in the output would show. Comparing parsed
// objects leaves key order and spacing out of the check.
TEST(MatchTally, TheSummaryLineCarriesEveryCountByName) {
    const Summary s{7, 4, 3, 2, 1, 5};
    const nlohmann::json line = nlohmann::json::parse(s.Json());
    EXPECT_EQ(line, nlohmann::json::parse(
                        R"({"battles":7,"online":4,"botFallbacks":3,"draws":2,"disagreements":1,"errors":5})"));
}

}  // namespace
}  // namespace vantor::bot
