// The game's effects: chimes and blips, noise bursts for collisions and
// blasts, shots, and the four loops. A sound's name seeds its variation, so
// the a, b and c variants of one effect differ in pitch and texture while
// the recipe and the loudness stay the same.

#include <cmath>
#include <stdexcept>
#include <utility>

#include "content/audio/Dsp.h"
#include "content/audio/Synth.h"

namespace audio
{
namespace
{

// Effects peak at about -6 dBFS; the content build sets the exact level.
constexpr double kEffectPeak = 0.5;

// Fades the last few milliseconds so no effect ends on a click.
void SoftEnd(std::vector<float>& samples, int rate)
{
    const auto fade = std::min<size_t>(samples.size(), size_t(rate / 100));
    for (size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= float(double(i) / double(fade));
}

Channels Finish(std::vector<float> samples, int rate)
{
    SoftEnd(samples, rate);
    Channels sound{std::move(samples)};
    Normalise(sound, kEffectPeak);
    return sound;
}

} // namespace

Channels SynthTone(const SoundJob& job)
{
    art::Random random(job.seed);
    const double pitch = Semitones(job.params.Number("pitch", 660), random.Range(-2, 2));
    const int notes = int(job.params.Number("notes", 1));
    const double step = job.params.Number("step", 4), gap = job.params.Number("gap", 0.08);
    const double decay = job.params.Number("decay", 0.15) * random.Range(0.85, 1.2);
    const double sweep = job.params.Number("sweep", 0);
    const double bell = job.params.Number("bell", 0.3) * random.Range(0.6, 1.4);
    const double partial = random.Range(2.6, 3.1);
    std::vector<float> out(size_t(job.frames), 0.0f);
    LowPass soften(6000, job.rate);
    for (int64_t i = 0; i < job.frames; ++i)
    {
        const double t = double(i) / job.rate;
        double sum = 0;
        for (int n = 0; n < notes; ++n)
        {
            const double local = t - n * gap;
            if (local < 0) break;
            const double frequency = Semitones(pitch, n * step + sweep * std::min(1.0, local / (decay * 3)));
            // Phase from the integral of a linear sweep is close enough over one short note.
            const double phase = kTau * frequency * local;
            const double envelope = Pluck(local, 0.004, decay);
            sum += envelope *
                   (std::sin(phase) + bell * std::sin(phase * partial) * Pluck(local, 0.002, decay * 0.4));
        }
        out[size_t(i)] = float(soften(sum));
    }
    return Finish(std::move(out), job.rate);
}

// A soft key tap for typed text: a muffled knock of two damped modes with a
// breath of filtered noise, then the key's fainter, lower return a moment
// later. The game restarts it twice in quick succession for every letter
// pair, cutting the first play short, so a pair sounds as knock and return
// rather than as two equal clicks; both die away long before the next pair.
Channels SynthTap(const SoundJob& job)
{
    art::Random random(job.seed);
    const double pitch = job.params.Number("pitch", 520);
    const double decay = job.params.Number("decay", 0.003);
    const double back = job.params.Number("return", 0.02);
    struct Stroke
    {
        double start, pitch, level;
    };
    const Stroke strokes[] = {{0, pitch, 1.0}, {back, Semitones(pitch, -5), 0.45}};
    std::vector<float> out(size_t(job.frames), 0.0f);
    LowPass muffle(3000, job.rate), breath(1800, job.rate);
    for (int64_t i = 0; i < job.frames; ++i)
    {
        const double t = double(i) / job.rate;
        double sum = 0;
        for (const Stroke& stroke : strokes)
        {
            const double local = t - stroke.start;
            if (local < 0) continue;
            const double body =
                std::sin(kTau * stroke.pitch * local) +
                0.35 * std::sin(kTau * stroke.pitch * 2.3 * local) * Pluck(local, 0.001, decay * 0.5);
            sum += stroke.level * Pluck(local, 0.0015, decay) * (body + 0.4 * breath(Noise(random)));
        }
        out[size_t(i)] = float(muffle(sum));
    }
    return Finish(std::move(out), job.rate);
}

Channels SynthNoise(const SoundJob& job)
{
    art::Random random(job.seed);
    const double cutoff = job.params.Number("cutoff", 2000) * random.Range(0.75, 1.3);
    const double endCutoff = cutoff * job.params.Number("sweep", 0.4);
    const double decay = job.params.Number("decay", 0.2) * random.Range(0.85, 1.2);
    const double rise = job.params.Number("rise", 0.005);
    const double thump = job.params.Number("thump", 0) * random.Range(0.85, 1.15);
    const double grit = random.Range(0.1, 0.5);
    const double length = double(job.frames) / job.rate;
    std::vector<float> out(size_t(job.frames), 0.0f);
    LowPass body(cutoff, job.rate), dark(cutoff * 0.25, job.rate);
    double thumpPhase = 0;
    for (int64_t i = 0; i < job.frames; ++i)
    {
        const double t = double(i) / job.rate, through = t / length;
        body.Tune(cutoff + (endCutoff - cutoff) * through, job.rate);
        const double white = Noise(random);
        // Grit: sparse crackles over the smooth body.
        const double crackle = random.Uniform() < 0.002 ? Noise(random) * grit * 4 : 0;
        const double envelope =
            rise > 0.01 ? std::sin(std::numbers::pi * std::min(1.0, t / length)) * Pluck(t, rise, decay * 4)
                        : Pluck(t, rise, decay);
        double sample = (body(white) * 0.8 + dark(white) * 1.2 + crackle) * envelope;
        if (thump > 0)
        {
            thumpPhase += kTau * thump * (1 - 0.5 * std::min(1.0, t / 0.3)) / job.rate;
            sample += 0.9 * std::sin(thumpPhase) * Pluck(t, 0.003, 0.12);
        }
        out[size_t(i)] = float(sample);
    }
    return Finish(std::move(out), job.rate);
}

Channels SynthShot(const SoundJob& job)
{
    art::Random random(job.seed);
    const double pitch = Semitones(job.params.Number("pitch", 900), random.Range(-1.5, 1.5));
    const double drop = job.params.Number("drop", -24), decay = job.params.Number("decay", 0.12);
    const double buzz = job.params.Number("buzz", 0.3);
    const int repeat = int(job.params.Number("repeat", 1));
    const double spacing = job.params.Number("spacing", 0.09);
    std::vector<float> out(size_t(job.frames), 0.0f);
    LowPass soften(5000, job.rate);
    for (int r = 0; r < repeat; ++r)
    {
        double phase = 0;
        const double start = r * spacing, shift = random.Range(-1, 1);
        for (int64_t i = int64_t(start * job.rate); i < job.frames; ++i)
        {
            const double local = double(i) / job.rate - start;
            const double frequency = Semitones(pitch, shift + drop * std::min(1.0, local / (decay * 2)));
            phase += frequency / job.rate;
            const double voice = (1 - buzz) * std::sin(kTau * phase) + buzz * Saw(phase);
            out[size_t(i)] += float(voice * Pluck(local, 0.002, decay));
        }
    }
    for (float& s : out)
        s = float(soften(s));
    return Finish(std::move(out), job.rate);
}

Channels SynthLoop(const SoundJob& job)
{
    art::Random random(job.seed);
    const std::string kind = job.params.Text("kind", "rumble");
    const double pitch = job.params.Number("pitch", 55), cutoff = job.params.Number("cutoff", 400);
    if (kind != "rumble" && kind != "drone" && kind != "crackle" && kind != "shimmer")
        throw std::runtime_error("unknown loop kind \"" + kind + "\"");
    const int64_t overlap = job.rate / 4;
    std::vector<float> raw(size_t(job.frames + overlap), 0.0f);
    LowPass body(cutoff, job.rate), air(cutoff * 4, job.rate);
    for (size_t i = 0; i < raw.size(); ++i)
    {
        const double t = double(i) / job.rate;
        const double white = Noise(random);
        double sample = 0;
        if (kind == "rumble")
            sample = body(white) * 2 + 0.15 * air(white) + 0.3 * std::sin(kTau * pitch * t);
        else if (kind == "drone")
            sample = std::sin(kTau * pitch * t + 2 * std::sin(kTau * 0.5 * t)) *
                         (0.7 + 0.3 * std::sin(kTau * 1.5 * t)) +
                     0.5 * body(white);
        else if (kind == "crackle")
            sample =
                body(white) * 1.5 + (random.Uniform() < 0.004 ? Noise(random) * 2 : 0) + 0.2 * air(white);
        else
            sample = (std::sin(kTau * pitch * t) + 0.6 * std::sin(kTau * pitch * 1.5 * t) +
                      0.4 * std::sin(kTau * pitch * 2.01 * t)) *
                         (0.6 + 0.4 * std::sin(kTau * 6 * t)) +
                     0.1 * air(white);
        raw[i] = float(sample);
    }
    Channels looped{FoldLoop(std::move(raw), job.frames, overlap)};
    Normalise(looped, kEffectPeak);
    return looped;
}

} // namespace audio
