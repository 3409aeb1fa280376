#include "framework/Zarn_RotateObject.h"

#include "platform/core/Engine.h"

namespace vantor {

// Scaled time on purpose: props freeze with the game while paused and crawl in slow motion.
void Zarn_RotateObject::Update() { transform()->Rotate(rotateSpeed * engine().time().deltaTime(), space); }

}  // namespace vantor
