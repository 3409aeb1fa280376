// The two music loops. Each is a fixed number of 4/4 bars; the tempo is whatever fits the
// requested length. Notes are rendered one by one into a dry bus and a reverb send, the
// ring-out past the last bar is folded back onto the first, and the ends are faded to
// silence so the loop restarts without a click.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Recipes.h"

namespace vantor::synth {
namespace {

using Kind = Biquad::Kind;
using Wave = Osc::Wave;
using Note = std::vector<float>;

// Extra seconds on both buses past the loop end. A crash lasts 3.5 s, so even one struck on the
// last beat fits whole; Buffer::Mix drops whatever would run longer, and the reverb is cut off at
// the same point.
constexpr double kTailSeconds = 4.0;

// Collects notes on two buses of equal length, then turns them into the finished loop. Call Add
// for the notes first and Render once at the end, because Render adds the reverb into the dry bus
// and then moves its samples out.
class Mixer {
public:
    // `beat` is the length of one beat in seconds, not a tempo in BPM. Both buses start silent.
    Mixer(int rate, double loopSeconds, double beat)
        : rate_(rate), beat_(beat), dry_(rate, loopSeconds + kTailSeconds), send_(rate, loopSeconds + kTailSeconds) {}
    int rate() const { return rate_; }
    double beat() const { return beat_; }
    // Time of a beat counted from the start of the loop (bar 0, beat 0).
    double At(int bar, double beatInBar) const { return (bar * 4 + beatInBar) * beat_; }

    // `send` is a fraction of `gain`, not a level of its own: gain 0.10 with send 0.6 puts 0.06 on
    // the reverb bus, so turning a note down keeps its dry-to-wet balance. Overlapping notes
    // simply sum.
    void Add(const Note& note, double t, double gain, double send) {
        dry_.Mix(note, t, gain);
        if (send > 0) send_.Mix(note, t, gain * send);
    }

    // `out` must arrive already sized, since its length sets the loop point. The reverb and DC
    // filter run over the full timeline, tail included, before the fold; clipping comes after it,
    // so that samples raised by the folded ring-out are shaped too. Normalize goes last because
    // clipping and fading both change the peak.
    void Render(Buffer& out, double room, double wet) {
        Reverb rev(rate_, room, 0.5);
        // The reverb returns only the wet signal, so it is added on top of the dry bus rather than
        // replacing it.
        for (std::size_t i = 0; i < dry_.size(); ++i) dry_.s[i] += static_cast<float>(wet * rev(send_.s[i]));
        DcBlock(dry_);
        WrapTail(dry_, out.size());
        // With drive 1.3 a sample of 1.0 stays 1.0, a quiet 0.1 rises to about 0.15, and a peak of
        // 2.0 comes down to about 1.15.
        for (float& v : dry_.s) v = SoftClip(v, 1.3f);  // tames drum peaks so the music sits louder
        out.s = std::move(dry_.s);
        FadeEdges(out, 0.008, 0.008);
        Normalize(out, 0.8);
    }

private:
    int rate_;
    double beat_;
    Buffer dry_, send_;
};

// Truncates to whole samples, while Buffer rounds to the nearest. The instruments pass the hold
// plus extra room for the release.
std::size_t Samples(int rate, double seconds) { return static_cast<std::size_t>(seconds * rate); }

// ---- instruments: each returns one note, starting at its own time 0 ----

// Three detuned saws through a low-pass, slow to swell.
Note Pad(int rate, Rng& rng, double hold, double midi, double cutoff) {
    const double f = MidiToHz(midi);
    // A tenth of a semitone, a ratio of about 1.0058. Around 440 Hz the outer saws sit near 442.5
    // and 437.5 Hz, and the slow beating between the three gives the pad its width.
    const double d = std::pow(2.0, 0.1 / 12.0);
    // Random start phases keep the saws from lining up at the onset. Each draw advances the
    // generator shared with the other instruments, so adding, removing or reordering notes changes
    // the random values that later notes get.
    Osc a(rng.Uniform()), b(rng.Uniform()), c(rng.Uniform());
    Biquad lp(Kind::LowPass, rate, cutoff, 0.7);
    // The 3.2 s after the hold is four release time constants of 0.8 s, which leaves the note
    // below 2% of full level where it is cut.
    Note n(Samples(rate, hold + 3.2));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double v = (a(Wave::Saw, f, rate) + b(Wave::Saw, f * d, rate) + c(Wave::Saw, f / d, rate)) / 3.0;
        n[i] = static_cast<float>(lp(static_cast<float>(v)) * Adsr(t, hold, 0.35, 0.6, 0.8, 0.8));
    }
    return n;
}

// Two-operator FM electric piano: bright at the strike, mellow as it rings.
Note Keys(int rate, double hold, double midi) {
    const double f = MidiToHz(midi);
    Note n(Samples(rate, hold + 1.0));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Modulation depth falls from 1.85 at the strike towards 0.25. The modulator runs at the
        // carrier's own frequency, so the sidebands land on multiples of the note and the tone
        // stays harmonic.
        const double index = 1.6 * std::exp(-t / 0.2) + 0.25;
        const double v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * t));
        double env = AttackDecay(t, 0.003, 0.7);
        // Acts as the damper: the factor is exactly 1 at `hold`, so the release joins the natural
        // decay without a step.
        if (t > hold) env *= std::exp(-(t - hold) / 0.12);
        n[i] = static_cast<float>(v * env);
    }
    return n;
}

