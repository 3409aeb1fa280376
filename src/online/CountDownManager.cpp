/*
 * Runs a turn's countdown: Update takes each frame's time off while a coroutine refreshes the
 * text, and both stop once time runs out.
 */
#include "online/CountDownManager.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "match/GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/Text.h"

namespace vantor {

void CountDownManager::Awake() {
    Zarn_ComponentSingletonObject<CountDownManager>::Awake();
    TurnCountdown::Register(this, this);
}

void CountDownManager::OnDestroy() { TurnCountdown::Unregister(this); }

void CountDownManager::Update() { Step(engine().time().deltaTime()); }

void CountDownManager::startTimer(float from, Handle<Text> counter) {
    stop = false;
    timeLeft = from;
    text = std::move(counter);
    // Computes seconds from the new start before Display is started, so the previous turn's value
    // isn't shown.
    Step(engine().time().deltaTime());
    StartCoroutine(Display());
}

void CountDownManager::Step(float deltaTime) {
    if (stop) return;
    timeLeft -= deltaTime;
    seconds = std::fmod(timeLeft, 60.0f);  // keeps the sign of timeLeft
    if (seconds < 0) {
        seconds = 0;
        // Set before TimeOut, so that a turn started from inside that call keeps the stop = false
        // startTimer gives it.
        stop = true;
        spdlog::info("OnTurnTimeEnds: Calling OnTurnCompleted");
        if (Handle<GameController> gc = GameController::instance()) gc->TimeOut();
    }
}

Routine CountDownManager::Display() {
    while (!stop) {
        if (Text* t = text.get()) t->text(NumberFormat::Fixed(seconds, 0, 2));
        co_await WaitForSeconds{kShowEverySeconds};
    }
}

}  // namespace vantor
