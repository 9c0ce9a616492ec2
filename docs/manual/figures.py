"""The manual's plots, each drawn from test signals rendered through the built plug-in.

Two test signals show the band gains directly. A constant (DC) input lies wholly in the low band, so
the output divided by the input is the low band's gain at every sample; a tone at half the sample rate
(+a, -a, +a, ...) lies wholly in the high band, so the output's magnitude divided by a is the high
band's gain. An impulse gives the crossover's responses, and a staircase of constant levels the
drive's curve. Every figure is rendered with the plug-in's defaults except the settings listed with
it, and those settings are written to figures.md for the manual's appendix.
"""
import fractions
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.ticker import FixedLocator, FuncFormatter  # noqa: E402

from plugin import SAMPLE_RATE  # noqa: E402

LOW = "#b03a2e"  # the bass band, as the red caps
HIGH = "#2b5f9e"  # the treble band, as the blue caps
INK = "#2a1f22"
AMBER = "#c08a2b"
GRID = "#e4dccf"

LEVEL = 0.5  # test signal amplitude: well inside the drive's range
CYCLE = SAMPLE_RATE // 4  # one cycle of the default free-running rate, 4 Hz
SETTLED = SAMPLE_RATE  # one second in: ramps, glides and filters have settled, the phase is whole again


def style():
    matplotlib.rcParams.update({
        "font.family": "Lato",
        "font.size": 9,
        "axes.edgecolor": "#8a7c6c",
        "axes.labelcolor": INK,
        "axes.titlesize": 10,
        "axes.titleweight": "bold",
        "axes.titlecolor": INK,
        "axes.grid": True,
        "grid.color": GRID,
        "grid.linewidth": 0.7,
        "axes.spines.top": False,
        "axes.spines.right": False,
        "xtick.color": "#5a4e45",
        "ytick.color": "#5a4e45",
        "legend.frameon": False,
        "legend.fontsize": 8.5,
        "lines.linewidth": 1.8,
        "svg.fonttype": "path",
        "svg.hashsalt": "quillmere",  # the same drawing gives the same file, run after run
        "figure.dpi": 100,
    })


def save(figure, folder, name):
    path = os.path.join(folder, name + ".svg")
    figure.savefig(path, bbox_inches="tight", pad_inches=0.04, metadata={"Date": None})
    plt.close(figure)
    return path


def dc(seconds, channels=1):
    return np.full((int(seconds * SAMPLE_RATE), channels), LEVEL)


def nyquist(seconds):
    n = int(seconds * SAMPLE_RATE)
    return (LEVEL * np.where(np.arange(n) % 2 == 0, 1.0, -1.0))[:, None]


def band_gains(plugin, settings, seconds=1.5, **timing):
    """Low and high band gain per sample (in percent of the input) at these settings."""
    low = plugin.render(dc(seconds), settings, **timing)[:, 0] / LEVEL
    high = np.abs(plugin.render(nyquist(seconds), settings, **timing)[:, 0]) / LEVEL
    return 100 * low, 100 * high


PLOT_STEP = 8  # every 8th sample is plenty for a smooth curve, and keeps the drawings small


def one_cycle(values):
    return values[SETTLED:SETTLED + CYCLE + 1:PLOT_STEP]


def cycle_axis(axis):
    """Time within one cycle of the 4 Hz default rate, in milliseconds."""
    axis.set_xlim(0, 250)
    axis.xaxis.set_major_locator(FixedLocator([0, 62.5, 125, 187.5, 250]))
    axis.xaxis.set_major_formatter(FuncFormatter(lambda v, _: f"{v:g}"))
    axis.set_xlabel("Time within one cycle at 4 Hz (ms)")


def percent_axis(axis, label="Band level (% of input)"):
    axis.set_ylim(-3, 105)
    axis.set_yticks([0, 25, 50, 75, 100])
    axis.set_ylabel(label)


