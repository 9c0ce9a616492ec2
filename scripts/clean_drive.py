#!/usr/bin/env python3
"""Measures the clean drive against the standard one through the built plug-in, as a DAW renders.

  clean_drive.py HOST BUNDLE
      renders a 4987 Hz sine at -6 dBFS (Depth 0) at Drive 100 and 50, at 44.1, 48 and 96 kHz, in
      both modes with `quillmere-host render [--clean-drive]`, and prints for each: the strongest
      line below 20 kHz that is not a harmonic (dB re the fundamental) and the harmonics up to
      15 kHz against the standard mode's (dB); then the group delay at 1 kHz that the clean mode
      adds (samples), from a quiet noise rendered at Drive 100 in both modes (the curve is straight
      there, and the rest of the engine is the same in both, so their ratio is the filters' alone).
Needs Debian's python3-numpy.
"""
import os
import sys
import tempfile

import numpy as np

# The manual's way through the host tool to the plug-in.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "manual"))
from plugin import Plugin  # noqa: E402

TONE_HZ = 4987.0
LEVEL = 0.5  # -6 dBFS
AUDIO_BAND_HZ = 20000.0
HARMONICS_UP_TO_HZ = 15000.0
ANALYSED = 1 << 16
SETTLE_SECONDS = 0.5  # past the 30 ms drive ramp and every filter's transient


def render(plugin, samples, rate, settings, clean):
    return plugin.render(samples, settings, clean_drive=clean, rate=rate)[:, 0]


def lines(output, rate):
    """The strongest non-harmonic line below 20 kHz and the harmonics' levels, dB re the fundamental."""
    segment = output[-ANALYSED:]
    spectrum = np.abs(np.fft.rfft(segment * np.kaiser(ANALYSED, 38.0)))
    freqs = np.fft.rfftfreq(ANALYSED, 1.0 / rate)
    guard = max(25.0, 16 * rate / ANALYSED)  # the window's main lobe

    def peak(hz):
        near = np.abs(freqs - hz) <= guard
        return spectrum[near].max()

    fundamental = peak(TONE_HZ)
    others = (freqs > guard) & (freqs < AUDIO_BAND_HZ)
    for k in range(1, int(AUDIO_BAND_HZ / TONE_HZ) + 1):
        others &= np.abs(freqs - k * TONE_HZ) > guard
    strongest = np.argmax(np.where(others, spectrum, 0.0))
    harmonics = [20 * np.log10(peak(k * TONE_HZ) / fundamental)
                 for k in range(2, int(HARMONICS_UP_TO_HZ / TONE_HZ) + 1)]
    return 20 * np.log10(spectrum[strongest] / fundamental), freqs[strongest], harmonics


def group_delay_at_1k(plugin, rate):
    noise = np.random.default_rng(1).uniform(-1e-3, 1e-3, rate * 4)
    settings = [("tremoloDepth", 0), ("tremoloDrive", 100)]
    standard, clean = (render(plugin, noise, rate, settings, mode)[rate:] for mode in (False, True))
    ratio = np.fft.rfft(clean) / np.fft.rfft(standard)
    freqs = np.fft.rfftfreq(len(clean), 1.0 / rate)
    near = (freqs > 900) & (freqs < 1100)
    slope = np.polyfit(2 * np.pi * freqs[near] / rate, np.unwrap(np.angle(ratio[near])), 1)[0]
    return -slope


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    host, bundle = sys.argv[1:]
    with tempfile.TemporaryDirectory() as scratch:
        measure(Plugin(host, bundle, scratch))


def measure(plugin):
    print("rate   drive  mode      strongest non-harmonic line   harmonics vs standard (dB)")
    for rate in (44100, 48000, 96000):
        tone = LEVEL * np.sin(2 * np.pi * TONE_HZ * np.arange(int(rate * SETTLE_SECONDS) + ANALYSED) / rate)
        for drive in (100, 50):
            settings = [("tremoloDepth", 0), ("tremoloDrive", drive)]
            results = {clean: lines(render(plugin, tone, rate, settings, clean), rate)
                       for clean in (False, True)}
            for clean in (False, True):
                level, hz, harmonics = results[clean]
                against = np.array(harmonics) - np.array(results[False][2])
                print(f"{rate:6d} {drive:4d}   {'clean' if clean else 'standard':8s}  {level:7.1f} dB at {hz:7.0f} Hz"
                      f"       {' '.join(f'{d:+.2f}' for d in against)}")
    for rate in (44100, 48000, 96000):
        print(f"group delay at 1 kHz added by the clean mode, {rate} Hz: "
              f"{group_delay_at_1k(plugin, rate):.2f} samples")


if __name__ == "__main__":
    main()