// Soft flute: a few harmonics, a breath of noise, vibrato that comes in late.
Note Flute(int rate, Rng& rng, double hold, double midi) {
    const double f = MidiToHz(midi);
    // The breath noise is centred an octave above the note, so it follows the melody.
    Biquad breath(Kind::BandPass, rate, f * 2, 2.0);
    Note n(Samples(rate, hold + 0.6));
    double ph = 0;
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Swings the pitch by 0.4%, about 7 cents, five times a second, and fades in over the
        // first 0.3 s.
        const double vib = 1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t / 0.3);
        // `ph` counts cycles and is accumulated because the pitch moves; multiplying the varying
        // frequency by t would make the pitch swings grow as the note goes on. The harmonics below
        // are multiples of the same phase and stay locked to it.
        ph += f * vib / rate;
        const double v = std::sin(kTwoPi * ph) + 0.18 * std::sin(2 * kTwoPi * ph) + 0.06 * std::sin(3 * kTwoPi * ph) +
                         0.05 * breath(static_cast<float>(rng.Bipolar()));
        n[i] = static_cast<float>(v * Adsr(t, hold, 0.04, 0.3, 0.85, 0.12));
    }
    return n;
}

// Round bass for the menu: sine with a touch of triangle.
Note SoftBass(int rate, double hold, double midi) {
    const double f = MidiToHz(midi);
    Osc s, tri;
    Note n(Samples(rate, hold + 0.5));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The triangle starts at -1 at phase 0; the 10 ms attack, rising from zero, keeps that
        // from being heard as a click.
        const double v = s(Wave::Sine, f, rate) + 0.25 * tri(Wave::Triangle, f, rate);
        n[i] = static_cast<float>(v * Adsr(t, hold, 0.01, 0.4, 0.7, 0.08));
    }
    return n;
}

// Driving bass for the battle: filtered saw over a sine sub.
Note PulseBass(int rate, Rng& rng, double hold, double midi) {
    const double f = MidiToHz(midi);
    // Only the saw gets a random phase. The sub starts at zero each time, so the low end has the
    // same onset from note to note.
    Osc saw(rng.Uniform()), sub;
    Biquad lp(Kind::LowPass, rate, f * 8, 1.2);
    Note n(Samples(rate, hold + 0.3));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The cutoff falls from eight times the note's frequency towards twice it: for a 110 Hz
        // note, from 880 to 220 Hz. Updating every 16 samples saves trigonometry, and Set keeps
        // the filter state, so the sweep carries on smoothly. The update at i = 0 replaces the
        // cutoff given to the constructor.
        if (i % 16 == 0) lp.Set(Kind::LowPass, rate, f * (2.0 + 6.0 * std::exp(-t / 0.06)), 1.2);
        const double v = lp(saw(Wave::Saw, f, rate)) + 0.6 * sub(Wave::Sine, f, rate);
        n[i] = static_cast<float>(v * Adsr(t, hold, 0.004, 0.15, 0.6, 0.05));
    }
    return n;
}

