#!/usr/bin/env python3
"""Synthesises the app's short sounds into Assets/Sounds/ and the test
recordings into Tests/Data/. Every sound is made here from simple waves, so
the files can be rebuilt at any time: python3 scripts/make_sounds.py"""

import math
import os
import random
import struct
import wave

RATE = 44100
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write(path, samples, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freqs, seconds, volume=0.5, attack=0.01, release=0.2, vibrato=0.0):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freqs(t) if callable(freqs) else freqs
        f *= 1.0 + vibrato * math.sin(2 * math.pi * 6 * t)
        phase += 2 * math.pi * f / RATE
        out.append(volume * envelope(i, n, attack, release) * math.sin(phase))
    return out


def noise(seconds, volume=0.4, seed=1, lowpass=0.2):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rnd.uniform(-1, 1) - y)
        out.append(volume * envelope(i, n, 0.005, seconds / 2) * y * 3)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


SOUNDS = {
    # The cry result's draw of its reasons: a rising two-note chime.
    "Draw.wav": concat(tone(660, 0.12, 0.4, release=0.05), tone(990, 0.25, 0.4, release=0.2)),
    # The emoji board, one sound per item.
    "Dog.wav": concat(tone(lambda t: 420 - 600 * t, 0.16, 0.6, release=0.05),
                      [0.0] * 2200, tone(lambda t: 400 - 500 * t, 0.18, 0.6, release=0.06)),
    "Cat.wav": tone(lambda t: 700 + 500 * math.sin(math.pi * t / 0.7), 0.7, 0.45, attack=0.05, release=0.3, vibrato=0.02),
    "Bird.wav": concat(*[tone(lambda t, k=k: 2400 + 900 * math.sin(2 * math.pi * 14 * t) + 200 * k, 0.09, 0.35,
                              release=0.03) + [0.0] * 1500 for k in range(4)]),
    "Cow.wav": tone(lambda t: 150 - 30 * t, 1.1, 0.6, attack=0.1, release=0.4, vibrato=0.03),
    "Frog.wav": concat(*[mix(tone(180, 0.12, 0.5, release=0.04), noise(0.12, 0.15, seed=k)) + [0.0] * 3000
                         for k in range(3)]),
    "Heart.wav": concat(tone(523, 0.15, 0.4), tone(659, 0.15, 0.4), tone(784, 0.35, 0.4, release=0.3)),
    "Laugh.wav": concat(*[tone(lambda t, k=k: 500 - 150 * t * 5 + 40 * k, 0.11, 0.45, release=0.04) + [0.0] * 1800
                          for k in range(5)]),
    "Party.wav": mix(noise(0.5, 0.35, seed=7, lowpass=0.6), tone(lambda t: 300 + 1800 * t, 0.5, 0.25, release=0.2)),
    "Drum.wav": concat(*[mix(tone(lambda t: 90 - 60 * t, 0.18, 0.7, attack=0.001, release=0.15),
                             noise(0.05, 0.3, seed=k)) for k in range(3)]),
    "Sleep.wav": tone(lambda t: 300 - 100 * t, 1.2, 0.3, attack=0.3, release=0.6),
}

TEST_DATA = {
    # Two seconds of a voice-like tone, loud enough for the voice test.
    "voice2s.wav": tone(lambda t: 300 + 80 * math.sin(2 * math.pi * 3 * t), 2.0, 0.5, attack=0.02, release=0.05),
    # Two seconds of near silence: below every limit of the voice test.
    "silence2s.wav": [0.002 * math.sin(2 * math.pi * 50 * i / RATE) for i in range(2 * RATE)],
}


def main():
    for name, samples in SOUNDS.items():
        write(os.path.join(ROOT, "Assets", "Sounds", name), samples)
    for name, samples in TEST_DATA.items():
        write(os.path.join(ROOT, "Tests", "Data", name), samples)


if __name__ == "__main__":
    main()
