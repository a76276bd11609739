#!/usr/bin/env python3
"""Small replay files that claim a great deal, for the memory benchmark.

  hostile_replays.py one-pattern OUT        one input pattern of ~8.4 million key answers
                                            (about 32 KB packed, 32 MiB unpacked)
  hostile_replays.py long-ghost RACE OUT    the race of RACE (a .k1r) claiming 2^24 frames
                                            of its first input pattern (under 1 KB)
"""
import struct
import sys
import zlib

MAX_FRAMES = 1 << 24


def var(n):
    out = bytearray()
    while n >= 0x80:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    out.append(n)
    return bytes(out)


def read_var(data, at):
    n, shift = 0, 0
    while True:
        b = data[at]
        at += 1
        n |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return n, at


def text(s):
    return var(len(s)) + s


def replay(frames, raw, version=b"1.5.0", car=b"RacingCar"):
    z = zlib.compress(raw, 9)
    head = b"K1RP" + struct.pack("<HH", 2, 0) + text(version) + text(car)
    head += struct.pack("<IQQII", frames, 0, 0, len(raw), len(z))
    body = head + z
    return body + struct.pack("<I", zlib.crc32(body) & 0xFFFFFFFF)


def one_pattern():
    answers = (32 << 20) // 4 - 64  # 4 bytes a key answer, within the 32 MiB of race data
    pattern = b"\x01\x12\x00\x80" * answers
    raw = var(0) + var(100) + var(0) + var(1) + var(len(pattern)) + pattern + var(1) + var(0) + var(1)
    return replay(1, raw)


def long_ghost(race_path):
    data = open(race_path, "rb").read()
    at = 8
    n, at = read_var(data, at)
    version = data[at:at + n]
    at += n
    n, at = read_var(data, at)
    car = data[at:at + n]
    at += n
    frames, _, _, raw_size, z_size = struct.unpack_from("<IQQII", data, at)
    at += struct.calcsize("<IQQII")
    raw = zlib.decompress(data[at:at + z_size])
    n, p = read_var(raw, 0)
    start = raw[p:p + n]
    p += n
    _, p = read_var(raw, p)  # checkpoint interval
    c, p = read_var(raw, p)
    p += 4 * c
    _, p = read_var(raw, p)  # pattern count
    n, p = read_var(raw, p)
    first = raw[p:p + n]
    checkpoints = MAX_FRAMES // 100
    new_raw = (var(len(start)) + start + var(100) + var(checkpoints) + b"\0\0\0\0" * checkpoints + var(1) +
               var(len(first)) + first + var(1) + var(0) + var(MAX_FRAMES))
    return replay(MAX_FRAMES, new_raw, version, car)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "one-pattern":
        open(sys.argv[2], "wb").write(one_pattern())
    elif len(sys.argv) == 4 and sys.argv[1] == "long-ghost":
        open(sys.argv[3], "wb").write(long_ghost(sys.argv[2]))
    else:
        sys.exit(__doc__)