// Staccato string pluck for the ostinato.
Note Pluck(int rate, Rng& rng, double hold, double midi) {
    const double f = MidiToHz(midi);
    const double d = std::pow(2.0, 0.08 / 12.0);
    Osc a(rng.Uniform()), b(rng.Uniform());
    Biquad lp(Kind::LowPass, rate, 3000, 0.8);
    Note n(Samples(rate, hold + 0.4));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Unlike the pulse bass, this sweep is in fixed hertz, 3200 down towards 600, so higher
        // notes keep fewer of their harmonics.
        if (i % 16 == 0) lp.Set(Kind::LowPass, rate, 600 + 2600 * std::exp(-t / 0.05), 0.8);
        const double v = lp(static_cast<float>(0.5 * (a(Wave::Saw, f * d, rate) + b(Wave::Saw, f / d, rate))));
        double env = AttackDecay(t, 0.003, 0.12);
        // Shortens the ring once the hold is over; the plucked decay has already been running
        // since the 3 ms attack.
        if (t > hold) env *= std::exp(-(t - hold) / 0.04);
        n[i] = static_cast<float>(v * env);
    }
    return n;
}

// Square-and-saw lead with a delayed vibrato.
Note Lead(int rate, Rng& rng, double hold, double midi) {
    const double f0 = MidiToHz(midi);
    Osc sq(rng.Uniform()), saw(rng.Uniform());
    Biquad lp(Kind::LowPass, rate, 2400, 0.8);
    Note n(Samples(rate, hold + 0.5));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The vibrato is absent for the first 0.15 s and reaches its full 0.6% at 0.45 s, so short
        // notes stay almost straight.
        const double f = f0 * (1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::clamp((t - 0.15) / 0.3, 0.0, 1.0));
        const double v = lp(static_cast<float>(0.5 * sq(Wave::Square, f, rate) + 0.5 * saw(Wave::Saw, f * 1.004, rate)));
        n[i] = static_cast<float>(v * Adsr(t, hold, 0.01, 0.2, 0.75, 0.1));
    }
    return n;
}

// ---- drums ----

Note Kick(int rate, Rng& rng, bool hard) {
    Osc body;
    Biquad click(Kind::LowPass, rate, 4000, 0.7);
    // The pitch starts at 48 Hz plus this sweep, 138 Hz for the hard kick and 108 Hz for the soft
    // one, and drops towards 48 Hz.
    const double sweep = hard ? 90 : 60;
    const double tau = hard ? 0.18 : 0.15;
    Note n(Samples(rate, 0.6));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = body(Wave::Sine, 48 + sweep * std::exp(-t / 0.03), rate) * AttackDecay(t, 0.001, tau);
        // Only the hard kick draws noise, so switching `hard` also shifts the random sequence for
        // later notes.
        if (hard) v += 0.3 * click(static_cast<float>(rng.Bipolar())) * std::exp(-t / 0.003);
        n[i] = static_cast<float>(v);
    }
    return n;
}

// Two sines that fade in about 50 ms give the drum its pitch, and longer-lasting noise gives the
// rattle. One noise sample per step feeds both filters, so their outputs are related layers of the
// same rattle.
Note Snare(int rate, Rng& rng) {
    Osc a, b;
    Biquad bp(Kind::BandPass, rate, 2500, 0.7), hp(Kind::HighPass, rate, 1500, 0.7);
    Note n(Samples(rate, 0.45));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const float noise = static_cast<float>(rng.Bipolar());
        const double tone = (0.5 * a(Wave::Sine, 190, rate) + 0.2 * b(Wave::Sine, 330, rate)) * std::exp(-t / 0.05);
        const double rattle = (bp(noise) + 0.6 * hp(noise)) * AttackDecay(t, 0.0005, 0.11);
        n[i] = static_cast<float>(tone + 0.8 * rattle);
    }
    return n;
}

