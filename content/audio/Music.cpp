// Ambient tracks in stereo: a low drone on the key's root and fifth in the
// middle, slow pad chords walking the key's scale with their detuned voices
// standing apart and a glassy octave above them, an optional sparse bell
// arpeggio whose notes stand across the field, and a faint breath of high
// noise, different on each side, that gives the room its air; all through a
// small reverb whose two sides differ. The drone is kept low in the mix so
// that the pads and bells carry the music where the ear is keenest. Each
// track takes its own key, mode and pace from its parameters; its name seeds
// the chord walk, the arpeggio and the breath. A track fades out at its end,
// or, when it loops, folds its end over its start. The content build sets
// its loudness.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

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

// A small Schroeder reverb: four damped combs into two all-passes. The
// right channel's lines are `spread` milliseconds longer than the left's, so
// the two tails share a colour but not a waveform: the room sounds wide even
// where the dry sound stands in the middle.
class Reverb
{
  public:
    Reverb(int rate, double spread)
    {
        for (double ms : {29.7, 37.1, 41.1, 43.7})
            combs_.push_back(Line(size_t((ms + spread) * rate / 1000)));
        for (double ms : {5.0, 1.7})
            passes_.push_back(Line(size_t((ms + spread * 0.5) * rate / 1000)));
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

// How far the right reverb's lines outrun the left's (ms).
constexpr double kReverbSpreadMs = 1.1;

// Where a voice stands: gains of the left and right channel, equal in power
// across the field (position -1 is hard left, 0 the middle, 1 hard right).
struct Pan
{
    double left = 1, right = 1;
};

Pan PanAt(double position)
{
    const double angle = (std::clamp(position, -1.0, 1.0) + 1) * std::numbers::pi / 4;
    return Pan{std::cos(angle), std::sin(angle)};
}

// Each pad voice is two saws detuned apart; they stand this far either side
// of the middle, so the beating between them moves across the field.
constexpr double kPadSpread = 0.7;
// Arpeggio notes stand across the field by their place in the chord (the
// lowest left, the highest right), with a little seeded wander.
constexpr double kBellField = 0.75, kBellWander = 0.15;
// The pads' filter opens this many times the track's `bright`, their glass
// layer an octave up sings at this share, and the air (noise above a few
// kHz, swelling slowly) breathes at this level.
constexpr double kPadOpening = 4, kGlassLevel = 0.22;
constexpr double kAirFrom = 4000, kAirLevel = 0.25;
// A bell's upper partials: ratio to its note, level and share of its decay.
struct Partial
{
    double ratio, level, decay;
};
constexpr Partial kBellPartials[] = {
    {1, 1, 1}, {2, 0.3, 0.7}, {3.01, 0.25, 0.4}, {5.43, 0.18, 0.25}, {8.9, 0.1, 0.15}};

struct Bell
{
    double start, frequency;
    Pan pan;
};

// A track that does not loop comes in softly and goes out over its last
// eight seconds.
std::vector<float> FadeEnds(std::vector<float> samples, const SoundJob& job)
{
    const double length = double(job.frames) / job.rate;
    for (int64_t i = 0; i < job.frames; ++i)
    {
        const double t = double(i) / job.rate;
        samples[size_t(i)] *= float(std::min({1.0, t / 2, std::max(0.0, (length - t) / 8)}));
    }
    return samples;
}

} // namespace

Channels SynthTrack(const SoundJob& job)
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
    // The pad voices' pitches, chord by chord.
    std::vector<std::array<double, 3>> padPitches;
    for (int chord : chords)
        padPitches.push_back({Semitones(root * 2, DegreeSteps(mode, chord)),
                              Semitones(root * 2, DegreeSteps(mode, chord + 2)),
                              Semitones(root * 2, DegreeSteps(mode, chord + 4))});
    std::vector<Bell> bells;
    if (arpRate > 0)
        for (double t = random.Range(2, 5); t < seconds; t += random.Range(0.5, 1.5) / arpRate)
        {
            const int chord = chords[size_t(t / pulse)];
            const int place = int(random.Next() % 4);
            const double position = kBellField * (place / 1.5 - 1) + random.Range(-kBellWander, kBellWander);
            bells.push_back(
                Bell{t, Semitones(root * 4, DegreeSteps(mode, chord + 2 * place)), PanAt(position)});
        }

