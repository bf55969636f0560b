"""Reference overdrive: the circuit the drive model is trained to imitate.

A classic op-amp soft-clipping overdrive, modelled as plain DSP:
  input -> gain branch (high-pass: the mid hump, then a gain growing with c)
        -> diode-pair soft clipper (slightly asymmetric), added to the clean input
        -> tone low-pass -> output coupling high-pass -> output level.
Everything between the input and the tone filter runs oversampled so the
target is not aliased.

Its input is what the network sees in the plug-in: the compressor's output
lowered by 20 dB (a guitar at -12 dBFS peak arrives at about -32 dBFS).
The conditioning value c runs from 0 (mild, about x2) to 1 (heavy, about x150).
"""
import functools

import numpy as np
from scipy import signal

FS = 44100
OVERSAMPLE = 8

GAIN_MIN = 2.0
GAIN_MAX = 150.0
HIGHPASS_HZ = 720.0          # gain branch high-pass: the mid hump
FEEDBACK_LOWPASS_HZ = 7000.0  # op-amp feedback capacitor
TONE_HZ = 3500.0
OUTPUT_HIGHPASS_HZ = 20.0
DIODE_POS = 0.30             # knee of the positive half (network-level units)
DIODE_NEG = 0.26             # knee of the negative half: slight asymmetry
TARGET_RMS_DB = -20.0        # output loudness every step is brought to


def gain(c):
    """Gain of the clipping branch: equal dB per step from x2 to x150."""
    return GAIN_MIN * (GAIN_MAX / GAIN_MIN) ** float(c)


def diode_clip(v):
    """Diode pair soft clipping: tanh knees of slightly different size."""
    return np.where(v >= 0.0,
                    DIODE_POS * np.tanh(v / DIODE_POS),
                    DIODE_NEG * np.tanh(v / DIODE_NEG))


def _core(x, c):
    """The drive without its output level, at the base rate."""
    x = np.asarray(x, dtype=np.float64)
    fs = FS * OVERSAMPLE
    xu = signal.resample_poly(x, OVERSAMPLE, 1)
    b, a = signal.butter(1, HIGHPASS_HZ, "highpass", fs=fs)
    branch = signal.lfilter(b, a, xu) * (gain(c) - 1.0)
    b, a = signal.butter(1, FEEDBACK_LOWPASS_HZ, "lowpass", fs=fs)
    branch = signal.lfilter(b, a, branch)
    y = xu + diode_clip(branch)
    b, a = signal.butter(2, TONE_HZ, "lowpass", fs=fs)
    y = signal.lfilter(b, a, y)
    y = signal.resample_poly(y, 1, OVERSAMPLE)[: len(x)]
    b, a = signal.butter(1, OUTPUT_HIGHPASS_HZ, "highpass", fs=FS)
    return signal.lfilter(b, a, y)


def calibration_input():
    """A fixed guitar-like phrase at -32 dBFS peak: decaying plucked tones."""
    t = np.arange(int(FS * 2.0)) / FS
    x = np.zeros_like(t)
    for k, f0 in enumerate([82.41, 110.0, 146.83, 196.0, 246.94, 329.63]):
        onset = 0.05 + 0.12 * k
        tt = np.clip(t - onset, 0.0, None)
        env = np.where(t >= onset, np.exp(-tt * 2.5), 0.0)
        for n in range(1, 16):
            x += env * np.sin(2 * np.pi * f0 * n * tt) * np.exp(-tt * n * 0.8) / n
    return x / np.max(np.abs(x)) * 10 ** (-32 / 20)


@functools.lru_cache(maxsize=None)
def _level_table():
    cs = np.linspace(0.0, 1.0, 16)
    x = calibration_input()
    levels = []
    for c in cs:
        y = _core(x, c)
        rms = np.sqrt(np.mean(y ** 2))
        levels.append(20 * np.log10(10 ** (TARGET_RMS_DB / 20) / rms))
    return cs, np.array(levels)


def output_level_db(c):
    """Output level in dB that brings step c to the common loudness."""
    cs, levels = _level_table()
    return float(np.interp(c, cs, levels))


def process(x, c):
    """Reference output for network-level input x (44.1 kHz) at conditioning c."""
    return _core(x, c) * 10 ** (output_level_db(c) / 20)


if __name__ == "__main__":
    x = calibration_input()
    print("step  gain   level dB  out peak dBFS  out rms dBFS")
    for v in range(16):
        c = v / 15
        y = process(x, c)
        print(f"{v:4d} {gain(c):6.1f} {output_level_db(c):9.2f} "
              f"{20*np.log10(np.max(np.abs(y))):13.2f} {20*np.log10(np.sqrt(np.mean(y**2))):13.2f}")