// Closed or open hi-hat, or (soft) a shaker.
Note Hat(int rate, Rng& rng, double tau, double attack) {
    Biquad bp(Kind::BandPass, rate, 8000, 0.8), hp(Kind::HighPass, rate, 6000, 0.7);
    // Seven time constants after the attack the level is about 0.1%, so the length follows `tau`:
    // 0.035 with an attack of 0.008 gives 0.253 s.
    Note n(Samples(rate, attack + tau * 7));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const float noise = static_cast<float>(rng.Bipolar());
        n[i] = static_cast<float>((bp(noise) + hp(noise) * 0.5) * AttackDecay(t, attack, tau));
    }
    return n;
}

// Two quickly dying sines and a burst of band-passed noise. There is no attack ramp; the sines
// start at zero by themselves, and the noise supplies the tick.
Note Rim(int rate, Rng& rng) {
    Biquad bp(Kind::BandPass, rate, 1800, 2.0);
    Note n(Samples(rate, 0.1));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double v = std::sin(kTwoPi * 1700 * t) * std::exp(-t / 0.008) +
                         0.5 * std::sin(kTwoPi * 820 * t) * std::exp(-t / 0.012) +
                         bp(static_cast<float>(rng.Bipolar())) * std::exp(-t / 0.01);
        n[i] = static_cast<float>(v);
    }
    return n;
}

// The pitch starts near 1.5 times `freq` and settles within a few tens of milliseconds, so a 62 Hz
// tom begins near 93 Hz. The noise band is tied to `freq` and moves with the tuning.
Note Tom(int rate, Rng& rng, double freq) {
    Biquad bp(Kind::BandPass, rate, freq * 3, 1.0);
    Note n(Samples(rate, 0.9));
    double ph = 0;
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        ph += freq * (1.0 + 0.5 * std::exp(-t / 0.02)) / rate;
        const double v = std::sin(kTwoPi * ph) * AttackDecay(t, 0.001, 0.22) +
                         0.4 * bp(static_cast<float>(rng.Bipolar())) * std::exp(-t / 0.03);
        n[i] = static_cast<float>(v);
    }
    return n;
}

// Lasts five time constants of 0.7 s, down to under 1%. Lengthening it past kTailSeconds would let
// a late crash be cut off before the fold.
Note Crash(int rate, Rng& rng) {
    Biquad hp(Kind::HighPass, rate, 4000, 0.7), bp(Kind::BandPass, rate, 6500, 1.5);
    Note n(Samples(rate, 3.5));
    for (std::size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const float noise = static_cast<float>(rng.Bipolar());
        n[i] = static_cast<float>((hp(noise) + 0.5 * bp(noise)) * AttackDecay(t, 0.001, 0.7));
    }
    return n;
}

// ---- chords ----

struct Chord {
    // Listed from low to high; the arpeggio and pluck patterns index into it. The lowest tone need
    // not be the root: F is stored as 57, 60, 65, which is why the bass note has its own field.
    std::array<double, 3> tones;  // MIDI, around middle C
    double root;                  // MIDI, bass register
};

}  // namespace

