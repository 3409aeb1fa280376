#pragma once
// The main menu's new-version notice as the online manager opens it when the backend's title
// data names a version other than the game's. Nothing registered (no menu loaded): the
// manager keeps the news and opens it on the next menu that registers.
#include "framework/ComponentLink.h"

namespace vantor {

class UpdateNoticeLink : public ComponentLink<UpdateNoticeLink> {
public:
    virtual ~UpdateNoticeLink() = default;
    virtual void ShowUpdateNotice() = 0;
};

}  // namespace vantor
