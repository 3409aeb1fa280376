#pragma once
// The rating prompt: rate now (opens the store page), not now, or never ask again, stored as
// "rate" 1, 0 or 2. Thread: main thread only.
#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Routine.h"
#include "screens/RatePanelLink.h"

namespace vantor {

class UI_RateUs final : public Zarn_ComponentSingletonObject<UI_RateUs>, public RatePanelLink {
public:
    static constexpr const char* kRateKey = "rate";
    static constexpr const char* kRateDisplayKey = "rate_display";
    static constexpr int kMenuStartsBetweenPrompts = 3;
    static constexpr float kPromptDelay = 1.5f;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    // The level-complete screen's prompt.
    void ShowRatePanel() override;
    void Rateyes();
    void Rateno();
    void Ratenever();
    Routine DisplayRate();
};

// The store page of this game, which the rate buttons and the update notice open.
std::string StorePageUrl();

}  // namespace vantor
