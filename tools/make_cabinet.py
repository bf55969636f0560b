#!/usr/bin/python3
"""Makes KESTRAM_CAB.wav: the impulse response of a closed-back 4x12 guitar cabinet with a
dynamic microphone close on the cone.

    make_cabinet.py OUT_DIR [--plot PNG]

The response is built from its magnitude: a sealed-box low-end roll-off with its resonance
near 100 Hz, a scooped low-mid, the speaker's cone break-up ripple and presence rise between
2 and 4 kHz, and a steep fall above 5 kHz, plus a faint, quickly decaying cabinet tail.
The magnitude is then made minimum phase (folded real cepstrum), so the energy arrives at
once and decays naturally. The file is mono, 44.1 kHz, 24-bit, 38000 frames, its largest
sample at full scale on frame 53, with the chunks JUNK, fmt, fact, bext, acid and data.

It prints the magnitude at a few frequencies and the length that remains when JUCE's
convolution trims leading and trailing samples below -80 dB.
"""
import argparse
import os
import struct
import sys

import numpy as np
from scipy import signal

RATE = 44100
FRAMES = 38000
PEAK_FRAME = 53
FULL_SCALE = 8388607          # largest 24-bit sample
FFT_SIZE = 1 << 17
SEED = 4127


def peaking(f0, gain_db, q):
    """RBJ peaking equaliser."""
    a = 10 ** (gain_db / 40)
    w = 2 * np.pi * f0 / RATE
    alpha = np.sin(w) / (2 * q)
    b = [1 + alpha * a, -2 * np.cos(w), 1 - alpha * a]
    den = [1 + alpha / a, -2 * np.cos(w), 1 - alpha / a]
    return np.array(b) / den[0], np.array(den) / den[0]


def magnitude_db(freqs):
    """The cabinet's magnitude in dB at freqs (Hz), before the minimum-phase step."""
    sections = []
    # Sealed-box roll-off: 4th order below ~75 Hz, with the box resonance as a peak.
    sections.append(signal.butter(4, 72, 'highpass', fs=RATE))
    sections.append(peaking(105, 5.5, 1.6))
    # Low-mid scoop of a closed 4x12 heard close on the cone.
    sections.append(peaking(420, -6.0, 0.9))
    sections.append(peaking(230, 1.5, 1.2))
    # Upper mids and the presence region.
    sections.append(peaking(1250, 2.0, 1.4))
    sections.append(peaking(1750, -2.5, 4.0))
    sections.append(peaking(2700, 6.5, 1.3))
    sections.append(peaking(3800, 4.0, 2.2))
    sections.append(peaking(4500, -3.0, 5.0))
    # Steep fall of the speaker above 5 kHz, and a notch of the cone's first break-up.
    sections.append(signal.butter(6, 5200, 'lowpass', fs=RATE))
    sections.append(signal.butter(2, 7000, 'lowpass', fs=RATE))
    sections.append(peaking(6300, -6.0, 3.0))

    w = 2 * np.pi * freqs / RATE
    h = np.ones_like(freqs, dtype=complex)
    for b, a in sections:
        _, hs = signal.freqz(b, a, worN=w)
        h *= hs
    db = 20 * np.log10(np.maximum(np.abs(h), 1e-12))

    # Cone irregularities: a smooth, seeded ripple of about +-1.5 dB between 600 Hz and 6 kHz.
    rng = np.random.default_rng(SEED)
    octaves = np.log2(np.maximum(freqs, 1.0) / 600.0)
    ripple = np.zeros_like(freqs)
    for k in range(1, 9):
        ripple += rng.normal(0, 0.55) * np.sin(2 * np.pi * k * octaves / 3.3 + rng.uniform(0, 2 * np.pi))
    window = np.clip(octaves / 0.5, 0, 1) * np.clip((np.log2(6000.0 / np.maximum(freqs, 1.0))) / 0.5, 0, 1)
    return db + ripple * window


