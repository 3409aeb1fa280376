#pragma once
// Something on a widget that fades as a whole (a panel, a button with its label). The
// widget layer implements it; tweens only know this interface, so the framework does not
// depend on the screens above it.
#include "platform/core/Component.h"

namespace vantor {

class Zarn_AlphaReceiver : public Component {
public:
    virtual void alpha(float value) = 0;
};

}  // namespace vantor
