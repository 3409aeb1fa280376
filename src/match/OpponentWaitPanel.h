#pragma once
// The HUD's wait-for-opponent panel as the game controller sees it: shown with a notice when
// the opponent or the connection is lost, hidden again when the lost side comes back. The
// HUD implements it and registers itself; with none registered nothing shows.
#include <string_view>

#include "framework/ComponentLink.h"

namespace vantor {

class OpponentWaitPanel : public ComponentLink<OpponentWaitPanel> {
public:
    virtual ~OpponentWaitPanel() = default;
    virtual void ShowWaitNotice(std::string_view text) = 0;
    virtual void HideWaitNotice() = 0;
};

}  // namespace vantor
