#pragma once
// The rank-up panel the top bar opens when the player's experience reaches the next rank.
// The achievements screens implement it; with none registered the rank still rises.
#include "framework/ComponentLink.h"

namespace vantor {

class RankUpLink : public ComponentLink<RankUpLink> {
public:
    virtual ~RankUpLink() = default;
    virtual void ShowRankUp() = 0;
};

}  // namespace vantor
