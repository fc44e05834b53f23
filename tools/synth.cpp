// Synthesises the game's sound effects and music into 16-bit mono WAV files, with the standard
// library only: every effect is a short recipe of oscillators, noise and envelopes, and every piece
// of music is composed here from a chord progression, a motif and its variations, played by a few
// instruments (lead, bells, pad, bass, drums). The sounds are original and rebuild identically.
// Usage: ski-synth OUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
using Wave = std::vector<float>;

// A small deterministic random source (the same sounds on every machine).
class Rng {
public:
    explicit Rng(uint64_t seed) : m_s(seed * 2654435761u + 1) {}
    double Unit() {  // [0, 1)
        m_s ^= m_s << 13;
        m_s ^= m_s >> 7;
        m_s ^= m_s << 17;
        return double(m_s >> 11) / double(uint64_t(1) << 53);
    }
    double Signed() { return Unit() * 2.0 - 1.0; }
    int Below(int n) { return int(Unit() * n) % n; }

private:
    uint64_t m_s;
};

int Samples(double seconds) { return int(std::lround(seconds * kRate)); }
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Adds `w` into `out` from sample `at` on, scaled by `gain`.
void Add(Wave& out, const Wave& w, int at, float gain = 1.f) {
    if (at < 0) return;
    if (out.size() < size_t(at) + w.size()) out.resize(size_t(at) + w.size());
    for (size_t i = 0; i < w.size(); ++i) out[size_t(at) + i] += w[i] * gain;
}

