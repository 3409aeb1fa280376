#pragma once
// How the HUD opens the pause screen without depending on it by type.
#include "framework/ComponentLink.h"

namespace vantor {

class PauseScreenLink : public ComponentLink<PauseScreenLink> { public: virtual ~PauseScreenLink() = default; virtual void Show() = 0; virtual bool isShowing() const = 0; };

}  // namespace vantor
