#!/usr/bin/env python3
"""Writes the small hostile WAV files of tests/fixtures/hostile/wav/.

Each file is a readable WAV in every respect but one, so a reader that takes it on trust
gets as far as the hostile part. Run from anywhere; the files are rewritten in place.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "fixtures", "hostile", "wav")

PCM_GUID_TAIL = bytes([0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71])


def chunk(cid, payload, claimed=None):
    """A chunk whose size field says `claimed` (default: the payload's length), padded to even."""
    size = len(payload) if claimed is None else claimed
    pad = b"\0" if len(payload) % 2 else b""
    return cid + struct.pack("<I", size) + payload + pad


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt_plain(fmt_tag, channels, rate, bits):
    align = channels * bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * align, align, bits))


def fmt_extensible(channels, rate, bits, mask, sub_format=1):
    align = channels * bits // 8
    payload = struct.pack("<HHIIHH", 0xFFFE, channels, rate, rate * align, align, bits)
    payload += struct.pack("<HHI", 22, bits, mask) + struct.pack("<I", sub_format) + PCM_GUID_TAIL
    return chunk(b"fmt ", payload)


def pcm16(n=64):
    return b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.3))) for i in range(n))


def float_samples(values, code="<f"):
    return b"".join(struct.pack(code, v) for v in values)


def smpl_header(num_loops):
    # manufacturer, product, sample period, unity note, pitch fraction, SMPTE format and offset,
    # loop count, sampler data
    return struct.pack("<9I", 0, 0, 22675, 60, 0, 0, 0, num_loops, 0)


FILES = {
    # A smpl chunk that says it is 1 GB long and holds 2^31 - 1 loops, in a file of a few hundred bytes.
    "smpl-claims-1gb.wav": riff(
        fmt_plain(1, 1, 44100, 16),
        chunk(b"data", pcm16()),
        chunk(b"smpl", smpl_header(0x7FFFFFFF) + bytes(36), claimed=0x40000000)),
    # A bext chunk that says it is 1.2 GB long.
    "bext-claims-1200mb.wav": riff(
        fmt_plain(1, 1, 44100, 16),
        chunk(b"data", pcm16()),
        chunk(b"bext", b"Hostile description".ljust(64, b"\0"), claimed=0x48000000)),
    # Mono, with a channel mask of three speakers.
    "extensible-mask-beyond-channels.wav": riff(
        fmt_extensible(1, 44100, 16, 0x00000007),
        chunk(b"data", pcm16())),
    # Mono, with only the top bit of the channel mask set: no speaker AudioChannelSet knows.
    "extensible-mask-unknown-speaker.wav": riff(
        fmt_extensible(1, 44100, 16, 0x80000000),
        chunk(b"data", pcm16())),
    "float32-nan.wav": riff(
        fmt_plain(3, 1, 44100, 32),
        chunk(b"data", float_samples([0.0, 0.25, float("nan"), -0.25] * 8))),
    "float32-inf.wav": riff(
        fmt_plain(3, 1, 44100, 32),
        chunk(b"data", float_samples([0.0, 0.25, float("inf"), -0.25] * 8))),
    "float64-nan.wav": riff(
        fmt_plain(3, 1, 44100, 64),
        chunk(b"data", float_samples([0.0, 0.25, float("nan"), -0.25] * 8, "<d"))),
    # Finite as a double, infinite as a float.
    "float64-beyond-float.wav": riff(
        fmt_plain(3, 1, 44100, 64),
        chunk(b"data", float_samples([0.0, 0.25, 1e300, -0.25] * 8, "<d"))),
    # One frame at 768 kHz: at 44.1 kHz it is 0.06 samples long, nothing once resampled.
    "one-frame-768k.wav": riff(
        fmt_plain(1, 1, 768000, 16),
        chunk(b"data", pcm16(1))),
    # A chunk header claiming 0xffffffff bytes with the data chunk right behind it: with its pad
    # byte the claim is 2^32, which a 32-bit size_t wraps to 0, so the data would seem to follow.
    "chunk-claims-4gb-wraps.wav": riff(
        fmt_plain(1, 1, 44100, 16),
        b"JUNK" + struct.pack("<I", 0xFFFFFFFF),
        chunk(b"data", pcm16())),
}


def write(out, files):
    """Writes each file of the table into out, which is made when missing."""
    os.makedirs(out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


def main():
    write(OUT, FILES)


if __name__ == "__main__":
    main()