def cabinet_tail(rng):
    """A faint diffuse tail: the box's inner reflections, decaying within about 60 ms."""
    n = np.arange(FRAMES)
    noise = rng.normal(0, 1, FRAMES)
    b, a = signal.butter(2, [150, 4000], 'bandpass', fs=RATE)
    noise = signal.lfilter(b, a, noise)
    envelope = np.exp(-n / (0.012 * RATE)) * (1 - np.exp(-n / (0.0015 * RATE)))
    return 0.02 * noise * envelope


def minimum_phase(spectrum_mag):
    """Minimum-phase impulse response of a magnitude on the full FFT grid (folded cepstrum)."""
    n = len(spectrum_mag)
    cep = np.fft.ifft(np.log(np.maximum(spectrum_mag, 1e-8))).real
    fold = np.zeros(n)
    fold[0] = cep[0]
    fold[1:n // 2] = 2 * cep[1:n // 2]
    fold[n // 2] = cep[n // 2]
    return np.fft.ifft(np.exp(np.fft.fft(fold))).real


def build_response():
    rng = np.random.default_rng(SEED)
    freqs = np.fft.fftfreq(FFT_SIZE, 1.0 / RATE)
    mag = 10 ** (magnitude_db(np.abs(freqs)) / 20)

    # Put the tail's fine structure into the magnitude too, then make all of it minimum phase.
    tail = np.zeros(FFT_SIZE)
    tail[:FRAMES] = cabinet_tail(rng)
    mag = mag * np.abs(1 + np.fft.fft(tail))
    h = minimum_phase(mag)[:FRAMES]

    # Fade the last 20 % so the file ends in silence.
    fade = int(0.2 * FRAMES)
    h[-fade:] *= 0.5 * (1 + np.cos(np.linspace(0, np.pi, fade)))

    # Move the onset so the largest sample lands on PEAK_FRAME; the mic's 1.2 ms of air.
    shift = PEAK_FRAME - int(np.argmax(np.abs(h)))
    assert shift >= 0
    h = np.concatenate([np.zeros(shift), h[:FRAMES - shift]])
    if h[PEAK_FRAME] < 0:
        h = -h
    h /= h[PEAK_FRAME]

    # 24-bit with TPDF dither of one step; the peak is exactly full scale.
    dither = rng.uniform(-0.5, 0.5, FRAMES) + rng.uniform(-0.5, 0.5, FRAMES)
    ints = np.round(h * FULL_SCALE + dither)
    ints = np.clip(ints, -FULL_SCALE, FULL_SCALE - 1).astype(np.int64)
    ints[PEAK_FRAME] = FULL_SCALE
    assert int(np.argmax(np.abs(ints))) == PEAK_FRAME
    return ints


def chunk(tag, payload):
    assert len(tag) == 4
    return tag + struct.pack('<I', len(payload)) + payload + (b'\0' if len(payload) % 2 else b'')


def wav_bytes(ints):
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE * 3, 3, 24)
    fact = struct.pack('<I', FRAMES)
    bext = bytearray(602)                                    # broadcast-wave fields, all empty ...
    bext[320:330] = b'2025-03-14'                            # ... but the origination date
    bext[330:338] = b'10:22:31'                              # and time
    acid = struct.pack('<IHHfIHHf', 0x01, 60, 0x8000, 0.0, 0, 4, 4, 120.0)   # one-shot, 120 BPM
    data = b''.join(int(v).to_bytes(3, 'little', signed=True) for v in ints)
    body = (b'WAVE' + chunk(b'JUNK', bytes(28)) + chunk(b'fmt ', fmt) + chunk(b'fact', fact)
            + chunk(b'bext', bytes(bext)) + chunk(b'acid', acid) + chunk(b'data', data))
    return b'RIFF' + struct.pack('<I', len(body)) + body


def juce_trimmed_length(ints):
    """What JUCE's convolution keeps: from the first to the last sample with |x| >= -80 dB."""
    samples = (ints * (1.0 / (1.0 + FULL_SCALE))).astype(np.float32)
    threshold = np.float32(10 ** (-80.0 * 0.05))
    above = np.nonzero(np.abs(samples) >= threshold)[0]
    return int(above[-1] - above[0] + 1), int(above[0])


def report(ints):
    h = ints / FULL_SCALE
    spectrum = np.fft.rfft(h, FFT_SIZE)
    freqs = np.fft.rfftfreq(FFT_SIZE, 1.0 / RATE)
    db = 20 * np.log10(np.maximum(np.abs(spectrum), 1e-12))
    # One-third-octave smoothing, as a cabinet response is read.
    smooth = np.empty_like(db)
    power = np.abs(spectrum) ** 2
    cumulative = np.concatenate([[0], np.cumsum(power)])
    lo = np.searchsorted(freqs, freqs * 2 ** (-1 / 6))
    hi = np.maximum(np.searchsorted(freqs, freqs * 2 ** (1 / 6)), lo + 1)
    smooth = 10 * np.log10(np.maximum((cumulative[hi] - cumulative[lo]) / (hi - lo), 1e-24))
    ref = np.interp(1000, freqs, smooth)
    print('magnitude (1/3-octave smoothed, dB re 1 kHz):')
    for f in (40, 60, 80, 100, 120, 200, 400, 600, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 15000):
        print(f'  {f:6d} Hz  {np.interp(f, freqs, smooth) - ref:+6.1f}')
    print(f'  gain at 1 kHz: {ref:+.1f} dB')
    length, start = juce_trimmed_length(ints)
    print(f'length after JUCE trims below -80 dB: {length} frames (from frame {start})')
    return freqs, db - ref, smooth - ref


def plot(path, ints, freqs, raw, smooth):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    h = ints / FULL_SCALE
    fig, (ax1, ax2) = plt.subplots(2, 1, figsize=(10, 8), dpi=100)
    band = (freqs >= 20) & (freqs <= 20000)
    ax1.semilogx(freqs[band], raw[band], color='0.75', linewidth=0.6, label='raw')
    ax1.semilogx(freqs[band], smooth[band], color='tab:red', linewidth=1.8, label='1/3 octave')
    ax1.set_xlim(20, 20000)
    ax1.set_ylim(-60, 15)
    ax1.grid(True, which='both', alpha=0.3)
    ax1.set_xlabel('frequency (Hz)')
    ax1.set_ylabel('dB re 1 kHz')
    ax1.set_title('KESTRAM_CAB.wav: closed-back 4x12, dynamic mic close on the cone')
    ax1.legend(loc='lower left')
    t = np.arange(len(h)) / RATE * 1000
    ax2.plot(t[:2600], h[:2600], color='tab:blue', linewidth=0.8)
    ax2.set_xlabel('time (ms)')
    ax2.set_ylabel('amplitude')
    ax2.grid(True, alpha=0.3)
    env = 20 * np.log10(np.maximum(np.abs(h), 1e-9))
    ax3 = ax2.twinx()
    ax3.plot(t[:2600], env[:2600], color='0.6', linewidth=0.4)
    ax3.set_ylabel('dBFS', color='0.5')
    ax3.set_ylim(-140, 0)
    fig.tight_layout()
    fig.savefig(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('out_dir')
    parser.add_argument('--plot')
    args = parser.parse_args()
    ints = build_response()
    data = wav_bytes(ints)
    assert len(data) == 114734, len(data)
    with open(os.path.join(args.out_dir, 'KESTRAM_CAB.wav'), 'wb') as f:
        f.write(data)
    freqs, raw, smooth = report(ints)
    if args.plot:
        plot(args.plot, ints, freqs, raw, smooth)
    return 0


if __name__ == '__main__':
    sys.exit(main())