def milliseconds(count):
    """The times of count plotted points, PLOT_STEP samples apart."""
    return np.arange(count) * PLOT_STEP * 1000.0 / SAMPLE_RATE


def figure_bands(plugin, folder):
    low, high = (one_cycle(v) for v in band_gains(plugin, []))
    t = milliseconds(len(low))
    figure, axis = plt.subplots(figsize=(6.4, 2.3))
    axis.plot(t, low, color=LOW, label="Low band (bass)")
    axis.plot(t, high, color=HIGH, label="High band (treble)")
    axis.fill_between(t, low, 100, color=LOW, alpha=0.07, linewidth=0)
    axis.fill_between(t, high, 100, color=HIGH, alpha=0.07, linewidth=0)
    cycle_axis(axis)
    percent_axis(axis)
    axis.legend(loc="lower center", ncol=2, bbox_to_anchor=(0.5, 1.0))
    return save(figure, folder, "bands"), "defaults: Speed 4.00 Hz free, Depth 60 %, Shape Sine, Crossover 900 Hz"


def figure_crossover(plugin, folder):
    figure, axis = plt.subplots(figsize=(6.4, 3.0))
    length, at = SAMPLE_RATE, SAMPLE_RATE // 2
    impulse = np.zeros(length)
    impulse[at] = LEVEL
    frequencies = np.fft.rfftfreq(1 << 16, 1.0 / SAMPLE_RATE)
    shades = {200: 1.0, 900: 0.72, 2000: 0.45}
    for crossover, shade in shades.items():
        common = [("tremoloDepth", 0), ("tremoloCrossover", crossover)]
        both = plugin.render(impulse, common)[at:, 0] / LEVEL
        # Balance fully toward treble takes the low band to a quarter and leaves the high band alone.
        treble = plugin.render(impulse, common + [("tremoloBalance", 100)])[at:, 0] / LEVEL
        low = (both - treble) / 0.75
        high = both - low

        def decibels(response):
            return 20 * np.log10(np.maximum(np.abs(np.fft.rfft(response, 1 << 16)), 1e-6))

        axis.plot(frequencies, decibels(low), color=LOW, alpha=shade)
        axis.plot(frequencies, decibels(high), color=HIGH, alpha=shade)
        axis.plot(frequencies, decibels(both), color=INK, linewidth=1.2, alpha=0.85)
        # The bands cross at the setting, each 6 dB down: mark it with the plug-in's own text.
        axis.plot([crossover, crossover], [-6, 3.2], color=INK, linewidth=0.7, linestyle=(0, (2, 2)), alpha=0.6)
        axis.plot([crossover], [-6], "o", color=INK, markersize=3.5)
        axis.text(crossover, 3.6, plugin.text("Tremolo Crossover", common), ha="center", va="bottom",
                  fontsize=8.5, fontweight="bold", color=INK)
    axis.plot([], [], color=LOW, label="Low band")
    axis.plot([], [], color=HIGH, label="High band")
    axis.plot([], [], color=INK, linewidth=1.2, label="Both bands together")
    axis.set_xscale("log")
    axis.set_xlim(20, 20000)
    axis.set_ylim(-48, 8)
    axis.set_yticks([-48, -36, -24, -12, -6, 0])
    ticks = [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]
    axis.xaxis.set_major_locator(FixedLocator(ticks))
    axis.xaxis.set_major_formatter(FuncFormatter(lambda v, _: f"{v / 1000:g}k" if v >= 1000 else f"{v:g}"))
    axis.xaxis.set_minor_formatter(FuncFormatter(lambda v, _: ""))
    axis.set_xlabel("Frequency (Hz)")
    axis.set_ylabel("Level (dB)")
    axis.legend(loc="lower right", fontsize=8, frameon=True, facecolor="white", edgecolor="none", framealpha=0.92)
    return (save(figure, folder, "crossover"),
            "impulse at Depth 0 % and Crossover 200 Hz, 900 Hz and 2.0 kHz, each also with Balance 100 % "
            "Treble to separate the bands")


