/*
 * Holds the fixed table that ties each sound's name to its length range and render function, and
 * hands it out whole or one entry by exact name.
 */
#include "Recipes.h"

namespace vantor::synth {

namespace {

constexpr Recipe kRecipes[] = {
    {"shot", 0.8, 2.5, RenderShot},
    {"reload", 0.5, 1.5, RenderReload},
    {"breath", 2.5, 4.0, RenderBreath},
    {"bottle_break", 0.8, 2.0, RenderBottleBreak},
    {"target_hit", 0.3, 1.0, RenderTargetHit},
    {"click", 0.04, 0.2, RenderClick},
    {"coin", 0.4, 1.2, RenderCoin},
    {"wheel_tick", 0.03, 0.12, RenderWheelTick},
    {"win", 1.2, 2.5, RenderWin},
    {"lose", 1.4, 2.5, RenderLose},
    {"bullet_fly", 0.5, 1.5, RenderBulletFly},
    {"star_pop", 0.3, 0.8, RenderStarPop},
    {"menu", 16.0, 24.0, RenderMenuMusic},
    {"battle", 16.0, 24.0, RenderBattleMusic},
};

}  // namespace

std::span<const Recipe> AllRecipes() { return kRecipes; }

// An unknown name gives null; a found pointer stays valid for the whole run because the table is
// static.
const Recipe* FindRecipe(std::string_view name) {
    for (const Recipe& r : kRecipes) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

}  // namespace vantor::synth
