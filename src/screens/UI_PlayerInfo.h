#pragma once
// The player's battle statistics on the settings panel: battles played, won, and the win
// rate, read from the profile whenever the panel shows. Thread: main thread only.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Text;

class UI_PlayerInfo final : public Component {
public:
    Handle<Text> totatplayed, totatwin, winrate;

    void OnEnable() override;
    // Won of played as a whole percentage of at least two digits ("67%", "05%", "100%"),
    // rounded half away from zero; "0%" before the first battle.
    static std::string WinRateText(int won, int played);
};

}  // namespace vantor