def oscillator(plugin, settings):
    """The oscillator's value (-1 to +1) per sample, read back from the low band's gain at depth 100:
    gain = 1 - ((v + 1) / 2)^1.6."""
    low = plugin.render(dc(1.5), settings + [("tremoloDepth", 100)])[:, 0] / LEVEL
    return 2 * np.clip(1 - low, 0, 1) ** (1 / 1.6) - 1


def figure_shape(plugin, folder):
    figure, axis = plt.subplots(figsize=(6.4, 2.7))
    shapes = [0, 25, 50, 75, 100]
    colours = ["#2b5f9e", "#5b6aa0", "#8a5a86", "#b0493e", "#7a2a22"]
    for shape, colour in zip(shapes, colours):
        settings = [("tremoloShape", shape)]
        v = one_cycle(oscillator(plugin, settings))
        axis.plot(milliseconds(len(v)), v, color=colour, label=plugin.text("Tremolo Shape", settings))
    cycle_axis(axis)
    axis.set_ylim(-1.1, 1.1)
    axis.set_yticks([-1, -0.5, 0, 0.5, 1])
    axis.set_ylabel("Oscillator")
    axis.text(252, 1.0, "bass quietest", color=LOW, fontsize=7.5, va="center")
    axis.text(252, -1.0, "treble quietest", color=HIGH, fontsize=7.5, va="center")
    axis.legend(loc="lower center", ncol=5, bbox_to_anchor=(0.5, 1.0))
    return (save(figure, folder, "shape"),
            "Shape 0, 25, 50, 75 and 100 at Depth 100 % (the oscillator read back from the low band), "
            "Speed 4.00 Hz")


def band_panels(plugin, folder, name, parameter, label, values, note):
    figure, axes = plt.subplots(1, len(values), figsize=(6.4, 2.4), sharey=True)
    for axis, value in zip(axes, values):
        settings = [(parameter, value)]
        low, high = (one_cycle(v) for v in band_gains(plugin, settings))
        t = milliseconds(len(low))
        axis.plot(t, low, color=LOW, label="Low band")
        axis.plot(t, high, color=HIGH, label="High band")
        axis.set_title(f"{label} {plugin.text(plugin_name(parameter), settings)}")
        cycle_axis(axis)
        axis.set_xticks([0, 125, 250])
        axis.set_xlabel("ms")
    percent_axis(axes[0])
    axes[0].legend(loc="lower left", fontsize=7.5)
    figure.tight_layout(w_pad=1.0)
    return save(figure, folder, name), note


def plugin_name(parameter):
    return {"tremoloDepth": "Tremolo Depth", "tremoloBalance": "Tremolo Balance"}[parameter]


def figure_depth(plugin, folder):
    return band_panels(plugin, folder, "depth", "tremoloDepth", "Depth", [25, 60, 100],
                       "Depth 25 %, 60 % and 100 %, Speed 4.00 Hz, Shape Sine")


def figure_balance(plugin, folder):
    return band_panels(plugin, folder, "balance", "tremoloBalance", "Balance", [-100, 0, 100],
                       "Balance 100 % Bass, Centre and 100 % Treble at Depth 60 %, Speed 4.00 Hz")


