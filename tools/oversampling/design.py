#!/usr/bin/env python3
"""The clean drive's oversampling filters: their design as poles and zeros, the engine's constants
derived from it, and each filter's figures.

  design.py                 prints each filter's passband ripple, stopband rejection and group delay
  design.py --write FILE    writes the derived constants into engine/CleanDrive.cpp (FILE)
  design.py --check FILE    exits with 1 unless FILE's constants are the derived ones

Each filter runs at the higher rate of its doubling as a constant plus parallel sections
(n0 + n1 z^-1 + n2 z^-2 + n3 z^-3) / (1 + e1 z^-2 + e2 z^-4): the partial fractions of its
transfer function, whose denominator is a polynomial in z^2, the sections' poles in w = z^2 (so
that each recursion runs at the lower rate). The filters are minimum-phase: every zero on or inside
the unit circle, every pole inside. Needs Debian's python3-numpy.
"""
import re
import sys
from dataclasses import dataclass

import numpy as np


@dataclass
class Filter:
    """gain: the numerator's leading coefficient (the upward filters include the doubling's 2).
    zeros: (radius, angle in half cycles); a complex zero stands for its conjugate too, one at
    angle 0 or 1 is a single real zero. poles: for each of the four sections its pole in w = z^2
    as (radius, angle in half cycles), its conjugate implied, or ("real", p), or None for a
    section the filter leaves unused."""
    gain: float
    zeros: list
    poles: list


SECTIONS = 4

DESIGNS = {
    # The first doubling for rates below 48 kHz, whose band between the audio and the folding
    # band is the narrowest.
    "steepFor44100": {
        "up": Filter(0.04192434994818289,
                     [(0.15733774642193887, 0.006366199674039277), (0.8252469117596013, 0.5719089080847343),
                      (0.42021861467041655, 0.7119612334562604), (1.0, 0.8071246713640319),
                      (1.0, 0.858067223399777), (1.0, 0.9478158462704799)],
                     [(0.02475516644913435, 0.012732399348076162), (0.17658368411552658, 0.5760775330874844),
                      (0.6810324653687554, 0.8561821838305417), None]),
        "down": Filter(0.008899687900330737,
                       [(0.9830485536924657, 0.5237752623491997), (1.0, 0.5652879918257477),
                        (0.8938111911253138, 0.5773988022695222), (1.0, 0.6018862989761584),
                        (0.7119306090417821, 0.6619303565365149), (1.0, 0.6963155053939573),
                        (0.5203798569473383, 0.8530686838822517), (1.0, 0.8804832617888484)],
                       [(0.27079519551627745, 0.2938626322357182), (0.5068451920885296, 0.6761392869280324),
                        (0.7988984453603025, 0.8452023954583818), (0.9663844589142101, 0.9524494753005917)]),
    },
    # The first doubling from 48 kHz.
    "steepFor48000": {
        "up": Filter(0.05057697786891069,
                     [(0.8802611616727343, 0.5040354297665949), (0.5231734855931518, 0.5876963178485035),
                      (0.215290733472669, 0.6961221254975899), (1.0, 0.8036392500112782),
                      (1.0, 0.8533496415218182), (1.0, 0.9451929118592285)],
                     [(0.046350099919199, 0.6077557490048218), (0.2737104960276755, 0.8246073643029941),
                      (0.7748597127494327, 0.9919291404668116), None]),
        "down": Filter(0.01930976026791228,
                       [(0.9938367077575394, 0.4308671440593181), (0.9303579423988785, 0.503292936014173),
                        (0.7194405599262244, 0.5983541073976867), (1.0, 0.6148095569006063),
                        (1.0, 0.6830568742767871), (1.0, 0.7561640513761935),
                        (0.4575876976606108, 0.8110494824460386), (1.0, 0.9049657880187635)],
                       [(0.20938650105034645, 0.37790103510782425), (0.5175947192675092, 0.8032917852046821),
                        (0.8655659009847003, 0.9934141279716645), (0.9877114016863779, 0.8617342881186354)]),
    },
    # The second doubling, to four times the rate, whose band to remove starts far above the audio.
    "middle": {
        "up": Filter(0.5700916215501852,
                     [(0.3733755987831534, 0.24706850193295715), (0.809870049770772, 0.27396672316827747),
                      (1.0, 0.9475390622210101), (1.0, 0.9781489062449129)],
                     [(0.1394093377666784, 0.49413700386591436), (0.6558894975157132, 0.5479334463365552),
                      None, None]),
        "down": Filter(0.13665679697697003,
                       [(0.938552751513, 0.3409285729128961), (0.6107993847475549, 0.4691549649685832),
                        (1.0, 0.8000346754336363), (1.0, 0.8667162625317621), (1.0, 1.0),
                        (0.0872061390379653, 1.0)],
                       [("real", 0.007604910685908974), (0.37307588840799005, 0.9383099299371671),
                        (0.8808812673726255, 0.6818571458257918), None]),
    },
}