// Menu: calm C major, eight bars. Pad, arpeggiated keys and a light groove; a flute
// melody answers in the second half.
void RenderMenuMusic(Buffer& out) {
    constexpr int kBars = 8;
    Rng rng(201);
    const int r = out.rate;
    // The loop holds 32 beats, so a 24 s buffer gives 0.75 s per beat, or 80 BPM.
    Mixer m(r, out.Time(out.size()), out.Time(out.size()) / (kBars * 4));
    const double beat = m.beat();
    const Chord C{{60, 64, 67}, 36}, Am{{57, 60, 64}, 45}, F{{57, 60, 65}, 41}, G{{55, 59, 62}, 43},
        Em{{55, 59, 64}, 40};
    const Chord bars[kBars] = {C, Am, F, G, C, Em, F, G};

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& ch = bars[bar];
        for (double tone : ch.tones) m.Add(Pad(r, rng, 4 * beat - 0.1, tone, 1400), m.At(bar, 0), 0.10, 0.6);

        // The chord an octave up, plus its lowest tone two octaves up. For C the pattern plays 72,
        // 76, 79, 84, 79, 76, 79, 76.
        const double arp[4] = {ch.tones[0] + 12, ch.tones[1] + 12, ch.tones[2] + 12, ch.tones[0] + 24};
        const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        const double arpGain = bar < 4 ? 0.11 : 0.08;  // steps back once the flute comes in
        for (int k = 0; k < 8; ++k) m.Add(Keys(r, beat * 0.45, arp[pattern[k]]), m.At(bar, k * 0.5), arpGain, 0.5);

        // The three bass notes start on beats 0, 2.5 and 3, and each hold ends a tenth of a beat
        // before the next note, or the next bar, begins.
        m.Add(SoftBass(r, beat * 2.4, ch.root), m.At(bar, 0), 0.32, 0.1);
        m.Add(SoftBass(r, beat * 0.4, ch.root + 12), m.At(bar, 2.5), 0.22, 0.1);
        m.Add(SoftBass(r, beat * 0.9, ch.root), m.At(bar, 3), 0.28, 0.1);

        m.Add(Kick(r, rng, false), m.At(bar, 0), 0.45, 0.0);
        m.Add(Kick(r, rng, false), m.At(bar, 2), 0.4, 0.0);
        // The extra kick in odd bars lands together with the bass's octave jump.
        if (bar % 2 == 1) m.Add(Kick(r, rng, false), m.At(bar, 2.5), 0.25, 0.0);
        m.Add(Rim(r, rng), m.At(bar, 1), 0.12, 0.4);
        m.Add(Rim(r, rng), m.At(bar, 3), 0.12, 0.4);
        for (int k = 0; k < 8; ++k) {
            // Odd k falls between the beats, so the shaker leans on the off-beats.
            const double accent = k % 2 ? 0.07 : 0.045;
            m.Add(Hat(r, rng, 0.035, 0.008), m.At(bar, k * 0.5), accent * rng.Range(0.85, 1.1), 0.2);
        }
    }

    // `bar` counts from the start of the loop; `beat` and `len` are in beats, and `len` becomes
    // seconds only when the note is rendered.
    struct Step { int bar; double beat, len, midi; };
    const Step melody[] = {
        {4, 0, 1.5, 76}, {4, 1.5, 0.5, 74}, {4, 2, 1, 72},   {4, 3, 1, 67},
        {5, 0, 1.5, 71}, {5, 1.5, 0.5, 72}, {5, 2, 2, 74},
        {6, 0, 1, 72},   {6, 1, 1, 69},     {6, 2, 1.5, 77}, {6, 3.5, 0.5, 76},
        {7, 0, 3, 74},   {7, 3, 1, 71},
    };
    for (const Step& s : melody) m.Add(Flute(r, rng, s.len * beat - 0.04, s.midi), m.At(s.bar, s.beat), 0.2, 0.7);

    m.Render(out, 0.84, 0.9);
}