def figure_drive(plugin, folder):
    levels = np.linspace(-1, 1, 161)
    hold, lead = SAMPLE_RATE // 50, SAMPLE_RATE // 5
    staircase = np.concatenate([np.zeros(lead)] + [np.full(hold, level) for level in levels])
    ends = lead + hold * np.arange(1, len(levels) + 1) - 1
    figure, axis = plt.subplots(figsize=(4.6, 3.4))
    axis.plot([-1, 1], [-1, 1], color="#b9ad9c", linewidth=1.0, linestyle=(0, (4, 3)), label="0 % (no drive)")
    colours = {25: "#d29a3a", 50: "#b3602e", 100: "#7a2a22"}
    for drive, colour in colours.items():
        settings = [("tremoloDepth", 0), ("tremoloDrive", drive)]
        out = plugin.render(staircase, settings)[:, 0]
        axis.plot(levels, out[ends], color=colour, label=plugin.text("Tremolo Drive", settings))
    axis.axhline(0, color="#8a7c6c", linewidth=0.6)
    axis.axvline(0, color="#8a7c6c", linewidth=0.6)
    axis.set_xlim(-1, 1)
    axis.set_ylim(-1, 1)
    axis.set_aspect("equal")
    axis.set_xlabel("Input level (1 = full scale)")
    axis.set_ylabel("Output level")
    axis.legend(loc="lower right", title="Drive", title_fontsize=8.5)
    return (save(figure, folder, "drive"),
            "steps of constant level from -1 to +1 at Drive 25 %, 50 % and 100 %, Depth 0 %")