Wave Concat(std::initializer_list<Wave> parts) {
    Wave out;
    for (const Wave& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Attack, then hold, then release to 0 at the end; times in seconds.
float Envelope(int i, int n, double attack, double release) {
    const double t = double(i) / kRate, total = double(n) / kRate;
    const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    const double r = release > 0 ? std::min(1.0, (total - t) / release) : 1.0;
    return float(std::clamp(std::min(a, r), 0.0, 1.0));
}

enum class Shape { Sine, Triangle, Square, Saw };

double Osc(Shape shape, double phase) {
    const double x = phase - std::floor(phase);
    switch (shape) {
        case Shape::Sine: return std::sin(2 * kPi * x);
        case Shape::Triangle: return 4.0 * std::fabs(x - 0.5) - 1.0;
        case Shape::Square: return x < 0.5 ? 1.0 : -1.0;
        case Shape::Saw: return 2.0 * x - 1.0;
    }
    return 0.0;
}

// A tone whose frequency follows `freq(t)`.
Wave Tone(const std::function<double(double)>& freq, double seconds, Shape shape, float volume, double attack = 0.005,
          double release = 0.1) {
    const int n = Samples(seconds);
    Wave w(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        phase += freq(double(i) / kRate) / kRate;
        w[size_t(i)] = float(Osc(shape, phase)) * volume * Envelope(i, n, attack, release);
    }
    return w;
}

// Noise through a one-pole low-pass (`smooth` near 1 is darker).
Wave Noise(double seconds, float volume, double smooth, uint64_t seed, double attack = 0.005, double release = 0.1) {
    Rng rng(seed);
    const int n = Samples(seconds);
    Wave w(static_cast<size_t>(n));
    double last = 0;
    for (int i = 0; i < n; ++i) {
        last = last * smooth + rng.Signed() * (1 - smooth);
        w[size_t(i)] = float(last) * volume * Envelope(i, n, attack, release);
    }
    return w;
}

// A loop that wraps without a click: the tail is cross-faded into the head, then cut off.
Wave Seamless(Wave w, double overlap) {
    const size_t n = size_t(Samples(overlap));
    Wave body(w.begin(), w.end() - long(n));
    for (size_t i = 0; i < n; ++i) {
        const float k = float(i) / float(n);
        body[i] = body[i] * k + w[w.size() - n + i] * (1 - k);
    }
    return body;
}

// ---------------------------------------------------------------- instruments

enum class Voice { Lead, Bell, Pluck, Pad, Bass, Kick, Snare, Hat };

Wave RenderNote(Voice voice, double midi, double seconds, uint64_t seed);

// One note of an instrument, `seconds` long (the sound may ring on past it); a piece plays the same
// notes over and over, so each is rendered once.
const Wave& Note(Voice voice, double midi, double seconds, uint64_t seed) {
    static std::map<std::tuple<int, double, double, uint64_t>, Wave> cache;
    const auto key = std::make_tuple(int(voice), midi, seconds, seed);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, RenderNote(voice, midi, seconds, seed)).first;
    return it->second;
}

Wave RenderNote(Voice voice, double midi, double seconds, uint64_t seed) {
    const double f = Hz(midi);
    switch (voice) {
        case Voice::Lead: {  // a soft square and triangle with a late vibrato
            const int n = Samples(seconds);
            Wave w(static_cast<size_t>(n));
            double phase = 0;
            for (int i = 0; i < n; ++i) {
                const double t = double(i) / kRate;
                const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
                phase += f * vib / kRate;
                const double v = 0.55 * Osc(Shape::Triangle, phase) + 0.25 * Osc(Shape::Square, phase) +
                                 0.2 * Osc(Shape::Sine, 2 * phase);
                w[size_t(i)] = float(v) * Envelope(i, n, 0.015, std::min(0.12, seconds * 0.4));
            }
            return w;
        }
        case Voice::Bell:  // a struck bar: partials dying away at their own rates
        case Voice::Pluck: {
            const bool bell = voice == Voice::Bell;
            const double ring = bell ? 1.2 : 0.35;
            const int n = Samples(std::max(seconds, ring));
            Wave w(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                const double t = double(i) / kRate;
                double v = std::sin(2 * kPi * f * t) * std::exp(-t * (bell ? 3.0 : 9.0));
                v += 0.35 * std::sin(2 * kPi * f * (bell ? 2.76 : 2.0) * t) * std::exp(-t * (bell ? 7.0 : 16.0));
                v += 0.15 * std::sin(2 * kPi * f * (bell ? 5.4 : 3.0) * t) * std::exp(-t * 14.0);
                w[size_t(i)] = float(v) * Envelope(i, n, 0.002, 0.05);
            }
            return w;
        }
        case Voice::Pad: {  // three detuned saws, darkened, breathing in and out
            const int n = Samples(seconds);
            Wave w(static_cast<size_t>(n));
            double p[3] = {0, 0.33, 0.66}, low = 0;
            const double detune[3] = {0.997, 1.0, 1.004};
            for (int i = 0; i < n; ++i) {
                double v = 0;
                for (int k = 0; k < 3; ++k) {
                    p[k] += f * detune[k] / kRate;
                    v += Osc(Shape::Saw, p[k]);
                }
                low += (v / 3.0 - low) * 0.08;
                w[size_t(i)] = float(low) * Envelope(i, n, std::min(0.4, seconds * 0.3), std::min(0.5, seconds * 0.4));
            }
            return w;
        }
        case Voice::Bass: {
            const int n = Samples(seconds);
            Wave w(static_cast<size_t>(n));
            double phase = 0;
            for (int i = 0; i < n; ++i) {
                const double t = double(i) / kRate;
                phase += f / kRate;
                const double v = 0.8 * Osc(Shape::Triangle, phase) + 0.35 * std::sin(2 * kPi * phase * 2) * std::exp(-t * 6);
                w[size_t(i)] = float(v) * Envelope(i, n, 0.006, std::min(0.08, seconds * 0.3)) *
                               float(0.6 + 0.4 * std::exp(-t * 3));
            }
            return w;
        }
        case Voice::Kick:
            return Tone([](double t) { return 45 + 110 * std::exp(-t * 30); }, 0.3, Shape::Sine, 1.f, 0.001, 0.2);
        case Voice::Snare: {
            Wave w = Noise(0.2, 0.6f, 0.3, seed, 0.001, 0.18);
            Add(w, Tone([](double) { return 190; }, 0.1, Shape::Triangle, 0.4f, 0.001, 0.08), 0);
            return w;
        }
        case Voice::Hat: {
            Wave w = Noise(0.05, 0.5f, 0.0, seed, 0.001, 0.045);
            for (size_t i = w.size() - 1; i > 0; --i) w[i] -= w[i - 1] * 0.9f;  // only the hiss
            return w;
        }
    }
    return {};
}

// ---------------------------------------------------------------- composition

struct Scale {
    std::vector<int> steps;  // semitones of the scale from its root
    int Degree(int d) const {  // scale degree d (0 the root; may be negative or past the octave)
        const int n = int(steps.size());
        const int octave = (d >= 0 ? d / n : -((-d + n - 1) / n));
        return steps[size_t(d - octave * n)] + 12 * octave;
    }
};
const Scale kMajor{{0, 2, 4, 5, 7, 9, 11}};
const Scale kMinor{{0, 2, 3, 5, 7, 8, 10}};
const Scale kDorian{{0, 2, 3, 5, 7, 9, 10}};

struct Theme {
    std::string name;
    int root = 60;                 // midi note of the key
    const Scale* scale = &kMajor;
    double bpm = 120;
    std::vector<int> verse;        // chord roots (scale degrees), one a bar
    std::vector<int> chorus;
    Voice lead = Voice::Lead;
    bool drums = true;
    bool title = false;            // calmer: half-time drums, longer notes
    uint64_t seed = 1;
};

// A motif: a bar of (beat position, length in beats, scale degree above the chord root) notes.
struct MotifNote {
    double at, length;
    int degree;
};
using Motif = std::vector<MotifNote>;

Motif MakeMotif(Rng& rng, bool calm) {
    // Rhythms that read as tunes: a few shapes, picked by the theme's seed.
    static const std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1.5}, {3.5, 0.5}},
        {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
        {{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
        {{0, 0.75}, {0.75, 0.75}, {1.5, 0.5}, {2, 2}},
    };
    static const std::vector<std::vector<std::pair<double, double>>> calmRhythms = {
        {{0, 2}, {2, 1}, {3, 1}},
        {{0, 1}, {1, 1}, {2, 2}},
        {{0, 1.5}, {1.5, 0.5}, {2, 2}},
    };
    const auto& pick = calm ? calmRhythms[size_t(rng.Below(int(calmRhythms.size())))]
                            : rhythms[size_t(rng.Below(int(rhythms.size())))];
    Motif m;
    int degree = 2 * rng.Below(3);  // start on a chord tone
    for (size_t i = 0; i < pick.size(); ++i) {
        m.push_back({pick[i].first, pick[i].second, degree});
        const int step = rng.Below(5) - 2;  // mostly steps, sometimes a leap
        degree = std::clamp(degree + (step == 0 ? 2 : step), -2, 7);
    }
    return m;
}

// Plays `motif` over one bar whose chord is `chordRoot`, shifted by `shift` degrees; the last note
// of a phrase is pulled to a chord tone so that it comes to rest.
void PlayMotif(Wave& out, const Theme& th, const Motif& motif, int bar, int chordRoot, int shift, double beat, float gain,
               int octave, bool cadence, uint64_t seed) {
    const int barStart = Samples(bar * 4 * beat);
    for (size_t i = 0; i < motif.size(); ++i) {
        int degree = motif[i].degree + shift;
        if (cadence && i + 1 == motif.size()) degree = (degree / 2) * 2;  // land on a chord tone
        const int midi = th.root + 12 * octave + th.scale->Degree(chordRoot + degree);
        Add(out, Note(th.lead, midi, motif[i].length * beat * 0.92, seed + i), barStart + Samples(motif[i].at * beat), gain);
    }
}

// The triad on scale degree `d`, as midi notes around `base`.
std::vector<int> Chord(const Theme& th, int d, int base) {
    return {base + th.scale->Degree(d), base + th.scale->Degree(d + 2), base + th.scale->Degree(d + 4)};
}

// One piece: intro, verse, verse varied, chorus, verse with the melody up an octave, the chorus again
// answered the other way, and the verse that turns back to the top; every section keeps the bar, and the last bar leads into the first, so the loop is seamless.
Wave Compose(const Theme& th) {
    Rng rng(th.seed);
    const double beat = 60.0 / th.bpm;
    const Motif a = MakeMotif(rng, th.title), b = MakeMotif(rng, th.title), c = MakeMotif(rng, th.title);
    struct Section {
        const std::vector<int>* chords;
        int repeats;
        bool melody, drums, arp, high;
        const Motif* motifs[2];
    };
    const std::vector<Section> form = {
        {&th.verse, 1, false, false, true, false, {&a, &b}},  // intro: pad and arpeggio
        {&th.verse, 1, true, true, true, false, {&a, &b}},
        {&th.verse, 1, true, true, false, false, {&a, &c}},
        {&th.chorus, 2, true, true, true, true, {&c, &b}},
        {&th.verse, 1, true, th.title ? false : true, true, true, {&a, &b}},
        {&th.chorus, 2, true, true, false, false, {&b, &c}},
        {&th.verse, 1, true, true, true, false, {&a, &c}},
    };
    int bars = 0;
    for (const auto& s : form) bars += int(s.chords->size()) * s.repeats;
    const int length = Samples(bars * 4 * beat);
    Wave out(size_t(length), 0.f);
    Wave wrap;  // what rings on past the end, folded into the start
    int bar = 0;
    uint64_t seed = th.seed * 1000;
    for (size_t si = 0; si < form.size(); ++si) {
        const Section& s = form[si];
        for (int r = 0; r < s.repeats; ++r) {
            for (size_t ci = 0; ci < s.chords->size(); ++ci, ++bar) {
                const int chord = (*s.chords)[ci];
                const int at = Samples(bar * 4 * beat);
                // Harmony: the pad holds the chord for the bar.
                for (int midi : Chord(th, chord, th.root - 12)) Add(out, Note(Voice::Pad, midi, 4 * beat, 0), at, 0.11f);
                // Bass: root on the beat, a fifth or an octave between.
                const int bassRoot = th.root - 24 + th.scale->Degree(chord);
                const double bassStep = th.title ? 2.0 : 1.0;
                for (double t = 0; t < 4; t += bassStep) {
                    const int midi = (int(t) % 2 == 1) ? bassRoot + 7 : bassRoot;
                    Add(out, Note(Voice::Bass, midi, bassStep * beat * 0.9, 0), at + Samples(t * beat), 0.32f);
                }
                // Arpeggio: the chord's notes in eighths on the bells.
                if (s.arp) {
                    const std::vector<int> notes = Chord(th, chord, th.root + 12);
                    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
                    for (int k = 0; k < 8; ++k)
                        Add(out, Note(th.title ? Voice::Bell : Voice::Pluck, notes[size_t(pattern[k])], 0.5 * beat, 0),
                            at + Samples(k * 0.5 * beat), th.title ? 0.07f : 0.06f);
                }
                // Melody: the section's two motifs alternate, answering each other.
                if (s.melody) {
                    const Motif& m = *s.motifs[ci % 2];
                    const bool cadence = ci + 1 == s.chords->size();
                    const int shift = (r == 1 && ci % 2 == 1) ? 1 : 0;  // the repeat answers a step higher
                    PlayMotif(out, th, m, bar, chord, shift, beat, 0.2f, s.high ? 1 : 0, cadence, seed += 17);
                }
                // Drums: kick and snare on the beats (half time on the title), hats between.
                if (s.drums && th.drums) {
                    for (int k = 0; k < 8; ++k) {
                        const int t = at + Samples(k * 0.5 * beat);
                        const bool kick = th.title ? (k == 0 || k == 5) : (k % 4 == 0 || k == 7);
                        const bool snare = th.title ? (k == 4) : (k % 4 == 2);
                        if (kick) Add(out, Note(Voice::Kick, 0, 0, 0), t, 0.45f);
                        if (snare) Add(out, Note(Voice::Snare, 0, 0, seed += 3), t, th.title ? 0.18f : 0.26f);
                        Add(out, Note(Voice::Hat, 0, 0, seed += 5), t, (k % 2 ? 0.08f : 0.12f) * (th.title ? 0.6f : 1.f));
                    }
                }
            }
        }
    }
    // Fold the ring-out past the last bar into the first, so the loop point has no gap and no click.
    for (size_t i = size_t(length); i < out.size(); ++i) out[i - size_t(length)] += out[i];
    out.resize(size_t(length));
    return out;
}

// ---------------------------------------------------------------- files

// Written at a loudness of `rmsDb` (dB below full scale, over the whole sound), never clipping: the
// mix of the game is set here, so that music, effects and the wind sit where they should under the
// game's own volumes (music at its layer volume, effects at their sources' volumes of about 1).
void Write(const std::filesystem::path& dir, const std::string& name, const Wave& w, double rmsDb) {
    double sum = 0;
    float top = 1e-9f;
    for (float s : w) {
        sum += double(s) * s;
        top = std::max(top, std::fabs(s));
    }
    const double rms = std::sqrt(sum / double(std::max<size_t>(1, w.size()))) + 1e-12;
    const float scale = float(std::min(std::pow(10.0, rmsDb / 20.0) / rms, 0.98 / double(top)));
    std::vector<int16_t> pcm(w.size());
    for (size_t i = 0; i < w.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(w[i] * scale, -1.f, 1.f) * 32767));
    std::ofstream f(dir / (name + ".wav"), std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(pcm.size() * 2);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
}

Wave Melody(const std::vector<std::pair<int, double>>& notes, double beat, Voice voice, float gain) {
    Wave out;
    int at = 0;
    for (const auto& [midi, beats] : notes) {
        if (midi) Add(out, Note(voice, midi, beats * beat, 0), at, gain);
        at += Samples(beats * beat);
    }
    out.resize(std::max(out.size(), size_t(at)));
    return out;
}

void Effects(const std::filesystem::path& dir) {
    auto tone = [](double f0, double f1, double s, Shape sh, float v, double a = 0.005, double r = 0.1) {
        return Tone([=](double t) { return f0 + (f1 - f0) * t / s; }, s, sh, v, a, r);
    };
    Wave jump = tone(300, 1200, 0.18, Shape::Triangle, 0.5f);
    Add(jump, Noise(0.12, 0.15f, 0.6, 2), 0);
    Write(dir, "sfx_jump", jump, -22);
    Wave land = Noise(0.25, 0.7f, 0.85, 3, 0.002, 0.2);
    Add(land, tone(110, 98, 0.2, Shape::Sine, 0.5f), 0);
    Write(dir, "sfx_land", land, -22);
    Wave bad = Noise(0.45, 0.9f, 0.7, 4, 0.002, 0.35);
    Add(bad, tone(90, 70, 0.4, Shape::Square, 0.2f), 0);
    Write(dir, "sfx_badland", bad, -20);
    Write(dir, "sfx_click", tone(1400, 1400, 0.05, Shape::Square, 0.3f, 0.001, 0.03), -24);
    // The push-off at the start of a run: a short rising whoosh.
    Wave start = Noise(0.45, 0.5f, 0.8, 12, 0.15, 0.2);
    Add(start, tone(220, 625, 0.45, Shape::Triangle, 0.3f, 0.1, 0.2), 0);
    Write(dir, "sfx_start", start, -20);
    // A coin: two bright bell notes a fourth apart, short enough for a run of coins.
    Wave coin = Note(Voice::Bell, 95, 0.06, 0);  // a copy, shaped below
    Add(coin, Note(Voice::Bell, 100, 0.2, 0), Samples(0.06));
    coin.resize(size_t(Samples(0.45)));
    for (size_t i = 0; i < coin.size(); ++i) coin[i] *= Envelope(int(i), int(coin.size()), 0.001, 0.2);
    Write(dir, "sfx_coin", coin, -15);
    // A big coin and the pick-ups: a rising bell arpeggio.
    Write(dir, "sfx_coin_big", Melody({{88, 0.5}, {92, 0.5}, {95, 0.5}, {100, 2}}, 0.09, Voice::Bell, 0.5f), -15);
    Write(dir, "sfx_pickup", Melody({{76, 0.5}, {83, 0.5}, {88, 2}}, 0.1, Voice::Pluck, 0.6f), -17);
    Write(dir, "sfx_backflip", Tone([](double t) { return 500 + 600 * std::sin(t * 18); }, 0.35, Shape::Triangle, 0.35f), -22);
    Wave tumble;
    for (int k = 0; k < 5; ++k) tumble = Concat({tumble, Noise(0.09, 0.6f, 0.8, uint64_t(10 + k), 0.002, 0.06)});
    Write(dir, "sfx_tumble", tumble, -22);
    // Snow under the skis: a soft hiss with a slow swell, looped seamlessly; quieter than the music.
    Wave slide = Noise(2.5, 0.25f, 0.95, 5, 0.0, 0.0);
    for (size_t i = 0; i < slide.size(); ++i) slide[i] *= float(0.75 + 0.25 * std::sin(2 * kPi * double(i) / kRate / 2.0));
    Write(dir, "sfx_slide_loop", Seamless(slide, 0.5), -32);
    // The avalanche's rumble: low churning noise over a slowly wavering drone, looped seamlessly.
    Wave rumble = Noise(3.5, 0.8f, 0.985, 6, 0.0, 0.0);
    Add(rumble, Noise(3.5, 0.3f, 0.9, 9, 0.0, 0.0), 0);
    Add(rumble, Tone([](double t) { return 45 + 5 * std::sin(t * 3); }, 3.5, Shape::Sine, 0.35f, 0.0, 0.0), 0);
    Write(dir, "sfx_avalanche_loop", Seamless(rumble, 0.5), -26);
    Wave crash = Noise(0.8, 1.f, 0.5, 7, 0.001, 0.7);
    Add(crash, Noise(0.8, 0.6f, 0.97, 8, 0.001, 0.7), 0);
    Write(dir, "sfx_crash", crash, -20);
    // The commentator's voice, one per mouth: a hum, a growl, a roar and a babble of three syllables.
    Write(dir, "vox_blank", Tone([](double t) { return 210 - 40 * t; }, 0.3, Shape::Sine, 0.35f, 0.03, 0.15), -20);
    Write(dir, "vox_grrr", Tone([](double t) { return 95 + 12 * std::sin(t * 190); }, 0.45, Shape::Square, 0.18f, 0.02, 0.2), -22);
    Wave roar = Noise(0.6, 0.5f, 0.6, 13, 0.03, 0.35);
    Add(roar, Tone([](double t) { return 150 - 70 * t; }, 0.6, Shape::Square, 0.2f, 0.03, 0.35), 0);
    Write(dir, "vox_roar", roar, -20);
    Wave talk;
    for (double f : {330.0, 420.0, 290.0})
        talk = Concat({talk, Tone([f](double t) { return f + 60 * std::sin(t * 40); }, 0.11, Shape::Triangle, 0.3f, 0.01, 0.05)});
    Write(dir, "vox_talk", talk, -20);
    // The screens: a star flying to its place, a promotion's fanfare, every challenge done, a panel coming in.
    Write(dir, "sfx_star", Melody({{84, 0.5}, {88, 0.5}, {91, 0.5}, {96, 2}}, 0.08, Voice::Bell, 0.5f), -17);
    Wave fanfare = Melody({{67, 1}, {72, 1}, {76, 1}, {79, 3}}, 0.13, Voice::Lead, 0.4f);
    Add(fanfare, Melody({{60, 3}, {64, 3}}, 0.13, Voice::Pad, 0.3f), 0);
    Add(fanfare, Melody({{0, 3}, {91, 3}}, 0.13, Voice::Bell, 0.3f), 0);
    Write(dir, "sfx_levelup", fanfare, -15);
    Write(dir, "sfx_all_complete", Melody({{72, 1}, {76, 1}, {79, 1}, {84, 1}, {88, 3}}, 0.1, Voice::Bell, 0.5f), -17);
    Write(dir, "sfx_panel_in", Noise(0.3, 0.3f, 0.9, 21, 0.12, 0.17), -30);
    // The finish: a falling phrase over its chords that comes to rest, then the results take over.
    Wave sting = Melody({{79, 1}, {76, 1}, {72, 1}, {74, 1.5}, {71, 0.5}, {72, 5}}, 0.32, Voice::Lead, 0.35f);
    Add(sting, Melody({{60, 3}, {55, 2}, {60, 5}}, 0.32, Voice::Pad, 0.35f), 0);
    Add(sting, Melody({{48, 3}, {43, 2}, {36, 5}}, 0.32, Voice::Bass, 0.4f), 0);
    Write(dir, "sting_finish", sting, -14);
}

void Music(const std::filesystem::path& dir) {
    // Every title piece shares one tempo and length, so a slope's title music asked for in keep-time
    // comes in on the bar; run music goes at its slope's pace.
    const std::vector<int> titleVerse{0, 5, 3, 4}, titleChorus{3, 4, 2, 5};
    auto title = [&](std::string name, int root, const Scale& s, Voice lead, uint64_t seed) {
        Theme t;
        t.name = std::move(name);
        t.root = root;
        t.scale = &s;
        t.bpm = 96;
        t.verse = titleVerse;
        t.chorus = titleChorus;
        t.lead = lead;
        t.title = true;
        t.seed = seed;
        return t;
    };
    auto run = [&](std::string name, int root, const Scale& s, double bpm, std::vector<int> verse, std::vector<int> chorus,
                   Voice lead, uint64_t seed) {
        Theme t;
        t.name = std::move(name);
        t.root = root;
        t.scale = &s;
        t.bpm = bpm;
        t.verse = std::move(verse);
        t.chorus = std::move(chorus);
        t.lead = lead;
        t.seed = seed;
        return t;
    };
    const std::vector<Theme> themes = {
        title("music_title", 60, kMajor, Voice::Lead, 11),
        title("music_title_forest", 58, kDorian, Voice::Lead, 12),
        title("music_title_glacier", 63, kMajor, Voice::Bell, 13),
        title("music_title_lantern", 62, kMajor, Voice::Pluck, 14),
        title("music_title_pumpkin", 55, kMinor, Voice::Lead, 15),
        title("music_title_holly", 65, kMajor, Voice::Bell, 16),
        run("music_game", 64, kMajor, 140, {0, 4, 5, 3}, {3, 4, 0, 4}, Voice::Lead, 21),
        run("music_game_forest", 62, kDorian, 128, {0, 3, 6, 4}, {5, 3, 0, 4}, Voice::Lead, 22),
        run("music_game_glacier", 67, kMajor, 120, {0, 2, 3, 4}, {5, 3, 1, 4}, Voice::Bell, 23),
        run("music_game_lantern", 66, kMajor, 136, {0, 5, 1, 4}, {3, 4, 2, 5}, Voice::Pluck, 24),
        run("music_game_pumpkin", 59, kMinor, 144, {0, 5, 6, 4}, {3, 6, 0, 4}, Voice::Lead, 25),
        run("music_game_holly", 69, kMajor, 132, {0, 3, 4, 0}, {5, 3, 1, 4}, Voice::Bell, 26),
        // The results: a gentle piece that lets the score sink in.
        title("music_results", 57, kMinor, Voice::Bell, 31),
    };
    for (const Theme& th : themes) Write(dir, th.name, Compose(th), -15);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    Effects(dir);
    Music(dir);
    return 0;
}
