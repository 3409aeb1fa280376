#pragma once
// "hudview": the first level's match with the in-game HUD over it. "hudaim": the same with
// the scope held up, for the scope overlay. "hudbattle": a battle against the computer, for
// the battle bar. "hudwait": an online battle whose opponent dropped out, with the notice up.
// "hudemoji": the same battle going on, the emoji panel open and the opponent's face in its
// bubble. Sample scenes for looking at the HUD.
namespace vantor {

class Engine;
struct Scene;

void BuildHudViewScene(Engine& engine, const Scene& scene);
void BuildHudAimScene(Engine& engine, const Scene& scene);
void BuildHudBattleScene(Engine& engine, const Scene& scene);
void BuildHudOnlineScene(Engine& engine, const Scene& scene);

}  // namespace vantor
