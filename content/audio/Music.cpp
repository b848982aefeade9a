// Ambient tracks: a low drone on the key's root and fifth, slow pad chords
// walking the key's scale, an optional sparse bell arpeggio, all through a
// small reverb. Each track takes its own key, mode and pace from its
// parameters; its name seeds the chord walk and the arpeggio. A track fades
// out at its end, or, when it loops, folds its end over its start.

#include <array>
#include <cmath>
#include <stdexcept>

#include "content/audio/Dsp.h"
#include "content/audio/Synth.h"

namespace audio
{
namespace
{

constexpr double kMusicPeak = 0.4;

struct Mode
{
    const char* name;
    std::array<int, 7> steps;
};

constexpr Mode kModes[] = {
    {"minor", {0, 2, 3, 5, 7, 8, 10}},    {"major", {0, 2, 4, 5, 7, 9, 11}},
    {"dorian", {0, 2, 3, 5, 7, 9, 10}},   {"lydian", {0, 2, 4, 6, 7, 9, 11}},
    {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
};

const Mode& FindMode(const std::string& name)
{
    for (const Mode& mode : kModes)
        if (name == mode.name) return mode;
    throw std::runtime_error("unknown mode \"" + name + "\"");
}

// Semitones above the root of scale degree `degree` (any whole number).
int DegreeSteps(const Mode& mode, int degree)
{
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return mode.steps[size_t(degree - octave * 7)] + 12 * octave;
}

// A small Schroeder reverb: four damped combs into two all-passes.
class Reverb
{
  public:
    explicit Reverb(int rate)
    {
        for (double ms : {29.7, 37.1, 41.1, 43.7})
            combs_.push_back(Line(size_t(ms * rate / 1000)));
        for (double ms : {5.0, 1.7})
            passes_.push_back(Line(size_t(ms * rate / 1000)));
    }

    double operator()(double in)
    {
        double sum = 0;
        for (Line& comb : combs_)
        {
            const double out = comb.buffer[comb.at];
            comb.damp += 0.3 * (out - comb.damp);
            comb.buffer[comb.at] = in + comb.damp * 0.84;
            comb.at = (comb.at + 1) % comb.buffer.size();
            sum += out;
        }
        double out = sum * 0.25;
        for (Line& pass : passes_)
        {
            const double delayed = pass.buffer[pass.at];
            pass.buffer[pass.at] = out + delayed * 0.5;
            pass.at = (pass.at + 1) % pass.buffer.size();
            out = delayed - out * 0.5;
        }
        return out;
    }

  private:
    struct Line
    {
        explicit Line(size_t size) : buffer(std::max<size_t>(size, 1), 0.0) {}
        std::vector<double> buffer;
        size_t at = 0;
        double damp = 0;
    };
    std::vector<Line> combs_, passes_;
};

struct Bell
{
    double start, frequency;
};

} // namespace

std::vector<float> SynthTrack(const SoundJob& job)
{
    art::Random random(job.seed);
    const Mode& mode = FindMode(job.params.Text("mode", "minor"));
    const double root = Semitones(55.0, job.params.Number("root", 0));
    const double pulse = job.params.Number("pulse", 10);
    const double arpRate = job.params.Number("arp", 0);
    const double bright = job.params.Number("bright", 900);
    const bool loop = job.params.Number("loop", 0) != 0;
    const int64_t overlap = loop ? int64_t(job.rate) * 4 : 0;
    const int64_t total = job.frames + overlap;
    const double seconds = double(total) / job.rate;

    // The chord walk: scale degrees from a seeded walk that favours small moves.
    std::vector<int> chords;
    int degree = 0;
    for (double t = 0; t < seconds + pulse; t += pulse)
    {
        chords.push_back(degree);
        static constexpr int kMoves[] = {3, 4, -2, 5, 2, -3};
        degree = (degree + kMoves[random.Next() % 6]) % 7;
    }
    std::vector<Bell> bells;
    if (arpRate > 0)
        for (double t = random.Range(2, 5); t < seconds; t += random.Range(0.5, 1.5) / arpRate)
        {
            const int chord = chords[size_t(t / pulse)];
            const int note = chord + 2 * int(random.Next() % 4);
            bells.push_back(Bell{t, Semitones(root * 4, DegreeSteps(mode, note))});
        }

    std::vector<float> out(size_t(total), 0.0f);
    std::vector<double> phases(24, 0.0);
    LowPass padTone(bright, job.rate), droneTone(300, job.rate);
    Reverb reverb(job.rate);
    size_t nextBell = 0;
    std::vector<const Bell*> ringing;
    for (int64_t i = 0; i < total; ++i)
    {
        const double t = double(i) / job.rate;
        // Drone: root and fifth, breathing slowly.
        const double breath = 0.75 + 0.25 * std::sin(kTau * t / 23);
        double drone =
            std::sin(kTau * root * t) + 0.5 * std::sin(kTau * root * 1.5 * t) + 0.3 * Saw(root * 0.5 * t);
        drone = droneTone(drone) * breath;
        // Pads: the current chord and the one before, swelling across each other.
        double pad = 0;
        const auto chordAt = size_t(t / pulse);
        for (size_t c = chordAt > 0 ? chordAt - 1 : 0; c <= chordAt; ++c)
        {
            const double local = t - double(c) * pulse;
            const double envelope = Swell(local, pulse + 3, 3, 3);
            if (envelope <= 0) continue;
            for (int v = 0; v < 3; ++v)
            {
                const double frequency = Semitones(root * 2, DegreeSteps(mode, chords[c] + 2 * v));
                const size_t slot = (c % 2) * 12 + size_t(v) * 2;
                phases[slot] += frequency * 1.003 / job.rate;
                phases[slot + 1] += frequency * 0.997 / job.rate;
                pad += envelope * (Saw(phases[slot]) + Saw(phases[slot + 1])) * 0.5;
            }
        }
        pad = padTone(pad) * 0.6;
        // Bells: sine partials with a long decay.
        while (nextBell < bells.size() && bells[nextBell].start <= t)
            ringing.push_back(&bells[nextBell++]);
        double bell = 0;
        for (size_t b = 0; b < ringing.size();)
        {
            const double local = t - ringing[b]->start;
            if (local > 6)
            {
                ringing.erase(ringing.begin() + ptrdiff_t(b));
                continue;
            }
            const double phase = kTau * ringing[b]->frequency * local;
            bell += Pluck(local, 0.01, 1.2) * (std::sin(phase) + 0.25 * std::sin(2 * phase));
            ++b;
        }
        const double dry = 0.5 * drone + pad + 0.35 * bell;
        out[size_t(i)] = float(dry * 0.7 + reverb(dry) * 0.6);
    }
    if (loop)
        out = FoldLoop(std::move(out), job.frames, overlap);
    else
    {
        // In softly; out over the last eight seconds.
        const double length = double(job.frames) / job.rate;
        for (int64_t i = 0; i < job.frames; ++i)
        {
            const double t = double(i) / job.rate;
            out[size_t(i)] *= float(std::min({1.0, t / 2, std::max(0.0, (length - t) / 8)}));
        }
    }
    Normalise(out, kMusicPeak);
    return out;
}

} // namespace audio