// Battle: A minor at a driving tempo, twelve bars (three rounds of Am F G E). Pulse bass,
// string ostinato and drums throughout; the lead enters in round two and doubles up in round three.
void RenderBattleMusic(Buffer& out) {
    constexpr int kBars = 12;
    Rng rng(301);
    const int r = out.rate;
    Mixer m(r, out.Time(out.size()), out.Time(out.size()) / (kBars * 4));
    const double beat = m.beat();
    const Chord Am{{57, 60, 64}, 33}, F{{57, 60, 65}, 29}, G{{55, 59, 62}, 31}, E{{56, 59, 64}, 28};
    const Chord round[4] = {Am, F, G, E};

    for (int bar = 0; bar < kBars; ++bar) {
        // The four chords repeat through `bar % 4`, so bars 0, 4 and 8 open a round.
        const Chord& ch = round[bar % 4];
        const bool late = bar >= 8;
        for (double tone : ch.tones) m.Add(Pad(r, rng, 4 * beat - 0.05, tone - 12, 900), m.At(bar, 0), late ? 0.09 : 0.06, 0.5);

        const int octave[8] = {0, 0, 12, 0, 0, 12, 0, 12};
        // The stored roots are very low, so the line plays an octave above them: in A minor 45
        // (110 Hz), with jumps to 57.
        for (int k = 0; k < 8; ++k) m.Add(PulseBass(r, rng, beat * 0.4, ch.root + 12 + octave[k]), m.At(bar, k * 0.5), 0.2, 0.0);

        const int pattern[8] = {0, 2, 1, 2, 0, 2, 1, 2};
        for (int k = 0; k < 8; ++k) {
            m.Add(Pluck(r, rng, beat * 0.25, ch.tones[pattern[k]] + 12), m.At(bar, k * 0.5), k % 2 ? 0.07 : 0.1, 0.5);
        }

        const bool four = bar >= 4;
        for (int b = 0; b < 4; ++b) {
            if (four || b % 2 == 0) m.Add(Kick(r, rng, true), m.At(bar, b), 0.55, 0.0);
        }
        // The first round has kicks on beats 0 and 2 plus this one at 2.5; from bar 4 on, a kick
        // on each beat takes over.
        if (!four) m.Add(Kick(r, rng, true), m.At(bar, 2.5), 0.4, 0.0);
        m.Add(Snare(r, rng), m.At(bar, 1), 0.32, 0.35);
        m.Add(Snare(r, rng), m.At(bar, 3), 0.32, 0.35);
        const int hats = late ? 16 : 8;
        for (int k = 0; k < hats; ++k) {
            // Picks the hit halfway through each beat at either density: k % 2 == 1 with 8 hats, k
            // % 4 == 2 with 16. Doubling the hats therefore leaves the accents where they were.
            const double accent = (k % (hats / 4) == hats / 8) ? 0.09 : 0.05;
            m.Add(Hat(r, rng, 0.02, 0.0005), m.At(bar, k * 4.0 / hats), accent * rng.Range(0.85, 1.1), 0.1);
        }
        if (bar % 4 == 0) {
            m.Add(Crash(r, rng), m.At(bar, 0), bar == 0 ? 0.1 : 0.16, 0.4);
            m.Add(Tom(r, rng, 62), m.At(bar, 0), 0.45, 0.3);
        }
    }
    // A tom run down into the loop point.
    const double fill[4] = {196, 165, 131, 98};
    // Sixteenth notes on the last beat of the last bar. Their ring-out crosses the loop end and is
    // folded under the crash and low tom of bar 0.
    for (int k = 0; k < 4; ++k) m.Add(Tom(r, rng, fill[k]), m.At(kBars - 1, 3 + k * 0.25), 0.28, 0.3);

    // Here `bar` is relative to a four-bar round, not to the loop.
    struct Step { int bar; double beat, len, midi; };
    const Step lead[] = {
        {0, 0, 1, 69},   {0, 1, 1, 72},     {0, 2, 1.5, 76}, {0, 3.5, 0.5, 74},
        {1, 0, 1.5, 72}, {1, 1.5, 0.5, 74}, {1, 2, 2, 77},
        {2, 0, 1, 79},   {2, 1, 1, 77},     {2, 2, 1, 74},   {2, 3, 1, 71},
        {3, 0, 3, 68},   {3, 3, 1, 71},
    };
    // Starts at 1, which leaves bars 0 to 3 without a lead; the phrase then plays in bars 4 to 7
    // and again in 8 to 11.
    for (int roundNo = 1; roundNo < 3; ++roundNo) {
        for (const Step& s : lead) {
            const int bar = s.bar + 4 * roundNo;
            m.Add(Lead(r, rng, s.len * beat - 0.03, s.midi), m.At(bar, s.beat), 0.13, 0.5);
            // The doubling is an octave up at under half the gain, so it brightens the line
            // without covering it.
            if (roundNo == 2) m.Add(Lead(r, rng, s.len * beat - 0.03, s.midi + 12), m.At(bar, s.beat), 0.06, 0.6);
        }
    }

    m.Render(out, 0.8, 0.7);
}

}  // namespace vantor::synth
