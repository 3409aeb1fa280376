/*
 * Judges shots and early endings of a battle without changing any state: the caller passes in the
 * level, the broken flags and the scores, and stores the outcome itself. A shot record becomes
 * bottle indices, a departure becomes a verdict with the bonus already added.
 */
#include "realtime/Battle.h"

#include <algorithm>

namespace vantor::realtime {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::vector<int>> ParseShotRecord(std::string_view entry, const common::OnlineLevel& level,
                                                const std::vector<bool>& broken) {
    entry = Trim(entry);
    std::vector<int> hits;
    if (entry == "-1") return hits;
    if (entry.empty()) return std::nullopt;
    while (true) {
        std::size_t cut = entry.find(';');
        std::string_view name = entry.substr(0, cut);
        int index = level.BottleIndex(name);
        // One bad name rejects the whole record, so the caller never applies half a shot. The
        // negative test must come first, because the index is then cast and used on broken.
        if (index < 0 || broken[static_cast<std::size_t>(index)] ||
            std::find(hits.begin(), hits.end(), index) != hits.end())
            return std::nullopt;
        hits.push_back(index);
        if (cut == std::string_view::npos) break;
        entry.remove_prefix(cut + 1);
    }
    return hits;
}

Verdict CutShort(int odd, int even, const std::map<int, int>& scores, int leaver, bool quit, int shots) {
    auto score = [&scores](int actor) {
        auto it = scores.find(actor);
        return it == scores.end() ? 0 : it->second;
    };
    Verdict verdict;
    verdict.reason = quit ? Verdict::Reason::Quit : Verdict::Reason::Lost;
    verdict.shots = shots;
    verdict.scores[odd] = score(odd);
    verdict.scores[even] = score(even);
    int stayer = leaver == odd ? even : odd;
    if (quit) {
        verdict.winner = stayer;
    } else if (shots >= 5 && score(odd) != score(even)) {
        // Five shots in with 15 to 10, the seat on 15 wins whoever left, and ends on 20; with
        // fewer shots or equal scores it is a draw.
        verdict.winner = score(odd) > score(even) ? odd : even;
    }
    if (verdict.winner != 0) {
        verdict.scores[verdict.winner] += kCutShortBonus;
    } else {
        verdict.scores[odd] += kCutShortBonus;
        verdict.scores[even] += kCutShortBonus;
    }
    return verdict;
}

}  // namespace vantor::realtime