def figure_clean_drive(plugin, folder):
    """The spectrum of a 4987 Hz sine through full drive in both modes: the standard drive's
    harmonics above half the sample rate fold back between the true ones; the clean drive's do not."""
    tone_hz, points = 4987.0, 1 << 14
    tone = LEVEL * np.sin(2 * np.pi * tone_hz * np.arange(SAMPLE_RATE // 2 + points) / SAMPLE_RATE)
    settings = [("tremoloDepth", 0), ("tremoloDrive", 100)]
    window = np.kaiser(points, 38.0)
    freqs = np.fft.rfftfreq(points, 1.0 / SAMPLE_RATE)[:-1].reshape(-1, 4)[:, 0] / 1000
    figure, axes = plt.subplots(2, 1, figsize=(6.4, 4.2), sharex=True)
    for axis, clean, title in ((axes[0], False, "Standard"), (axes[1], True, "Clean drive (oversampled)")):
        out = plugin.render(tone, settings, clean_drive=clean)[-points:, 0]
        spectrum = np.abs(np.fft.rfft(out * window))[:-1]
        decibels = 20 * np.log10(np.maximum(spectrum / spectrum.max(), 1e-9))
        # The highest of every four neighbouring values: the lines keep their peaks, the drawing
        # stays small.
        axis.plot(freqs, decibels.reshape(-1, 4).max(axis=1), color=LOW if clean else AMBER, linewidth=0.9)
        axis.set_ylim(-150, 5)
        axis.set_yticks([0, -30, -60, -90, -120, -150])
        axis.axhline(-90, color="#8a7c6c", linewidth=0.6, linestyle=(0, (4, 3)))
        axis.set_ylabel("dB re the tone")
        axis.set_title(title, loc="left")
    axes[1].set_xlim(0, SAMPLE_RATE / 2000)
    axes[1].set_xlabel("Frequency (kHz)")
    return (save(figure, folder, "clean-drive"),
            "a 4987 Hz sine at -6 dBFS at Drive 100 %, Depth 0 %, in each drive mode")


def figure_stereo(plugin, folder):
    figure, axis = plt.subplots(figsize=(6.4, 2.7))
    lags = []
    left = None
    for width, style_ in ((0, "-"), (50, "-"), (100, "-")):
        settings = [("tremoloStereo", width)]
        out = plugin.render(dc(1.5, channels=2), settings)
        low = 100 * out / LEVEL
        if left is None:
            left = low[:, 0]
            cycle = one_cycle(left)
            axis.plot(milliseconds(len(cycle)), cycle, color=INK, linewidth=2.4, label="Left, every width")
        right = one_cycle(low[:, 1])
        # The lag in degrees: the shift of the right channel's dip behind the left's.
        window = slice(SETTLED, SETTLED + CYCLE)
        lag = (np.argmin(low[window, 1]) - np.argmin(left[window])) % CYCLE * 360 / CYCLE
        lags.append(lag)
        colour = {0: "#b9ad9c", 50: AMBER, 100: LOW}[width]
        text = plugin.text("Tremolo Stereo", settings)
        axis.plot(milliseconds(len(right)), right, color=colour, linestyle=style_,
                  linewidth=1.4 if width else 1.0, label=f"Right, width {text}: {lag:.0f}° behind")
    cycle_axis(axis)
    percent_axis(axis, "Low band level (%)")
    axis.legend(loc="lower center", ncol=2, bbox_to_anchor=(0.5, 1.0))
    return (save(figure, folder, "stereo"),
            "stereo DC input at Width 0 %, 50 % and 100 % (low band of each channel), Depth 60 %, Speed 4.00 Hz")


def figure_sync(plugin, folder):
    notes = {"1/4": LOW, "1/8T": AMBER, "1/16": HIGH}
    figure, axes = plt.subplots(len(notes), 1, figsize=(6.4, 3.4), sharex=True)
    bpm = 120
    for axis, (note, colour) in zip(axes, notes.items()):
        settings = [("tremoloSync", 1), ("tremoloNote", note), ("tremoloDepth", 100)]
        low = 100 * plugin.render(dc(3.0), settings, bpm=bpm, playing=True)[:, 0] / LEVEL
        span = low[SAMPLE_RATE:SAMPLE_RATE * 2 + 1:PLOT_STEP]  # beats 3 to 5 at 120 bpm
        beats = np.arange(len(span)) * PLOT_STEP * bpm / 60 / SAMPLE_RATE
        axis.plot(beats, span, color=colour, linewidth=1.6)
        for beat in range(3):
            axis.axvline(beat, color=AMBER, linewidth=1.1, alpha=0.7, zorder=0)
        axis.set_ylim(-5, 105)
        axis.set_yticks([0, 100])
        axis.set_ylabel("%", rotation=0, labelpad=8)
        axis.set_title(f"Note {note}", loc="left", fontsize=9, pad=3)
    axes[-1].set_xlim(0, 2)
    axes[-1].xaxis.set_major_locator(FixedLocator([0, 0.5, 1, 1.5, 2]))
    axes[-1].set_xlabel("Beats (quarter notes) at 120 bpm; the amber lines fall on the beat")
    figure.supylabel("Low band level", fontsize=9, x=0.0)
    figure.tight_layout(h_pad=0.4)
    return (save(figure, folder, "sync"),
            "Sync on, Note 1/4, 1/8T and 1/16 at 120 bpm with the transport playing from the start, Depth 100 %")


def note_values(plugin):
    """Each note value's measured rate at 120 bpm and its length in beats, from the spacing of the low
    band's pulses in a render with the transport playing."""
    bpm, rows = 120, []
    notes = [p for p in plugin.parameters()["parameters"] if p["name"] == "Tremolo Note"][0]["values"]
    for note in notes:
        settings = [("tremoloSync", 1), ("tremoloNote", note), ("tremoloDepth", 100)]
        low = plugin.render(dc(13.0), settings, bpm=bpm, playing=True)[SAMPLE_RATE:, 0] / LEVEL
        # The rising edges through the middle level, interpolated between samples.
        level = 0.5 * (low.max() + low.min())
        edges = np.nonzero((low[:-1] < level) & (low[1:] >= level))[0]
        times = edges + (level - low[edges]) / (low[edges + 1] - low[edges])
        period = np.polyfit(np.arange(len(times)), np.array(times), 1)[0] / SAMPLE_RATE
        beats = period * bpm / 60
        rows.append((note, fractions.Fraction(beats).limit_denominator(12), beats, 1 / period))
    return rows


FIGURES = [figure_bands, figure_crossover, figure_shape, figure_depth, figure_balance, figure_drive,
           figure_clean_drive, figure_stereo, figure_sync]


def draw_all(plugin, folder):
    style()
    os.makedirs(folder, exist_ok=True)
    return [figure(plugin, folder) for figure in FIGURES]
