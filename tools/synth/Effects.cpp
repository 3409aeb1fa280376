// Sound effects. Each recipe fills the whole buffer it is given, whatever its length,
// and ends at silence so a voice that stops early does not click.
#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace vantor::synth {
namespace {

using Kind = Biquad::Kind;
using Wave = Osc::Wave;

// A decaying sine from t0; `drop` bends the pitch down from (1 + drop) × freq at the onset,
// which is what makes struck wood and plastic sound struck.
void AddPartial(Buffer& b, double t0, double freq, double amp, double tau, double phase = 0.0,
                double drop = 0.0, double attack = 0.0004) {
    if (freq >= b.rate * 0.45) return;  // would alias
    const std::size_t start = b.Index(t0);
    const std::size_t len = static_cast<std::size_t>((attack + tau * 8.0) * b.rate);
    double ph = phase;
    for (std::size_t i = 0; i < len && start + i < b.size(); ++i) {
        const double t = b.Time(i);
        b.s[start + i] += static_cast<float>(amp * AttackDecay(t, attack, tau) * std::sin(kTwoPi * ph));
        ph += freq * (1.0 + drop * std::exp(-t / 0.012)) / b.rate;
    }
}

// Filtered noise from t0 with an envelope of time since t0.
template <class Envelope>
void AddNoise(Buffer& b, Rng& rng, double t0, double len, Biquad filter, double amp, Envelope env) {
    const std::size_t start = b.Index(t0);
    const std::size_t n = b.Index(len);
    for (std::size_t i = 0; i < n && start + i < b.size(); ++i) {
        b.s[start + i] += static_cast<float>(amp * env(b.Time(i)) * filter(static_cast<float>(rng.Bipolar())));
    }
}

// DC out, level set, and a fade so the last sample is silence.
void Finish(Buffer& b, double peak, double fadeOut) {
    DcBlock(b);
    FadeEdges(b, 0.0, fadeOut);
    Normalize(b, peak);
}

double Length(const Buffer& b) { return b.Time(b.size()); }

}  // namespace

void RenderShot(Buffer& out) {
    Rng rng(11);
    const double r = out.rate;
    Buffer dry(out.rate, Length(out));
    Biquad crackHp(Kind::HighPass, r, 2500, 0.7);
    Biquad blastLp(Kind::LowPass, r, 8000, 0.7);
    Biquad bodyBp(Kind::BandPass, r, 850, 0.6);
    Osc thump;
    for (std::size_t i = 0; i < dry.size(); ++i) {
        const double t = dry.Time(i);
        const float noise = static_cast<float>(rng.Bipolar());
        // The muzzle blast darkens quickly; its brightness is the crack of the shot.
        if (i % 16 == 0) blastLp.Set(Kind::LowPass, r, 1100 + 7500 * std::exp(-t / 0.03), 0.7);
        const double crack = crackHp(noise) * AttackDecay(t, 0.0002, 0.0025) * 1.3;
        const double blast = blastLp(noise) * AttackDecay(t, 0.0006, 0.045);
        const double body = bodyBp(noise) * AttackDecay(t, 0.002, 0.16) * 0.55;
        const double boom = thump(Wave::Sine, 42 + 120 * std::exp(-t / 0.025), r) * AttackDecay(t, 0.001, 0.14);
        dry.s[i] = SoftClip(static_cast<float>(crack + blast + body + boom), 1.8f);
    }
    // The tail: the range's air plus one dull echo off the back berm.
    Reverb rev(out.rate, 0.86, 0.45);
    Biquad echoLp(Kind::LowPass, r, 1600, 0.7);
    const std::size_t echo = out.Index(0.23);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double e = i >= echo ? echoLp(dry.s[i - echo]) * 0.22 : 0.0;
        out.s[i] = static_cast<float>(dry.s[i] + e + 0.55 * rev(static_cast<float>(dry.s[i] + e)));
    }
    Finish(out, 0.92, 0.25);
}

