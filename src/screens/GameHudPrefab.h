#pragma once
// The match HUD as one template: Build() makes the HUD canvas (1080 x 1920 reference,
// portrait) with every screen component of the match wired to its objects, sprites, texts,
// tweens and sounds. Call it once the scene's GameController exists; it also puts the scope
// overlay into the shooter when one is already placed. Thread: main thread only.
namespace vantor {

class GameObject;
class ShootingPlayerController;

class GameHud {
public:
    // The HUD root (a canvas at the root of the active scene).
    static GameObject* Build();
    // The scope overlay (UI_RedDotUI with its own canvas) inside `shooter`'s object; a shooter
    // that has one already keeps it. Returns the overlay's object, or null without a shooter.
    static GameObject* BuildScopeOverlay(ShootingPlayerController* shooter);
};

}  // namespace vantor