# Where each doubling runs: the host rates it serves (for its figures), and how many doublings
# lie below it (its higher rate is the host's times 2^(doublings + 1)).
USES = {"steepFor44100": ((44100,), 0), "steepFor48000": ((48000, 96000), 0), "middle": ((44100, 48000), 1)}
AUDIO_HZ, FLAT_HZ = 20000.0, 15500.0


def denominator(pole):
    """A section's denominator in powers of w^-1."""
    if pole is None:
        return np.array([1.0])
    if pole[0] == "real":
        return np.array([1.0, -pole[1]])
    radius, angle = pole
    return np.array([1.0, -2.0 * radius * np.cos(np.pi * angle), radius * radius])


def numerator(f):
    """The numerator in powers of z^-1."""
    b = np.array([f.gain])
    for radius, angle in f.zeros:
        if angle in (0.0, 1.0):
            b = np.convolve(b, [1.0, -radius * np.cos(np.pi * angle)])
        else:
            b = np.convolve(b, [1.0, -2.0 * radius * np.cos(np.pi * angle), radius * radius])
    return b


def sections(f):
    """The constant and each section's n0, n1, n2, n3, e1, e2: the partial fractions of the even and
    the odd part of the numerator, B(z) = B_even(z^2) + z^-1 B_odd(z^2), over the denominator."""
    ds = [denominator(p) for p in f.poles]
    whole = np.array([1.0])
    for d in ds:
        whole = np.convolve(whole, d)
    order = len(whole) - 1
    # Unknowns: the constant, then each section's numerator (one coefficient fewer than its
    # denominator); the columns are what each contributes to the polynomial over the whole.
    columns = [whole]
    for s, d in enumerate(ds):
        rest = np.array([1.0])
        for t, other in enumerate(ds):
            if t != s:
                rest = np.convolve(rest, other)
        for k in range(len(d) - 1):
            columns.append(np.concatenate([np.zeros(k), rest]))
    matrix = np.array([np.pad(c, (0, order + 1 - len(c))) for c in columns]).T
    b = numerator(f)
    parts = []
    for part in (b[0::2], b[1::2]):
        if len(part) > order + 1:
            raise ValueError("the numerator is longer than the sections' form allows")
        parts.append(np.linalg.solve(matrix, np.pad(part, (0, order + 1 - len(part)))))
    even, odd = parts
    if abs(odd[0]) > 1e-12:
        raise ValueError(f"the odd part has a constant ({odd[0]}), which the sections' form has no room for")
    result = {"direct": even[0], "n0": [], "n1": [], "n2": [], "n3": [], "e1": [], "e2": []}
    k = 1
    for d in ds:
        width = len(d) - 1
        ev, od = list(even[k:k + width]) + [0.0] * (2 - width), list(odd[k:k + width]) + [0.0] * (2 - width)
        k += width
        for name, value in (("n0", ev[0]), ("n1", od[0]), ("n2", ev[1]), ("n3", od[1])):
            result[name].append(value)
        result["e1"].append(d[1] if len(d) > 1 else 0.0)
        result["e2"].append(d[2] if len(d) > 2 else 0.0)
    return result


def constants(f):
    """The 25 numbers of a RateDoublingFilter in the order the engine writes them."""
    s = sections(f)
    return [s["direct"]] + [float(v) for name in ("n0", "n1", "n2", "n3", "e1", "e2") for v in s[name]]


