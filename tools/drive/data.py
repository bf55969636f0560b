"""Synthesised guitar-like material for training and evaluating the drive model.

Plucked strings by additive synthesis (inharmonic partials, pick-position
weighting, frequency-dependent decay): single notes, strummed chords, palm
mutes and slides over the guitar's range, plus sine sweeps and noise bursts.
Each phrase gets its own peak level between -40 and 0 dBFS (the plug-in's
input level). Everything is seeded.
"""
import numpy as np
from scipy import signal

FS = 44100
NETWORK_GAIN = 10 ** (-20 / 20)   # the plug-in lowers the compressor's output by 20 dB

# Open strings E2 A2 D3 G3 B3 E4, frets 0..15.
OPEN_STRINGS = np.array([40, 45, 50, 55, 59, 64])


def midi_hz(m):
    return 440.0 * 2 ** ((np.asarray(m, dtype=np.float64) - 69) / 12)


def pluck(rng, f0, length, decay=1.5, mute=False, glide=None):
    """One plucked string. glide: (start_time, duration, semitones) for a slide."""
    n = int(length * FS)
    t = np.arange(n) / FS
    if glide is None:
        phase_f = np.full(n, f0)
    else:
        start, dur, semis = glide
        ramp = np.clip((t - start) / dur, 0.0, 1.0)
        phase_f = f0 * 2 ** (semis * ramp / 12)
    phase = 2 * np.pi * np.cumsum(phase_f) / FS
    pick = rng.uniform(0.08, 0.3)
    inharm = rng.uniform(0.00005, 0.0004)
    brightness = rng.uniform(0.5, 1.0) * (0.35 if mute else 1.0)
    out = np.zeros(n)
    max_k = int(min(60, 12000 / f0))
    for k in range(1, max_k + 1):
        stretch = k * np.sqrt(1 + inharm * k * k)
        if stretch * phase_f.max() > 15000:
            break
        amp = abs(np.sin(np.pi * k * pick)) / k ** (1.6 - 0.5 * brightness)
        rate = decay * (1 + 0.05 * k * k / brightness) * (8.0 if mute else 1.0)
        if amp < 1e-4:
            continue
        out += amp * np.exp(-rate * t) * np.sin(stretch * phase + rng.uniform(0, 2 * np.pi))
    attack = np.minimum(t / rng.uniform(0.0005, 0.004), 1.0)
    out *= attack
    release = int(0.01 * FS)
    out[-release:] *= np.linspace(1, 0, release)
    return out


def body(x):
    """Gentle pickup and body colour: a low-mid resonance and a high roll-off."""
    b, a = signal.iirpeak(180.0, 1.5, fs=FS)
    x = x + 0.3 * signal.lfilter(b, a, x)
    b, a = signal.butter(2, 6000.0, "lowpass", fs=FS)
    return signal.lfilter(b, a, x)


def normalise(x, peak_db):
    return x / (np.max(np.abs(x)) + 1e-12) * 10 ** (peak_db / 20)


def phrase_notes(rng, seconds):
    out = np.zeros(int(seconds * FS))
    pos = 0.0
    while pos < seconds - 0.3:
        s = rng.integers(0, 6)
        fret = rng.integers(0, 16)
        length = rng.uniform(0.15, 1.2)
        mute = rng.random() < 0.25
        glide = None
        if rng.random() < 0.2:
            glide = (rng.uniform(0.05, length * 0.5), rng.uniform(0.05, 0.3),
                     rng.choice([-5, -3, -2, 2, 3, 5, 7]))
        note = pluck(rng, midi_hz(OPEN_STRINGS[s] + fret), length + 0.3,
                     decay=rng.uniform(0.8, 3.0), mute=mute, glide=glide)
        note *= 10 ** (rng.uniform(-10, 0) / 20)
        i = int(pos * FS)
        m = min(len(note), len(out) - i)
        out[i:i + m] += note[:m]
        pos += length * rng.uniform(0.6, 1.0)
    return out


CHORDS = [[0, 2, 2, 1, 0, 0], [-1, 0, 2, 2, 2, 0], [-1, 0, 2, 2, 1, 0], [3, 2, 0, 0, 0, 3],
          [-1, 3, 2, 0, 1, 0], [-1, -1, 0, 2, 3, 2], [0, 2, 2, -1, -1, -1], [1, 3, 3, 2, 1, 1]]


