#pragma once
// The few voices and filters the synthesisers are built from.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/art/ArtKit.h"

namespace audio
{

inline constexpr double kTau = 2 * std::numbers::pi;

// A one-pole low-pass: soft, cheap, never rings.
class LowPass
{
  public:
    LowPass(double cutoff, int rate) { Tune(cutoff, rate); }
    void Tune(double cutoff, int rate) { k_ = 1 - std::exp(-kTau * std::max(cutoff, 1.0) / rate); }
    double operator()(double in) { return state_ += k_ * (in - state_); }

  private:
    double k_ = 1, state_ = 0;
};

// Attack, then exponential decay with time constant `decay` (seconds).
inline double Pluck(double t, double attack, double decay)
{
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Rises over `attack`, holds, falls over `release` before `length`.
inline double Swell(double t, double length, double attack, double release)
{
    if (t < 0 || t > length) return 0;
    return std::min({1.0, t / attack, (length - t) / release});
}

// White noise in -1..1 from a seeded generator.
inline double Noise(art::Random& random)
{
    return random.Uniform() * 2 - 1;
}

// A naive saw (soft enough once low-passed at our sample rates).
inline double Saw(double phase)
{
    return 2 * (phase - std::floor(phase)) - 1;
}

// A saw whose jumps are rounded over one sample either side (`step` is the
// phase advance per sample), so bright voices do not fold their top
// harmonics back down as a hiss at the music's rate.
inline double SmoothSaw(double phase, double step)
{
    const double t = phase - std::floor(phase);
    double value = 2 * t - 1;
    if (t < step)
    {
        const double x = t / step;
        value -= x + x - x * x - 1;
    }
    else if (t > 1 - step)
    {
        const double x = (t - 1) / step;
        value -= x * x + x + x + 1;
    }
    return value;
}

// A one-pole high-pass: what the low-pass takes away.
class HighPass
{
  public:
    HighPass(double cutoff, int rate) : low_(cutoff, rate) {}
    double operator()(double in) { return in - low_(in); }

  private:
    LowPass low_;
};

inline double Semitones(double base, double steps)
{
    return base * std::pow(2.0, steps / 12);
}

} // namespace audio
