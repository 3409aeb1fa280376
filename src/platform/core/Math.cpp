#include "platform/core/Math.h"

#include <cmath>

namespace vantor {

Quaternion EulerToQuaternion(Vector3 e) {
    // Most game rotations turn about one axis; skip the trigonometry of the others.
    const Vector3 r = glm::radians(e);
    Quaternion q(1, 0, 0, 0);
    if (r.y != 0) q = glm::angleAxis(r.y, axes::up);
    if (r.x != 0) q = q * glm::angleAxis(r.x, axes::right);
    if (r.z != 0) q = q * glm::angleAxis(r.z, axes::forward);
    return q;
}

float Repeat360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod can leave 360 - epsilon rounding up to 360 when printed; keep the half-open range.
    return d >= 360.0f ? 0.0f : d;
}

Vector3 QuaternionToEuler(const Quaternion& q) {
    // m[col][row] in glm; with R = Ry*Rx*Rz: r12 = -sin x, r02 = sin y cos x, r22 = cos y cos x,
    // r10 = cos x sin z, r11 = cos x cos z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto r = [&](int row, int col) { return m[col][row]; };
    const float sx = glm::clamp(-r(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Gimbal lock: y and z rotate about the same axis; fold everything into y.
        z = 0;
        y = std::atan2(-r(2, 0), r(0, 0));
    }
    return {Repeat360(glm::degrees(x)), Repeat360(glm::degrees(y)), Repeat360(glm::degrees(z))};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along `up`: any right axis will do; pick one that is stable.
        r = glm::cross(std::abs(f.z) < 0.9f ? axes::forward : axes::right, f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace vantor
