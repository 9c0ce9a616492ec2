#!/usr/bin/env python3
"""Compares two 32-bit float WAV files, as the cross-builds' and the host matrix's checks do.

  same_audio.py A.wav B.wav [--from SECONDS] [--within TOLERANCE | --same-bits]
      fails unless both hold the same audio within 1e-6 (or TOLERANCE, or bit for bit), from the
      start or from SECONDS on; says whether the samples are the same bits and how far apart they
      are at most
"""
import array
import struct
import sys

TOLERANCE = 1e-6


def read_float_wav(path):
    """The format fields and samples of a 32-bit float WAV file (IEEE float, or extensible)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    position, fmt, samples = 12, None, None
    while position + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, position)
        body = data[position + 8 : position + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif chunk == b"data":
            samples = array.array("f", body[: len(body) // 4 * 4])
        position += 8 + size + (size & 1)
    if fmt is None or samples is None or fmt[5] != 32:
        sys.exit(f"{path}: not 32-bit float audio")
    return fmt[1:3], samples


def main():
    args, options = sys.argv[3:], {}
    while args:
        flag = args.pop(0)
        if flag == "--same-bits":
            options[flag] = True
        elif flag in ("--from", "--within") and args:
            options[flag] = float(args.pop(0))
        else:
            sys.exit(__doc__)
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    (format_a, a), (format_b, b) = read_float_wav(sys.argv[1]), read_float_wav(sys.argv[2])
    if format_a != format_b or len(a) != len(b):
        sys.exit(f"different formats or lengths: {format_a} {len(a)} and {format_b} {len(b)}")
    start = round(options.get("--from", 0.0) * format_a[1]) * format_a[0]
    a, b = a[start:], b[start:]
    largest = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
    same_bits = a.tobytes() == b.tobytes()
    print(f"{len(a)} samples: {'the same bits' if same_bits else f'at most {largest:.3g} apart'}")
    if "--same-bits" in options and not same_bits:
        sys.exit("not the same bits")
    tolerance = options.get("--within", TOLERANCE)
    if largest > tolerance:
        sys.exit(f"further apart than {tolerance}")


if __name__ == "__main__":
    main()
