#pragma once
// The pulse of the marker on the last open level: its scale punched out and back every two
// seconds for as long as the marker lives. Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace vantor {

class Transform;

class levelAnimation final : public Component {
public:
    static constexpr Vector3 kPunch{0.2f, 0.2f, 0};
    static constexpr float kPunchSeconds = 2;

    Handle<Transform> t;  // what pulses; this object when unset

    void Start() override;
    Routine Anim();
};

}  // namespace vantor