def response(f, cycles):
    """The filter's complex response at frequencies in cycles per sample of its higher rate."""
    s = sections(f)
    z1 = np.exp(-2j * np.pi * cycles)
    h = np.full(cycles.shape, s["direct"], dtype=complex)
    for i in range(SECTIONS):
        h += (s["n0"][i] + s["n1"][i] * z1 + s["n2"][i] * z1 ** 2 + s["n3"][i] * z1 ** 3) / (
            1.0 + s["e1"][i] * z1 ** 2 + s["e2"][i] * z1 ** 4)
    return h


def group_delay(f, cycles):
    """-d phase / d omega in samples of the higher rate, numerically."""
    step = 1e-7
    phases = np.unwrap(np.angle(response(f, np.array([cycles - step, cycles + step]))))
    return -(phases[1] - phases[0]) / (2.0 * np.pi * 2.0 * step)


def figures():
    """Each filter's figures at the host rates it serves. The band that folds into the audio is
    (lower rate - 20 kHz) to the lower rate: images of the audio on the way up, harmonics on the
    way down; the design is deepest from (lower rate - 14 kHz), where a loud tone's strongest
    harmonics and images lie."""
    print("filter         way   host Hz   ripple to 15.5 kHz   rejection from lower rate - 20 kHz, - 14 kHz"
          "   group delay at 1 kHz, host samples")
    for name, (rates, below) in USES.items():
        for way, f in DESIGNS[name].items():
            poles = [abs(p[1]) if p and p[0] == "real" else (p[0] if p else 0.0) for p in f.poles]
            if max(poles) >= 1.0 or max(r for r, _ in f.zeros) > 1.0:
                sys.exit(f"{name} {way} is not minimum-phase and stable")
            for host in rates:
                lower = host * 2 ** below  # the doubling's lower rate
                higher = 2 * lower
                gain = 2.0 if way == "up" else 1.0
                level = 20 * np.log10(np.abs(response(f, np.linspace(0.0, FLAT_HZ, 2000) / higher)) / gain)
                rejection = [-20 * np.log10(np.max(np.abs(response(f, np.linspace(lower - width, lower, 20000) / higher)))
                                            / gain) for width in (AUDIO_HZ, 14000.0)]
                delay = group_delay(f, 1000.0 / higher) * host / higher
                print(f"{name:14s} {way:5s} {host:7d}   {level.max() - level.min():8.3f} dB"
                      f"          {rejection[0]:7.1f} dB, {rejection[1]:7.1f} dB"
                      f"                          {delay:6.3f}")


def blocks(text):
    """Each filter's block of constants in the engine's source: (name, start, end)."""
    for name in DESIGNS:
        start = text.index(f"constexpr RateDoubling {name} {{")
        yield name, start, text.index("};", start)


NUMBER = re.compile(r"-?\d+\.\d+(?:e-?\d+)?")


def derived(name):
    return constants(DESIGNS[name]["up"]) + constants(DESIGNS[name]["down"])


def check(path):
    text = open(path).read()
    wrong = 0
    for name, start, end in blocks(text):
        found = [float(x) for x in NUMBER.findall(text[start:end])]
        expected = derived(name)
        if len(found) != len(expected):
            print(f"{name}: {len(found)} constants in {path}, {len(expected)} derived")
            wrong += 1
            continue
        # Within a few units in the last place of the largest constant, as another build of the
        # linear algebra might round the solution.
        tolerance = 1e-15 * max(abs(b) for b in expected)
        for i, (a, b) in enumerate(zip(found, expected)):
            if abs(a - b) > tolerance:
                print(f"{name}: constant {i} is {a!r} in {path}, {b!r} derived")
                wrong += 1
    print("the engine's constants are the design's" if wrong == 0 else f"{wrong} constants differ")
    return wrong == 0


def write(path):
    text = open(path).read()
    for name, start, end in reversed(list(blocks(text))):
        values = iter(derived(name))
        text = text[:start] + NUMBER.sub(lambda _: repr(next(values)), text[start:end]) + text[end:]
    open(path, "w").write(text)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        sys.exit(0 if check(sys.argv[2]) else 1)
    elif len(sys.argv) == 3 and sys.argv[1] == "--write":
        write(sys.argv[2])
    elif len(sys.argv) == 1:
        figures()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
