#pragma once
// The advert controller's rewarded video, which the menu's "watch a video" button asks for.
// With no advert controller registered the button does nothing.
#include "framework/ComponentLink.h"

namespace vantor {

class RewardedVideoLink : public ComponentLink<RewardedVideoLink> {
public:
    virtual ~RewardedVideoLink() = default;
    virtual void ShowRewardedVideo() = 0;
};

}  // namespace vantor
