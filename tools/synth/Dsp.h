#pragma once
// Building blocks for the sound recipes: seeded noise, band-limited oscillators, filters,
// envelopes, a small reverb and the finishing passes. Samples are floats in -1..1.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantor::synth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Seeded so every build writes the same sounds.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state_;
};

// A mono signal at a fixed rate.
struct Buffer {
    int rate;
    std::vector<float> s;

    Buffer(int sampleRate, double seconds)
        : rate(sampleRate), s(static_cast<std::size_t>(std::lround(seconds * sampleRate)), 0.0f) {}
    std::size_t size() const { return s.size(); }
    double Time(std::size_t i) const { return static_cast<double>(i) / rate; }
    std::size_t Index(double t) const {
        return static_cast<std::size_t>(std::max(0.0, std::round(t * rate)));
    }
    // Adds `clip` from time `t` on; what runs past the end is dropped.
    void Mix(const std::vector<float>& clip, double t, double gain = 1.0) {
        const std::size_t at = Index(t);
        for (std::size_t i = 0; i < clip.size() && at + i < s.size(); ++i) {
            s[at + i] += static_cast<float>(clip[i] * gain);
        }
    }
};

// RBJ biquad, transposed direct form II.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    Biquad() = default;
    Biquad(Kind kind, double rate, double freq, double q) { Set(kind, rate, freq, q); }

    // Keeps the state, so a sweep can call it every few samples.
    void Set(Kind kind, double rate, double freq, double q) {
        freq = std::clamp(freq, 10.0, rate * 0.45);
        const double w0 = kTwoPi * freq / rate;
        const double cw = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
            case Kind::LowPass: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = b0; break;
            case Kind::HighPass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = b0; break;
            case Kind::BandPass: b0 = alpha; b1 = 0; b2 = -alpha; break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * cw / a0;
        a2_ = (1 - alpha) / a0;
    }
    float operator()(float x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

class OnePoleLowPass {
public:
    OnePoleLowPass(double rate, double freq) { Set(rate, freq); }
    void Set(double rate, double freq) { a_ = 1.0 - std::exp(-kTwoPi * freq / rate); }
    float operator()(float x) {
        y_ += a_ * (x - y_);
        return static_cast<float>(y_);
    }

private:
    double a_ = 1, y_ = 0;
};

// Band-limited (polyBLEP) oscillator; aliasing is loud at 22 kHz without it.
class Osc {
public:
    enum class Wave { Sine, Saw, Square, Triangle };

    explicit Osc(double phase = 0.0) : phase_(phase - std::floor(phase)) {}
    float operator()(Wave wave, double freq, double rate) {
        const double dt = std::min(freq / rate, 0.5);
        const double p = phase_;
        double v = 0;
        switch (wave) {
            case Wave::Sine: v = std::sin(kTwoPi * p); break;
            case Wave::Saw: v = 2.0 * p - 1.0 - Blep(p, dt); break;
            case Wave::Square: {
                v = p < 0.5 ? 1.0 : -1.0;
                v += Blep(p, dt);
                double q = p + 0.5;
                q -= std::floor(q);
                v -= Blep(q, dt);
                break;
            }
            case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(p - 0.5); break;
        }
        phase_ += dt;
        phase_ -= std::floor(phase_);
        return static_cast<float>(v);
    }

private:
    static double Blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
    double phase_;
};

// Linear attack, then exponential decay with time constant `tau`; 0 before t = 0.
inline double AttackDecay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Held note: attack, decay towards `sustain`, then an exponential release after `hold`.
inline double Adsr(double t, double hold, double attack, double decay, double sustain, double release) {
    auto held = [&](double x) {
        if (x < 0) return 0.0;
        if (x < attack) return x / attack;
        return sustain + (1.0 - sustain) * std::exp(-(x - attack) / decay);
    };
    if (t < hold) return held(t);
    return held(hold) * std::exp(-(t - hold) / release);
}

// Smooth 0→1→0 hump over [0, 1].
inline double Hump(double x) {
    if (x <= 0 || x >= 1) return 0;
    const double v = std::sin(kPi * x);
    return v * v;
}

// Freeverb-style: parallel damped combs into series all-passes; returns the wet signal only.
class Reverb {
public:
    Reverb(int rate, double room, double damp) : room_(room), damp_(damp) {
        const double scale = rate / 44100.0;
        for (int len : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}) {
            combs_.push_back({std::vector<float>(static_cast<std::size_t>(len * scale) + 1, 0.0f), 0, 0.0f});
        }
        for (int len : {556, 441, 341, 225}) {
            passes_.push_back({std::vector<float>(static_cast<std::size_t>(len * scale) + 1, 0.0f), 0, 0.0f});
        }
    }
    float operator()(float x) {
        const float in = x * 0.12f;
        float out = 0;
        for (Line& c : combs_) {
            const float y = c.buf[c.i];
            c.store = static_cast<float>(y * (1.0 - damp_) + c.store * damp_);
            c.buf[c.i] = static_cast<float>(in + c.store * room_);
            c.i = (c.i + 1) % c.buf.size();
            out += y;
        }
        for (Line& a : passes_) {
            const float y = a.buf[a.i];
            a.buf[a.i] = out + y * 0.5f;
            a.i = (a.i + 1) % a.buf.size();
            out = y - out;
        }
        return out;
    }

private:
    struct Line {
        std::vector<float> buf;
        std::size_t i;
        float store;
    };
    double room_, damp_;
    std::vector<Line> combs_, passes_;
};

// Adds `wet` of the reverberated signal to it.
inline void AddReverb(Buffer& b, double room, double damp, double wet) {
    Reverb r(b.rate, room, damp);
    for (float& v : b.s) v += static_cast<float>(wet * r(v));
}

// Removes DC and sub-sonic rumble that would only eat headroom.
inline void DcBlock(Buffer& b) {
    Biquad hp(Biquad::Kind::HighPass, b.rate, 25.0, 0.707);
    for (float& v : b.s) v = hp(v);
}

inline float SoftClip(float x, float drive) { return std::tanh(x * drive) / std::tanh(drive); }

inline void Normalize(Buffer& b, double peak) {
    float m = 0;
    for (float v : b.s) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const float g = static_cast<float>(peak / m);
    for (float& v : b.s) v *= g;
}

// Raised-cosine fades so a clip starts and ends at silence.
inline void FadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const std::size_t n = b.size();
    const std::size_t fi = std::min(n, b.Index(inSeconds));
    const std::size_t fo = std::min(n, b.Index(outSeconds));
    for (std::size_t i = 0; i < fi; ++i) b.s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / fi));
    for (std::size_t i = 0; i < fo; ++i) {
        b.s[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / fo));
    }
}

// Folds everything past `length` samples back onto the start, so the ring-out of the
// last bar plays over the first one and the loop has no seam; then trims to `length`.
inline void WrapTail(Buffer& b, std::size_t length) {
    for (std::size_t i = length; i < b.size(); ++i) b.s[(i - length) % length] += b.s[i];
    b.s.resize(length);
}

}  // namespace vantor::synth