namespace {

// A small steel part hitting its stop: a hard tick and a few short inharmonic rings.
void MetalClick(Buffer& b, Rng& rng, double t0, double pitch, double weight) {
    AddNoise(b, rng, t0, 0.03, Biquad(Kind::HighPass, b.rate, 1800, 0.8), 0.9,
             [](double t) { return AttackDecay(t, 0.0002, 0.0018); });
    const double modes[][3] = {{1380, 0.25, 0.018}, {2350, 0.35, 0.012}, {3720, 0.25, 0.009}, {5230, 0.2, 0.006}};
    for (const auto& m : modes) AddPartial(b, t0, m[0] * pitch, m[1], m[2], rng.Uniform());
    AddPartial(b, t0, 260 * pitch, 0.5 * weight, 0.02, 0.0, 0.2);
}

// The bolt sliding in the receiver: a band of noise with a faint ratchet.
void Slide(Buffer& b, Rng& rng, double t0, double len, double centre) {
    AddNoise(b, rng, t0, len, Biquad(Kind::BandPass, b.rate, centre, 1.2), 0.3,
             [len](double t) { return Hump(t / len) * (0.7 + 0.3 * std::sin(kTwoPi * 41 * t)); });
}

}  // namespace

void RenderReload(Buffer& out) {
    Rng rng(21);
    const double T = Length(out);
    MetalClick(out, rng, 0.03, 1.0, 0.6);  // bolt up and back
    Slide(out, rng, 0.06, 0.22 * T, 2400);
    Slide(out, rng, 0.42 * T, 0.18 * T, 2000);
    MetalClick(out, rng, 0.62 * T, 0.82, 1.0);  // bolt home and locked
    AddReverb(out, 0.55, 0.4, 0.2);
    Finish(out, 0.8, 0.06);
}

void RenderBreath(Buffer& out) {
    Rng rng(31);
    const double r = out.rate;
    const double T = Length(out);
    Biquad in1(Kind::BandPass, r, 1150, 0.9), in2(Kind::BandPass, r, 2500, 1.6);
    Biquad ex1(Kind::BandPass, r, 650, 0.8), ex2(Kind::LowPass, r, 1500, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = out.Time(i) / T;
        const float n = static_cast<float>(rng.Bipolar());
        // Inhale swells quickly and is airier; the exhale is longer and warmer. Both are silent at
        // the ends, so the loop needs no seam.
        const double inhale = Hump(std::pow(std::clamp((x - 0.03) / 0.38, 0.0, 1.0), 0.75));
        const double exhale = Hump(std::pow(std::clamp((x - 0.5) / 0.44, 0.0, 1.0), 1.3));
        const double a = (in1(n) * 0.8 + in2(n) * 0.35) * inhale * 0.7;
        const double b = (ex1(n) * 0.9 + ex2(n) * 0.25) * exhale;
        out.s[i] = static_cast<float>(a + b);
    }
    DcBlock(out);
    FadeEdges(out, 0.01, 0.01);
    Normalize(out, 0.45);
}

void RenderBottleBreak(Buffer& out) {
    Rng rng(41);
    const double T = Length(out);
    AddNoise(out, rng, 0.0, 0.1, Biquad(Kind::HighPass, out.rate, 1200, 0.7), 1.0,
             [](double t) { return AttackDecay(t, 0.0003, 0.012); });
    AddNoise(out, rng, 0.0, T, Biquad(Kind::HighPass, out.rate, 3500, 0.7), 0.2,
             [](double t) { return AttackDecay(t, 0.001, 0.18); });
    AddPartial(out, 0.0, 180, 0.35, 0.03, 0.0, 0.3);
    // Shards: dense at first, thinning out as the pieces settle.
    for (int k = 0; k < 80; ++k) {
        const double u = rng.Uniform();
        const double t0 = 0.004 + 0.65 * T * u * u;
        const double amp = 0.22 * (1.0 - 0.8 * t0 / T) * rng.Range(0.3, 1.0);
        const double f = rng.Range(2600, 8800);
        const double tau = rng.Range(0.012, 0.06);
        AddPartial(out, t0, f, amp, tau, rng.Uniform());
        AddPartial(out, t0, f * rng.Range(1.4, 2.3), amp * 0.45, tau * 0.6, rng.Uniform());
    }
    // Two bigger pieces landing.
    for (double t0 : {0.3 * T, 0.47 * T}) {
        AddPartial(out, t0, 1900, 0.18, 0.05, 0.0, 0.05);
        AddPartial(out, t0, 4300, 0.12, 0.04);
    }
    AddReverb(out, 0.7, 0.3, 0.25);
    Finish(out, 0.85, 0.1);
}

