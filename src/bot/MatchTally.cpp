/*
 * Turns the clients' printed lines into match counts and a list of faults. Line parses one report:
 * a battle against the computer is counted at once, while an online seat waits in waiting_ under
 * its room name until the second seat arrives and Pair compares the two. Fault raises the error
 * count and records the text together. Finish adds the seats still waiting, so it belongs after
 * the last line has been fed in.
 */
#include "bot/MatchTally.h"

#include <nlohmann/json.hpp>

namespace vantor::bot {

namespace {

std::string Mirror(const std::string& winner) {
    if (winner == "me") return "opponent";
    if (winner == "opponent") return "me";
    return winner;
}

bool KnownWinner(const std::string& winner) { return winner == "me" || winner == "opponent" || winner == "draw"; }

}  // namespace

std::string Summary::Json() const {
    // The ordered type prints the keys in the order they are set here; the plain json type would
    // sort them.
    nlohmann::ordered_json line;
    line["battles"] = battles;
    line["online"] = online;
    line["botFallbacks"] = botFallbacks;
    line["draws"] = draws;
    line["disagreements"] = disagreements;
    line["errors"] = errors;
    return line.dump();
}

void MatchTally::Fault(std::string text) {
    ++summary_.errors;
    faults_.push_back(std::move(text));
}

void MatchTally::Error(std::string_view why) { Fault(std::string(why)); }

void MatchTally::ClientDied(int client, std::string_view why) {
    Fault("client " + std::to_string(client) + " died: " + std::string(why));
}

void MatchTally::Line(int client, std::string_view text) {
    const std::string who = "client " + std::to_string(client);
    // With exceptions turned off, text that does not parse gives a discarded value, which fails
    // the is_object test below.
    const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
    if (!line.is_object()) {
        Fault(who + " printed a line that is not a JSON object: " + std::string(text));
        return;
    }
    if (line.contains("error")) {
        Fault(who + " reported: " + line.value("error", std::string("?")));
        return;
    }
    Seat seat;
    seat.client = client;
    try {
        // A missing key throws from at() and ends in the catch below as a fault; an account that
        // is present but not a string, such as null, is accepted as empty.
        seat.account = line.at("account").is_string() ? line.at("account").get<std::string>() : "";
        seat.myScore = line.at("myScore").get<int>();
        seat.opponentScore = line.at("opponentScore").get<int>();
        seat.winner = line.at("winner").get<std::string>();
        const bool botFallback = line.at("botFallback").get<bool>();
        if (!KnownWinner(seat.winner)) throw std::invalid_argument("winner");
        if (botFallback) {
            ++summary_.battles;
            ++summary_.botFallbacks;
            if (seat.winner == "draw") ++summary_.draws;
            return;
        }
        const std::string room = line.at("room").is_string() ? line.at("room").get<std::string>() : "";
        if (room.empty()) {
            Fault(who + " played an online battle without a room name");
            return;
        }
        auto other = waiting_.find(room);
        if (other == waiting_.end()) {
            waiting_.emplace(room, std::move(seat));
            return;
        }
        // Copied out, because the erase below destroys the stored seat.
        const Seat first = other->second;
        waiting_.erase(other);
        // The room has already left waiting_, so a double report drops both lines, and a later
        // line for that room waits as a first seat.
        if (first.client == client) {
            Fault(who + " reported room " + room + " twice");
            return;
        }
        Pair(first, seat, room);
    } catch (const std::exception&) {
        Fault(who + " printed a seat line with missing or mistyped fields: " + std::string(text));
    }
}

void MatchTally::Pair(const Seat& a, const Seat& b, const std::string& room) {
    ++summary_.battles;
    ++summary_.online;
    // 3:1 won by "me" agrees with 1:3 won by "opponent"; a draw mirrors to itself.
    const bool agree = a.myScore == b.opponentScore && a.opponentScore == b.myScore && a.winner == Mirror(b.winner);
    if (!agree) {
        ++summary_.disagreements;
        // Added directly and not through Fault, which would count the match under errors as well
        // as disagreements.
        faults_.push_back("room " + room + ": client " + std::to_string(a.client) + " saw " + std::to_string(a.myScore) +
                          ":" + std::to_string(a.opponentScore) + " (" + a.winner + "), client " + std::to_string(b.client) +
                          " saw " + std::to_string(b.myScore) + ":" + std::to_string(b.opponentScore) + " (" + b.winner + ")");
        return;
    }
    if (a.winner == "draw") ++summary_.draws;
}

Summary MatchTally::Finish() const {
    // Works on a copy, so calling this twice does not add the waiting seats twice.
    Summary result = summary_;
    result.errors += static_cast<int>(waiting_.size());
    return result;
}

}  // namespace vantor::bot
