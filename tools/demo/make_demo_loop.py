#!/usr/bin/env python3
"""Writes the demo loop: a strummed guitar-like chord over a simple drum pattern at 110 bpm,
4 bars of stereo 44.1 kHz 16-bit audio, made from scratch so the project ships no recordings.

  make_demo_loop.py OUT.wav [--float]   --float: the same samples as 32-bit float, for hosts that
                                        write what they read in the format they read it"""
import math
import random
import struct
import sys
import wave

SAMPLE_RATE = 44100
BPM = 110.0
BARS = 4
PEAK = 0.8  # of full scale

beat = 60.0 / BPM
length = int(SAMPLE_RATE * beat * 4 * BARS)
left = [0.0] * length
right = [0.0] * length
rng = random.Random(7)


def add(start_seconds, samples, pan):
    start = int(start_seconds * SAMPLE_RATE)
    for i, value in enumerate(samples):
        if start + i >= length:
            break
        left[start + i] += value * (1.0 - pan)
        right[start + i] += value * pan


def pluck(hz, seconds, level):
    # A few decaying harmonics: a bright attack that mellows, like a plucked string.
    count = int(seconds * SAMPLE_RATE)
    out = []
    for i in range(count):
        t = i / SAMPLE_RATE
        value = sum(math.sin(2 * math.pi * hz * h * t) * math.exp(-t * (1.5 + 2.5 * h)) / h for h in range(1, 7))
        out.append(level * value * min(1.0, t * 400))
    return out


def kick():
    count = int(0.3 * SAMPLE_RATE)
    return [0.9 * math.sin(2 * math.pi * (50 + 90 * math.exp(-i / 900)) * i / SAMPLE_RATE) * math.exp(-i / 5000)
            for i in range(count)]


def hat():
    count = int(0.06 * SAMPLE_RATE)
    return [0.25 * (rng.random() * 2 - 1) * math.exp(-i / 300) for i in range(count)]


chords = [[110.0, 164.8, 220.0, 277.2, 329.6], [146.8, 220.0, 293.7, 370.0, 440.0],
          [123.5, 185.0, 246.9, 311.1, 370.0], [98.0, 146.8, 196.0, 246.9, 293.7]]
for bar in range(BARS):
    bar_start = bar * 4 * beat
    for n, hz in enumerate(chords[bar % len(chords)]):
        add(bar_start + n * 0.012, pluck(hz, 4 * beat, 0.12), 0.35 + 0.08 * n)
    for b in range(4):
        add(bar_start + b * beat, kick(), 0.5)
        add(bar_start + (b + 0.5) * beat, hat(), 0.6)

scale = PEAK / max(max(abs(v) for v in left), max(abs(v) for v in right))
samples = [int(v * scale * 32767) for pair in zip(left, right) for v in pair]
if "--float" in sys.argv[2:]:
    # WAVE_FORMAT_IEEE_FLOAT, which Python's wave module does not write.
    data = struct.pack(f"<{len(samples)}f", *(s / 32768 for s in samples))
    fmt = struct.pack("<HHIIHH", 3, 2, SAMPLE_RATE, SAMPLE_RATE * 8, 8, 32)
    with open(sys.argv[1], "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        out.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)
else:
    with wave.open(sys.argv[1], "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(struct.pack(f"<{len(samples)}h", *samples))
