#pragma once
// The turn clock of a battle against a bot, where no turn manager keeps time: counts down
// from 20 s each turn, shows the seconds left in the HUD's remaining-time text and, at 0,
// ends the turn through the game controller's TimeOut, once.
// A scene component of the match; only bot battles start it (the scene sets `stop` otherwise).
// Thread: main thread only.
#include "framework/Zarn_ComponentSingletonObject.h"
#include "online/TurnCountdown.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class Text;

class CountDownManager final : public Zarn_ComponentSingletonObject<CountDownManager>, public TurnCountdown {
public:
    static constexpr float kShowEverySeconds = 0.2f;

    float timeLeft = 20;
    bool stop = false;
    float seconds = 0;
    Handle<Text> text;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void startTimer(float from, Handle<Text> counter);
    void startTimer(float from) override { startTimer(from, text); }

private:
    void Step(float deltaTime);
    Routine Display();
};

}  // namespace vantor
