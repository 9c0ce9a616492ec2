#!/usr/bin/python3
"""The LV2 plug-in in jalv on a JACK server, locked to JACK's transport (for scripts/hosts.sh).

  jalv_lock.py URI PRESET_URI PRESET_NAME HOST_TOOL VST3_BUNDLE BPM SECONDS WORK_DIR

jalv runs the plug-in with a factory preset; this script is JACK's timebase master (BPM in 4/4),
feeds the plug-in a constant level, rolls the transport from bar 1 and records what comes out
together with the transport frame of each block. jalv tells the plug-in the transport only when it
changes, so the plug-in has to carry the position itself. What it played is then held against the
VST3 plug-in rendered by quillmere-host at the same tempo from the same position: a locked
tremolo gives the same samples at the same frames. Needs a running JACK server.
"""
import struct
import subprocess
import sys
import threading
import time

import jack
import numpy

LEVEL = 0.5
SETTLE_SECONDS = 0.1  # the plug-in's ramps after the start
TOLERANCE = 1e-6
TICKS_PER_BEAT = 1920.0


def write_float_wav(path, samples, rate):
    """A stereo 32-bit float WAV file of the frames given (a frames x 2 array)."""
    data = numpy.asarray(samples, dtype="<f4").tobytes()
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 3, 2, rate,
                         rate * 8, 8, 32, b"data", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    position, channels, samples = 12, 0, None
    while position + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, position)
        if chunk == b"fmt ":
            channels = struct.unpack_from("<HH", data, position + 8)[1]
        elif chunk == b"data":
            samples = numpy.frombuffer(data[position + 8 : position + 8 + size], dtype="<f4")
        position += 8 + size + (size & 1)
    return samples.reshape(-1, channels)


def main():
    if len(sys.argv) != 9:
        sys.exit(__doc__)
    uri, preset, preset_name, host_tool, vst3, bpm, seconds, work = sys.argv[1:9]
    bpm, seconds = float(bpm), float(seconds)

    jalv = subprocess.Popen(["jalv", "-n", "quillmere-jalv", "-x", uri], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
    try:
        time.sleep(2)
        jalv.stdin.write(f"preset {preset}\n")
        jalv.stdin.flush()

        source = jack.Client("quillmere-level")
        recorder = jack.Client("quillmere-recorder")
        rate, block = recorder.samplerate, recorder.blocksize
        outs = [source.outports.register(f"out_{c}") for c in (1, 2)]
        ins = [recorder.inports.register(f"in_{c}") for c in (1, 2)]
        recorded, lock = [], threading.Lock()

        @source.set_process_callback
        def feed(frames):
            for port in outs:
                port.get_array()[:] = LEVEL

        @recorder.set_process_callback
        def record(frames):
            state, position = recorder.transport_query()
            if state == jack.ROLLING:
                with lock:
                    recorded.append((position["frame"], numpy.stack([p.get_array().copy() for p in ins], axis=1)))

        def timebase(state, blocksize, position, new_position):
            beats = position.frame / rate * bpm / 60.0
            bar, in_bar = divmod(beats, 4.0)
            position.valid |= jack._lib.JackPositionBBT
            position.bar, position.beat = int(bar) + 1, int(in_bar) + 1
            position.tick = int((in_bar % 1.0) * TICKS_PER_BEAT)
            position.bar_start_tick = bar * 4.0 * TICKS_PER_BEAT
            position.beats_per_bar, position.beat_type = 4.0, 4.0
            position.ticks_per_beat, position.beats_per_minute = TICKS_PER_BEAT, bpm

        recorder.set_timebase_callback(timebase, False)
        with source, recorder:
            for c in (1, 2):
                source.connect(f"quillmere-level:out_{c}", f"quillmere-jalv:audio_in_{c}")
                recorder.connect(f"quillmere-jalv:audio_out_{c}", f"quillmere-recorder:in_{c}")
            time.sleep(0.5)
            recorder.transport_locate(0)
            time.sleep(0.5)
            recorder.transport_start()
            time.sleep(seconds)
            recorder.transport_stop()
            time.sleep(0.5)
    finally:
        jalv.stdin.close()
        jalv.terminate()
        jalv.wait(10)

    if not recorded:
        sys.exit("nothing recorded: the transport never rolled")
    frames = recorded[-1][0] + block
    write_float_wav(f"{work}/level.wav", numpy.full((frames, 2), LEVEL, dtype=numpy.float32), rate)
    expected = {}
    for tempo in (bpm, 120.0):
        subprocess.run([host_tool, "render", vst3, f"{work}/level.wav", f"{work}/expected.wav", "--bpm", str(tempo),
                        "--position", "0", "--playing", "--block", str(block), "--preset", preset_name],
                       check=True)
        expected[tempo] = read_float_wav(f"{work}/expected.wav")

    settle = int(SETTLE_SECONDS * rate)
    apart = {tempo: 0.0 for tempo in expected}
    compared = 0
    for frame, samples in recorded:
        if frame < settle:
            continue
        compared += len(samples)
        for tempo, render in expected.items():
            apart[tempo] = max(apart[tempo], float(numpy.max(numpy.abs(render[frame : frame + len(samples)] - samples))))
    said = (f"jalv at {bpm:g} bpm, {compared} frames rolled from bar 1: {apart[bpm]:.3g} from the VST3 render "
            f"at {bpm:g} bpm, {apart[120.0]:.3g} from one at 120 bpm")
    if compared < rate * (seconds - 1) or apart[bpm] > TOLERANCE:
        sys.exit(f"not locked to the transport: {said}")
    print(said)


if __name__ == "__main__":
    main()
