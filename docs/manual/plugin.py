"""The built plug-in as the manual's tools reach it: through the host tool, as a DAW does.

Test signals are written as 32-bit float WAV files, rendered through `quillmere-host render` and
read back; parameters and presets come from `quillmere-host parameters`.
"""
import json
import os
import struct
import subprocess
import tempfile

import numpy as np

SAMPLE_RATE = 48000


class Plugin:
    def __init__(self, host, bundle, scratch):
        self.host = host
        self.bundle = bundle
        self.scratch = scratch
        os.makedirs(scratch, exist_ok=True)

    def parameters(self, preset=None, settings=()):
        """Every parameter's texts as the host shows them, after selecting the preset (if named) and
        setting the values (ID, value in the plug-in's own units)."""
        command = [self.host, "parameters", self.bundle] + (["--preset", preset] if preset else [])
        for name, value in settings:
            command += ["--set", f"{name}={value}"]
        return json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)

    def text(self, name, settings):
        """The text the plug-in shows for the parameter of that name at those settings."""
        found = [shown(p) for p in self.parameters(settings=settings)["parameters"] if p["name"] == name]
        if not found:
            raise KeyError(name)
        return found[0]

    def info_lines(self):
        info = subprocess.run([self.host, "info", self.bundle], check=True, capture_output=True, text=True)
        return [line.split(": ", 1) for line in info.stdout.splitlines() if ": " in line]

    def info(self, key):
        """A field of the plug-in's identity as the host tool's info prints it ("version")."""
        return dict(self.info_lines())[key]

    def programs(self):
        """The host's program list: the factory presets in their order."""
        return [value for key, value in self.info_lines() if key.startswith("program ")]

    def render(self, signal, settings=(), bpm=None, playing=False, block=512, clean_drive=False,
               rate=SAMPLE_RATE):
        """The signal (frames x channels, or one channel) at the rate given through the plug-in,
        with the given settings (ID, value in the plug-in's own units), with the clean drive on if
        asked; returns frames x channels."""
        signal = np.asarray(signal, dtype=np.float32)
        if signal.ndim == 1:
            signal = signal[:, None]
        with tempfile.TemporaryDirectory(dir=self.scratch) as folder:
            source, result = os.path.join(folder, "in.wav"), os.path.join(folder, "out.wav")
            write_wav(source, signal, rate)
            command = [self.host, "render", self.bundle, source, result, "--block", str(block)]
            for name, value in settings:
                command += ["--set", f"{name}={value}"]
            if bpm is not None:
                command += ["--bpm", str(bpm)]
            if playing:
                command += ["--playing"]
            if clean_drive:
                command += ["--clean-drive"]
            subprocess.run(command, check=True, capture_output=True)
            return read_wav(result)


def write_wav(path, frames, rate):
    """Frames x channels at the rate given as a 32-bit IEEE float WAV file."""
    data = np.ascontiguousarray(frames, dtype="<f4").tobytes()
    channels = frames.shape[1]
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 3, channels,
                         rate, rate * 4 * channels, 4 * channels, 32, b"data", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def read_wav(path):
    """The frames x channels of a 32-bit float WAV file, as the host tool writes them."""
    with open(path, "rb") as f:
        data = f.read()
    position, channels, samples = 12, None, None
    while position + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, position)
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            channels = struct.unpack_from("<HH", body)[1]
        elif chunk == b"data":
            samples = np.frombuffer(body[:len(body) // 4 * 4], dtype="<f4").astype(np.float64)
        position += 8 + size + (size & 1)
    if channels is None or samples is None:
        raise ValueError(f"{path}: no audio")
    return samples.reshape(-1, channels)


def shown(parameter, key="current"):
    """A parameter's text with its unit, as a host shows them side by side ("60 %", "900 Hz")."""
    text, unit = parameter[key], parameter["unit"]
    return text if not unit or text.endswith(unit) else f"{text} {unit}"
