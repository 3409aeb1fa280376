#pragma once
// The game's sounds, each a function that fills a buffer of the requested length.
#include <span>
#include <string_view>

#include "Dsp.h"

namespace vantor::synth {

struct Recipe {
    std::string_view name;
    double minSeconds, maxSeconds;  // lengths the recipe is written for
    void (*render)(Buffer& out);
};

// Every recipe, effects first, then music.
std::span<const Recipe> AllRecipes();
const Recipe* FindRecipe(std::string_view name);

// Effects (Effects.cpp).
void RenderShot(Buffer& out);
void RenderReload(Buffer& out);
void RenderBreath(Buffer& out);
void RenderBottleBreak(Buffer& out);
void RenderTargetHit(Buffer& out);
void RenderClick(Buffer& out);
void RenderCoin(Buffer& out);
void RenderWheelTick(Buffer& out);
void RenderWin(Buffer& out);
void RenderLose(Buffer& out);
void RenderBulletFly(Buffer& out);
void RenderStarPop(Buffer& out);

// Music loops (Music.cpp): the tempo follows from the length asked for.
void RenderMenuMusic(Buffer& out);
void RenderBattleMusic(Buffer& out);

}  // namespace vantor::synth
