#pragma once
// What vantor-bot makes of its clients' lines. Every client prints one JSON line per battle
// seat it played (or an "error" line); the two seats of an online battle carry the same
// room name and are counted as one match, a seat whose opponent was the computer is a match
// of its own. Two seats of one match disagree when their scores are not each other's mirror
// image or their winners do not match ("me" on one side is "opponent" on the other).
// Thread: whichever thread owns it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::bot {

struct Summary {
    int battles = 0;
    int online = 0;
    int botFallbacks = 0;
    int draws = 0;
    int disagreements = 0;
    int errors = 0;

    bool operator==(const Summary&) const = default;
    // The one line vantor-bot prints.
    std::string Json() const;
};

class MatchTally {
public:
    // One line of standard output from client number `client`.
    void Line(int client, std::string_view line);
    // A client ended without being asked to (crashed, or left on its own).
    void ClientDied(int client, std::string_view why);
    // Any other fault of the run (the overall time limit, say).
    void Error(std::string_view why);

    int battles() const { return summary_.battles; }
    // Online seats still waiting for the other half of their match.
    std::size_t unpaired() const { return waiting_.size(); }
    // The counts so far, with every seat still unpaired counted as an error.
    Summary Finish() const;
    // One line per fault seen, for the log.
    const std::vector<std::string>& faults() const { return faults_; }

private:
    struct Seat {
        int client = 0;
        std::string account;
        int myScore = 0;
        int opponentScore = 0;
        std::string winner;
    };
    void Fault(std::string text);
    void Pair(const Seat& a, const Seat& b, const std::string& room);

    Summary summary_;
    std::map<std::string, Seat> waiting_;  // by room name
    std::vector<std::string> faults_;
};

}  // namespace vantor::bot