def phrase_chords(rng, seconds):
    out = np.zeros(int(seconds * FS))
    pos = 0.0
    while pos < seconds - 0.3:
        shape = CHORDS[rng.integers(0, len(CHORDS))]
        offset = rng.integers(0, 8)
        length = rng.uniform(0.2, 2.0)
        mute = rng.random() < 0.3
        down = rng.random() < 0.6
        strum = rng.uniform(0.005, 0.03)
        order = range(6) if down else range(5, -1, -1)
        for j, s in enumerate(order):
            if shape[s] < 0:
                continue
            note = pluck(rng, midi_hz(OPEN_STRINGS[s] + shape[s] + offset), length + 0.3,
                         decay=rng.uniform(0.8, 2.5), mute=mute)
            note *= 10 ** (rng.uniform(-6, 0) / 20)
            i = int((pos + j * strum) * FS)
            if i >= len(out):
                continue
            m = min(len(note), len(out) - i)
            out[i:i + m] += note[:m]
        pos += length * rng.uniform(0.5, 1.0)
    return out


def sweep(rng, seconds):
    t = np.arange(int(seconds * FS)) / FS
    f1, f2 = 40.0, rng.uniform(5000, 12000)
    k = np.log(f2 / f1) / seconds
    x = np.sin(2 * np.pi * f1 * (np.exp(k * t) - 1) / k)
    fade = np.minimum(np.minimum(t, seconds - t) / 0.02, 1.0)
    return x * fade


def noise_bursts(rng, seconds):
    n = int(seconds * FS)
    out = np.zeros(n)
    pos = 0
    while pos < n - FS // 10:
        m = int(rng.uniform(0.05, 0.5) * FS)
        m = min(m, n - pos)
        burst = rng.standard_normal(m)
        lo, hi = sorted(rng.uniform(60, 8000, 2))
        b, a = signal.butter(2, [lo, max(hi, lo * 1.5)], "bandpass", fs=FS)
        burst = signal.lfilter(b, a, burst) * np.exp(-np.arange(m) / FS * rng.uniform(2, 20))
        out[pos:pos + m] = normalise(burst, rng.uniform(-20, 0))
        pos += m + int(rng.uniform(0.02, 0.2) * FS)
    return out


def join_phrases(rng, seconds, phrase):
    """Phrases from phrase(rng) with short random gaps, cut to `seconds`."""
    parts = []
    total = 0.0
    while total < seconds:
        x = phrase(rng)
        gap = np.zeros(int(rng.uniform(0.0, 0.3) * FS))
        parts += [x, gap]
        total += (len(x) + len(gap)) / FS
    return np.concatenate(parts)[: int(seconds * FS)].astype(np.float64)


KINDS = ["notes", "notes", "chords", "chords", "notes", "sweep", "noise"]


def make_audio(seconds, seed, levels=(-40, 0)):
    """Plug-in-level audio of about `seconds` length, phrase peaks within `levels` dBFS."""
    def phrase(rng):
        kind = KINDS[rng.integers(0, len(KINDS))]
        length = rng.uniform(2.0, 6.0)
        if kind == "notes":
            x = body(phrase_notes(rng, length))
        elif kind == "chords":
            x = body(phrase_chords(rng, length))
        elif kind == "sweep":
            x = sweep(rng, length)
        else:
            x = noise_bursts(rng, length)
        return normalise(x, rng.uniform(*levels))
    return join_phrases(np.random.default_rng(seed), seconds, phrase)


def training_audio():
    return make_audio(200.0, seed=1201)


def heldout_audio():
    return make_audio(50.0, seed=1202)


def loud_sweeps_audio(seconds=60.0, seed=1204):
    """Extra training material: sine sweeps near full scale, which the mixed set has
    little of and which are the hardest input at the high-gain steps."""
    return join_phrases(np.random.default_rng(seed), seconds,
                        lambda rng: normalise(sweep(rng, rng.uniform(2.0, 6.0)), rng.uniform(-12, 0)))


def loud_audio():
    """Extra training material: the mixed phrases, all near full scale."""
    return make_audio(60.0, seed=1205, levels=(-9, 0))


def selection_audio():
    """A third set, for choosing between finished runs without looking at the held-out set."""
    return make_audio(50.0, seed=1203)


if __name__ == "__main__":
    import time
    t = time.time()
    x = heldout_audio()
    print(len(x) / FS, "s in", time.time() - t, "s; peak", 20 * np.log10(np.max(np.abs(x))))
