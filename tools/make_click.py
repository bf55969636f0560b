#!/usr/bin/python3
"""Makes metronome_click.wav: a short wood-block click, stereo, 44.1 kHz, 24-bit PCM.

    make_click.py OUT_DIR
"""
import os
import struct
import sys

import numpy as np

RATE = 44100
FRAMES = 3120                       # about 71 ms
FULL_SCALE = 8388607


def click():
    t = np.arange(FRAMES) / RATE
    tone = (1.0 * np.sin(2 * np.pi * 1850 * t) * np.exp(-t / 0.010)
            + 0.55 * np.sin(2 * np.pi * 3420 * t + 0.7) * np.exp(-t / 0.006)
            + 0.25 * np.sin(2 * np.pi * 5900 * t + 1.9) * np.exp(-t / 0.003))
    rng = np.random.default_rng(71)
    tick = rng.normal(0, 0.35, FRAMES) * np.exp(-t / 0.0007)
    attack = np.clip(t / 0.0004, 0, 1)
    x = (tone + tick) * attack
    fade = 200
    x[-fade:] *= 0.5 * (1 + np.cos(np.linspace(0, np.pi, fade)))
    x *= 10 ** (-3 / 20) / np.max(np.abs(x))
    # A touch of width: the right channel a quarter of a millisecond late and a little darker.
    right = np.concatenate([np.zeros(11), x[:-11]])
    right = 0.92 * (0.7 * right + 0.3 * np.concatenate([[0], right[:-1]]))
    return np.stack([x, right], axis=1)


def wav_bytes(frames):
    ints = np.round(frames * FULL_SCALE).astype(np.int64)
    data = b''.join(int(v).to_bytes(3, 'little', signed=True) for v in ints.reshape(-1))
    fmt = struct.pack('<HHIIHH', 1, 2, RATE, RATE * 6, 6, 24)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', 16) + fmt + b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def main():
    with open(os.path.join(sys.argv[1], 'metronome_click.wav'), 'wb') as f:
        f.write(wav_bytes(click()))
    return 0


if __name__ == '__main__':
    sys.exit(main())
