#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into 16-bit mono WAV files.

Plain synthesis with the standard library only: every sound is a short recipe of oscillators,
noise and envelopes, so the sounds are original and rebuild identically from source.
Usage: synth_sounds.py OUT_DIR
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq_at, seconds, shape="sine", volume=0.5, attack=0.005, release=0.1):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        phase += 2 * math.pi * freq_at(i / RATE) / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
        else:  # triangle
            v = 2 / math.pi * math.asin(math.sin(phase))
        out.append(v * volume * envelope(i, n, attack, release))
    return out


def noise(seconds, volume=0.5, smooth=0.0, seed=1, attack=0.005, release=0.1):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        last = last * smooth + rng.uniform(-1, 1) * (1 - smooth)
        out.append(last * volume * envelope(i, n, attack, release))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def seamless(samples, overlap):
    """A loop that wraps without a click: the tail is cross-faded into the head, then cut off."""
    n = int(overlap * RATE)
    body = samples[:-n]
    for i in range(n):
        w = i / n
        body[i] = body[i] * w + samples[len(samples) - n + i] * (1 - w)
    return body


def melody(notes, beat, shape="triangle", volume=0.25):
    out = []
    for midi, beats in notes:
        f = 440.0 * 2 ** ((midi - 69) / 12) if midi else 0.0
        if f:
            out.extend(tone(lambda t, f=f: f, beats * beat, shape, volume, 0.01, beats * beat * 0.5))
        else:
            out.extend([0.0] * int(beats * beat * RATE))
    return out


def fit(samples, n):
    """Exactly n samples: layers of one piece must be the same length to keep time with each other."""
    return (samples + [0.0] * n)[:n]


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.95 / peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))


def sounds():
    yield "sfx_jump", mix(tone(lambda t: 300 + 900 * t / 0.18, 0.18, "triangle", 0.5), noise(0.12, 0.15, 0.6, 2))
    yield "sfx_land", mix(noise(0.25, 0.7, 0.85, 3, 0.002, 0.2), tone(lambda t: 110 - 60 * t, 0.2, "sine", 0.5))
    yield "sfx_badland", mix(noise(0.45, 0.9, 0.7, 4, 0.002, 0.35), tone(lambda t: 90 - 50 * t, 0.4, "square", 0.2))
    yield "sfx_click", tone(lambda t: 1400, 0.05, "square", 0.3, 0.001, 0.03)
    # The push-off at the start of a run: a short rising whoosh.
    yield "sfx_start", mix(noise(0.45, 0.5, 0.8, 12, 0.15, 0.2), tone(lambda t: 220 + 900 * t, 0.45, "triangle", 0.3, 0.1, 0.2))
    yield "sfx_coin", seq(tone(lambda t: 988, 0.07, "square", 0.25, 0.002, 0.02),
                          tone(lambda t: 1319, 0.2, "square", 0.25, 0.002, 0.15))
    yield "sfx_backflip", tone(lambda t: 500 + 600 * math.sin(t * 18), 0.35, "triangle", 0.35)
    yield "sfx_tumble", seq(*(noise(0.09, 0.6, 0.8, 10 + k, 0.002, 0.06) for k in range(5)))
    yield "sfx_slide_loop", seamless(noise(2.5, 0.25, 0.95, 5, 0.0, 0.0), 0.5)
    # The avalanche's rumble: low churning noise over a slowly wavering drone, looped seamlessly.
    yield "sfx_avalanche_loop", seamless(mix(noise(3.5, 0.8, 0.985, 6, 0.0, 0.0),
                                             noise(3.5, 0.3, 0.9, 9, 0.0, 0.0),
                                             tone(lambda t: 45 + 5 * math.sin(t * 3), 3.5, "sine", 0.35, 0.0, 0.0)), 0.5)
    yield "sfx_crash", mix(noise(0.8, 1.0, 0.5, 7, 0.001, 0.7), noise(0.8, 0.6, 0.97, 8, 0.001, 0.7))
    # The commentator's voice, one per mouth: a hum, a growl, a roar and a babble of three syllables.
    yield "vox_blank", tone(lambda t: 210 - 40 * t, 0.3, "sine", 0.35, 0.03, 0.15)
    yield "vox_grrr", tone(lambda t: 95 + 12 * math.sin(t * 190), 0.45, "square", 0.18, 0.02, 0.2)
    yield "vox_roar", mix(noise(0.6, 0.5, 0.6, 13, 0.03, 0.35), tone(lambda t: 150 - 70 * t, 0.6, "square", 0.2, 0.03, 0.35))
    yield "vox_talk", seq(*(tone(lambda t, f=f: f + 60 * math.sin(t * 40), 0.11, "triangle", 0.3, 0.01, 0.05)
                            for f in (330, 420, 290)))
    beat = 0.25
    yield "sting_finish", melody([(72, 1), (67, 1), (64, 1), (60, 3)], 0.2, "square", 0.25)
    # The title music is one piece of 16 beats: the default layer and each slope's layer share its length
    # and beat, so a slope's title music, asked for in keep-time, comes in on the bar.
    title_length = int(16 * beat * RATE)
    yield "music_title", fit(mix(melody([(60, 2), (64, 2), (67, 2), (72, 2), (69, 2), (67, 2), (64, 4)], beat),
                                 melody([(48, 4), (53, 4), (55, 4), (48, 4)], beat, "sine", 0.2)), title_length)
    yield "music_game", mix(melody([(64, 1), (67, 1), (71, 1), (72, 1), (71, 1), (67, 1), (64, 2)] * 2, beat * 0.8),
                            melody([(40, 2), (47, 2), (45, 2), (43, 2)] * 2, beat * 0.8, "square", 0.12))
    # Each slope's own title layer and run music: a tune and a bass line in its key and timbre; the run
    # music keeps the slope's tempo.
    slopes = {
        "forest": (-2, 1.1, "triangle", [(0, 2), (3, 1), (5, 1), (7, 2), (5, 1), (3, 1), (0, 4), (0, 4)]),
        "glacier": (3, 0.9, "sine", [(0, 1), (7, 1), (12, 2), (11, 1), (7, 1), (4, 2), (0, 4), (7, 4)]),
        "lantern": (2, 1.0, "square", [(0, 1), (2, 1), (4, 2), (7, 1), (9, 1), (7, 2), (4, 4), (0, 4)]),
        "pumpkin": (-5, 1.2, "square", [(0, 2), (1, 1), (3, 1), (6, 2), (3, 1), (1, 1), (0, 4), (0, 4)]),
        "holly": (5, 1.0, "triangle", [(0, 2), (4, 2), (7, 2), (12, 2), (9, 2), (7, 2), (4, 4)]),
    }
    for name, (key, tempo, wave, tune) in slopes.items():
        t = beat * tempo
        yield f"music_title_{name}", fit(mix(melody([(60 + key + n, d) for n, d in tune], beat, wave),
                                             melody([(48 + key, 4), (53 + key, 4), (55 + key, 4), (48 + key, 4)], beat,
                                                    "sine", 0.2)), title_length)
        yield f"music_game_{name}", mix(melody([(64 + key + n, max(1, d // 2)) for n, d in tune[:7]] * 2, t * 0.8, wave),
                                        melody([(40 + key, 2), (47 + key, 2), (45 + key, 2), (43 + key, 2)] * 2, t * 0.8,
                                               "square", 0.12))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, samples in sounds():
        write(os.path.join(out, name + ".wav"), samples)
    return 0


if __name__ == "__main__":
    sys.exit(main())
