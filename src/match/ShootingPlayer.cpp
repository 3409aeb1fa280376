/*
 * Keeps a contestant's per-round scores and wins behind one shared index check, so an index
 * outside 0..2 reads as no round or no win and writes nothing.
 */
#include "match/ShootingPlayer.h"

#include "platform/core/Random.h"

namespace vantor {

namespace {
bool InRange(int index) { return index >= 0 && index < ShootingPlayer::kRoundCount; }
}  // namespace

ShootingPlayer::RoundData* ShootingPlayer::GetRoundData(int index) {
    return InRange(index) ? &rounds[static_cast<std::size_t>(index)] : nullptr;
}

bool ShootingPlayer::GetRoundWin(int roundCount) const {
    return InRange(roundCount) && rounds[static_cast<std::size_t>(roundCount)].isWin;
}

void ShootingPlayer::SetRoundWin(int roundCount) {
    if (InRange(roundCount)) rounds[static_cast<std::size_t>(roundCount)].isWin = true;
}

// Accumulates: 10 and then 5 on one round leave 15, where SetTotalRoundScore would leave 5.
void ShootingPlayer::SetRoundScore(int roundCount, int score) {
    if (InRange(roundCount)) rounds[static_cast<std::size_t>(roundCount)].score += score;
}

void ShootingPlayer::SetTotalRoundScore(int roundCount, int score) {
    if (InRange(roundCount)) rounds[static_cast<std::size_t>(roundCount)].score = score;
}

void ShootingPlayer::SetRandomName(const std::vector<std::string>& names, Random& random) {
    if (names.empty()) return;
    // The bound passed is the table's size, so this indexing relies on Range leaving its upper
    // bound out.
    playerName = names[static_cast<std::size_t>(random.Range(0, static_cast<int>(names.size())))];
}

}  // namespace vantor
