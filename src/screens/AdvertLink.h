#pragma once
// The advert controller as the screens see it. Nothing registered: no advert is shown.
#include "framework/ComponentLink.h"

namespace vantor {

class AdvertLink : public ComponentLink<AdvertLink> {
public:
    virtual ~AdvertLink() = default;
    // Shows a full-screen advert between two screens when one is loaded.
    virtual void ShowInterstitial() = 0;
};

}  // namespace vantor