    Channels out(2, std::vector<float>(size_t(total), 0.0f));
    std::vector<double> phases(12, 0.0);
    const Pan padWide = PanAt(-kPadSpread);
    LowPass padLeft(bright * kPadOpening, job.rate), padRight(bright * kPadOpening, job.rate),
        droneTone(300, job.rate);
    HighPass airLeft(kAirFrom, job.rate), airRight(kAirFrom, job.rate);
    Reverb reverbLeft(job.rate, 0), reverbRight(job.rate, kReverbSpreadMs);
    size_t nextBell = 0;
    std::vector<const Bell*> ringing;
    for (int64_t i = 0; i < total; ++i)
    {
        const double t = double(i) / job.rate;
        // Drone: root, fifth and octave, breathing slowly, in the middle.
        const double breath = 0.75 + 0.25 * std::sin(kTau * t / 23);
        double drone = std::sin(kTau * root * t) + 0.5 * std::sin(kTau * root * 1.5 * t) +
                       0.3 * std::sin(kTau * root * 2 * t);
        drone = droneTone(drone) * breath;
        // Pads: the current chord and the one before, swelling across each
        // other; each voice's sharp saw on one side, its flat saw on the other,
        // the sides swapping from voice to voice.
        double padL = 0, padR = 0, glass = 0;
        const auto chordAt = size_t(t / pulse);
        for (size_t c = chordAt > 0 ? chordAt - 1 : 0; c <= chordAt; ++c)
        {
            const double local = t - double(c) * pulse;
            const double envelope = Swell(local, pulse + 3, 3, 3);
            if (envelope <= 0) continue;
            for (size_t v = 0; v < 3; ++v)
            {
                const size_t slot = (c % 2) * 6 + v * 2;
                const double sharpStep = padPitches[c][v] * 1.003 / job.rate;
                const double flatStep = padPitches[c][v] * 0.997 / job.rate;
                phases[slot] += sharpStep;
                phases[slot + 1] += flatStep;
                const double sharp = envelope * SmoothSaw(phases[slot], sharpStep) * 0.5;
                const double flat = envelope * SmoothSaw(phases[slot + 1], flatStep) * 0.5;
                glass += envelope * std::sin(kTau * 2 * phases[slot + 1]);
                const bool swap = v % 2 == 1;
                padL += (swap ? flat : sharp) * padWide.left + (swap ? sharp : flat) * padWide.right;
                padR += (swap ? flat : sharp) * padWide.right + (swap ? sharp : flat) * padWide.left;
            }
        }
        padL = padLeft(padL) * 0.6 + kGlassLevel * glass * padWide.left;
        padR = padRight(padR) * 0.6 + kGlassLevel * glass * padWide.right;
        // Bells: sine partials with a long decay, each at its own place.
        while (nextBell < bells.size() && bells[nextBell].start <= t)
            ringing.push_back(&bells[nextBell++]);
        double bellL = 0, bellR = 0;
        for (size_t b = 0; b < ringing.size();)
        {
            const double local = t - ringing[b]->start;
            if (local > 6)
            {
                ringing.erase(ringing.begin() + ptrdiff_t(b));
                continue;
            }
            const double phase = kTau * ringing[b]->frequency * local;
            double bell = 0;
            for (const Partial& partial : kBellPartials)
                bell +=
                    partial.level * std::sin(partial.ratio * phase) * Pluck(local, 0.01, 1.2 * partial.decay);
            bellL += bell * ringing[b]->pan.left;
            bellR += bell * ringing[b]->pan.right;
            ++b;
        }
        // Air: each side its own noise, only its top, swelling with the pads.
        const double swell = kAirLevel * (0.6 + 0.4 * std::sin(kTau * t / 11));
        const double airL = swell * airLeft(Noise(random)), airR = swell * airRight(Noise(random));
        const double dryL = 0.3 * drone + padL + 0.35 * bellL + airL;
        const double dryR = 0.3 * drone + padR + 0.35 * bellR + airR;
        const double send = (dryL + dryR) * 0.5;
        out[0][size_t(i)] = float(dryL * 0.7 + reverbLeft(send) * 0.6);
        out[1][size_t(i)] = float(dryR * 0.7 + reverbRight(send) * 0.6);
    }
    for (std::vector<float>& channel : out)
        channel =
            loop ? FoldLoop(std::move(channel), job.frames, overlap) : FadeEnds(std::move(channel), job);
    Normalise(out, kMusicPeak);
    return out;
}

} // namespace audio
