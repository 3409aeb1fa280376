/*
 * Gives bounds-checked access to a tier's stages by their index.
 */
#include "targets/BattleStage.h"

namespace vantor {

const BattleStage::Stage* BattleStage::GetStage(int index) const {
    if (index < 0 || index >= stageCount()) return nullptr;
    return &m_stages[static_cast<std::size_t>(index)];
}

}  // namespace vantor
