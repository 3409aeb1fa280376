#pragma once
// The world's conventions, written once. The world is left-handed: x right, y up, z forward
// (down the range). Euler angles (x, y, z) are degrees applied about z, then x, then y,
// so R = Ry * Rx * Rz. "Look at" keeps the given up direction (y by default).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vantor {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

namespace axes {
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 forward{0, 0, 1};
}  // namespace axes

// Rotation from Euler degrees in the world's z, x, y order.
Quaternion EulerToQuaternion(Vector3 eulerDegrees);
// Euler degrees of a rotation, each in [0, 360); at gimbal lock z is 0.
Vector3 QuaternionToEuler(const Quaternion& q);
// Rotation whose forward axis is `forward` and whose up axis leans towards `up`.
// A zero forward gives the identity.
Quaternion LookRotation(Vector3 forward, Vector3 up = axes::up);
// Wraps degrees into [0, 360).
float Repeat360(float degrees);

}  // namespace vantor
