/*
 * Compares two vectors axis by axis, so the tolerance bounds each component's difference, not the
 * distance between the points.
 */
#pragma once
// Vector comparison with a tolerance and a readable failure message.
#include <glm/glm.hpp>
#include <gtest/gtest.h>

inline ::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tol = 1e-4f) {
    const glm::vec3 d = glm::abs(actual - expected);
    // NaN on an axis fails, since no comparison with NaN is true.
    if (d.x <= tol && d.y <= tol && d.z <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}
