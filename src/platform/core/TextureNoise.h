#pragma once
// Small building blocks for textures made in code (grass, wood, cloth): a hash of a cell, its
// value as 0..1, smooth value noise that tiles, and a 0..1 float as a colour byte.
// Thread: any; no state.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vantor::noise {

inline std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

inline float Noise01(int x, int y, std::uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffff) / 65535.0f; }

// Smooth value noise that repeats every `px` by `py` cells, so the texture tiles without seams.
inline float TiledNoise(float x, float y, int px, int py, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) { return Noise01(((i % px) + px) % px, ((j % py) + py) % py, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

inline std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace vantor::noise