void RenderTargetHit(Buffer& out) {
    Rng rng(51);
    AddNoise(out, rng, 0.0, 0.05, Biquad(Kind::LowPass, out.rate, 3500, 0.7), 0.8,
             [](double t) { return AttackDecay(t, 0.0002, 0.004); });
    // The board: low modes with a short pitch drop as it flexes.
    const double wood[][3] = {{185, 1.0, 0.07}, {410, 0.55, 0.045}, {860, 0.35, 0.025}, {1520, 0.2, 0.012}};
    for (const auto& m : wood) AddPartial(out, 0.0, m[0], m[1], m[2], 0.0, 0.08);
    // The steel plate behind it rings on.
    const double steel[][3] = {{1210, 0.1, 0.16}, {2870, 0.06, 0.12}, {4130, 0.04, 0.08}};
    for (const auto& m : steel) AddPartial(out, 0.002, m[0], m[1], m[2], rng.Uniform());
    AddReverb(out, 0.5, 0.4, 0.15);
    Finish(out, 0.85, 0.05);
}

void RenderClick(Buffer& out) {
    Rng rng(61);
    AddPartial(out, 0.0, 1700, 0.8, 0.010, 0.0, 0.3);
    AddPartial(out, 0.0, 3400, 0.2, 0.004);
    AddPartial(out, 0.0, 420, 0.3, 0.008);
    AddNoise(out, rng, 0.0, 0.02, Biquad(Kind::HighPass, out.rate, 3000, 0.7), 0.4,
             [](double t) { return AttackDecay(t, 0.0001, 0.0015); });
    Finish(out, 0.6, 0.01);
}

namespace {

// A small bell: a few partials, the upper ones dying first.
void Bell(Buffer& b, double t0, double freq, double amp, double tau) {
    const double partials[][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}, {4.16, 0.1}};
    for (const auto& p : partials) AddPartial(b, t0, freq * p[0], amp * p[1], tau / p[0], 0.0, 0.0, 0.001);
}

}  // namespace

void RenderCoin(Buffer& out) {
    Rng rng(71);
    AddNoise(out, rng, 0.0, 0.02, Biquad(Kind::HighPass, out.rate, 5000, 0.7), 0.3,
             [](double t) { return AttackDecay(t, 0.0001, 0.003); });
    Bell(out, 0.0, 987.77, 0.6, 0.05);     // B5, cut short
    Bell(out, 0.07, 1318.51, 0.8, 0.28);   // E6, rings
    AddReverb(out, 0.6, 0.3, 0.2);
    Finish(out, 0.7, 0.05);
}

void RenderWheelTick(Buffer& out) {
    Rng rng(81);
    AddNoise(out, rng, 0.0, 0.03, Biquad(Kind::BandPass, out.rate, 3200, 3.0), 1.6,
             [](double t) { return AttackDecay(t, 0.0002, 0.003); });
    AddPartial(out, 0.0, 2200, 0.5, 0.006, 0.0, 0.2);
    AddPartial(out, 0.0, 900, 0.3, 0.004);
    Finish(out, 0.5, 0.008);
}

