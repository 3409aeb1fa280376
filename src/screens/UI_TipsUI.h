#pragma once
// A short message over the menu for a moment ("lack of coins", "Copied to the clipboard").
// Its resting text is "lack of coins": Show() without a text shows that one, and 1.9 s after
// any tip the text returns to it. A new tip restarts the wait, so it is not cut short by the
// previous tip's. Thread: main thread only.
#include <string>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class Text;
class Zarn_TweenRuntime;

class UI_TipsUI final : public Zarn_ComponentSingletonObject<UI_TipsUI> {
public:
    static constexpr const char* kRestingText = "lack of coins";
    static constexpr float kResetSeconds = 1.9f;

    Handle<Text> text;
    Handle<Zarn_TweenRuntime> tween;

    void Awake() override;
    void Show() override;
    void Show(const std::string& textStr);

private:
    Routine ResetText();
    RoutineId reset_ = 0;
};

}  // namespace vantor
