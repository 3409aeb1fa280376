#pragma once
// The main menu's shared panels as the online manager reaches them: the tips line (for
// "Opponent Disconnected!" when the matching screen is gone) and the top bar's coins and
// name, refreshed when a search is reset. The menu implements it; with no menu loaded
// nothing is shown.
#include <string>

#include "framework/ComponentLink.h"

namespace vantor {

class MenuNoticeLink : public ComponentLink<MenuNoticeLink> {
public:
    virtual ~MenuNoticeLink() = default;
    virtual void ShowTip(const std::string& text) = 0;
    virtual void RefreshTopBar() = 0;
};

}  // namespace vantor
