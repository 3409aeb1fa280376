#pragma once
// The menu's first-run tutorial panel, as the tab bar sees it: a tab click closes it. The
// panel registers itself; with none registered the bar simply has nothing to close.
#include "framework/ComponentLink.h"

namespace vantor {

class TutorialPanelLink : public ComponentLink<TutorialPanelLink> {
public:
    virtual void Hide() = 0;

protected:
    ~TutorialPanelLink() = default;
};

}  // namespace vantor