namespace {

// Brassy lead for the stingers: saw and square through a filter that opens at the onset.
// `bend` moves the pitch (in semitones) over the held part; `wah` opens the filter mid-note.
void Brass(Buffer& b, Rng& rng, double t0, double hold, double midi, double amp, double bright, double vibrato,
           double bend = 0.0, double wah = 0.0) {
    const double r = b.rate;
    const double f0 = MidiToHz(midi);
    Osc saw(rng.Uniform()), sq(rng.Uniform()), bell;
    Biquad lp(Kind::LowPass, r, f0 * 2, 0.9);
    const std::size_t start = b.Index(t0);
    const std::size_t len = b.Index(hold + 0.5);
    for (std::size_t i = 0; i < len && start + i < b.size(); ++i) {
        const double t = b.Time(i);
        const double held = std::min(t / hold, 1.0);
        const double vib = 1.0 + vibrato * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.25);
        const double f = f0 * std::pow(2.0, bend * held / 12.0) * vib;
        if (i % 16 == 0) {
            const double open = bright * std::exp(-t / 0.12) + wah * std::sin(kPi * held);
            lp.Set(Kind::LowPass, r, f * (1.5 + 4.0 * open), 0.9);
        }
        const double env = Adsr(t, hold, 0.006, 0.15, 0.65, 0.1);
        double v = lp(static_cast<float>(0.6 * saw(Wave::Saw, f, r) + 0.4 * sq(Wave::Square, f * 1.003, r)));
        v += 0.25 * bell(Wave::Sine, 2 * f, r) * std::exp(-t / 0.2);
        b.s[start + i] += static_cast<float>(v * env * amp);
    }
}

}  // namespace

void RenderWin(Buffer& out) {
    Rng rng(91);
    const double T = Length(out);
    const double arpeggio[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) Brass(out, rng, 0.1 * k, 0.11, arpeggio[k], 0.35, 1.0, 0.0);
    const double chordAt = 0.42;
    const double hold = std::max(0.2, T - chordAt - 0.45);
    for (double m : {72.0, 76.0, 79.0, 84.0}) Brass(out, rng, chordAt, hold, m, 0.22, 0.8, 0.006);
    for (int k = 0; k < 14; ++k) {
        AddPartial(out, chordAt + rng.Range(0.0, hold), rng.Range(3000, 7000), 0.08, 0.05, rng.Uniform());
    }
    AddReverb(out, 0.75, 0.35, 0.25);
    Finish(out, 0.8, 0.08);
}

void RenderLose(Buffer& out) {
    Rng rng(101);
    const double T = Length(out);
    const double steps[] = {67, 66, 65};  // G4 F#4 F4 ...
    for (int k = 0; k < 3; ++k) Brass(out, rng, 0.32 * k, 0.26, steps[k], 0.4, 0.2, 0.0, 0.0, 0.8);
    // ... and a long E4 that sags and wobbles.
    Brass(out, rng, 0.96, std::max(0.2, T - 0.96 - 0.35), 64, 0.45, 0.2, 0.015, -0.35, 0.8);
    AddReverb(out, 0.6, 0.4, 0.18);
    Finish(out, 0.75, 0.1);
}

void RenderBulletFly(Buffer& out) {
    Rng rng(111);
    const double r = out.rate;
    const double T = Length(out);
    const double p = 0.4;  // the moment it passes
    Biquad bp(Kind::BandPass, r, 700, 1.2);
    Osc tone;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = out.Time(i);
        const double x = t / T;
        const double env = x < p ? std::pow(x / p, 2.2) : std::pow((1.0 - x) / (1.0 - p), 1.5);
        if (i % 16 == 0) bp.Set(Kind::BandPass, r, 700 + 2600 * env, 1.2);
        const double f = 950 - 420 * std::tanh((t - p * T) / 0.05);  // doppler drop as it passes
        const double v = bp(static_cast<float>(rng.Bipolar())) * env * 0.9 + tone(Wave::Sine, f, r) * env * env * 0.25;
        out.s[i] = static_cast<float>(v);
    }
    Finish(out, 0.7, 0.03);
}

void RenderStarPop(Buffer& out) {
    const double r = out.rate;
    Osc sweep;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = out.Time(i);
        const double f = 500 + 1000 * std::min(t / 0.06, 1.0);
        out.s[i] += static_cast<float>(0.5 * sweep(Wave::Sine, f, r) * AttackDecay(t, 0.002, 0.07));
    }
    Bell(out, 0.04, 1567.98, 0.5, 0.16);  // G6
    Bell(out, 0.09, 2093.0, 0.35, 0.2);   // C7
    AddReverb(out, 0.6, 0.3, 0.2);
    Finish(out, 0.7, 0.05);
}

}  // namespace vantor::synth
