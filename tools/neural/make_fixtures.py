#!/usr/bin/python3
"""Writes the recurrent-layer reference fixtures tests/fixtures/neural/*.json.

Each fixture is a Keras-style model document (an 8-unit LSTM or GRU on two inputs, then a
one-output dense layer) with random weights, plus a "fixture" entry: the input pairs
(audio, conditioning) and, for each delay d, the dense output at every step, computed here
in float64 by a plain implementation of the maths:

  LSTM (gates i, f, c, o): i = s(Wi x + Ui h + bi), f = s(Wf x + Uf h + bf),
    o = s(Wo x + Uo h + bo), c' = i tanh(Wc x + Uc h + bc) + f c, h' = o tanh(c')
  GRU (gates z, r, h, reset after): z = s(Wz x + Uz h + b0z + b1z),
    r = s(Wr x + Ur h + b0r + b1r), g = tanh(Wh x + b0h + r (Uh h + b1h)),
    h' = (1 - z) g + z h
  Delay d >= 1: w = floor(d), frac = d - w, w + 1 slots; each step writes the new state
    into slot w, the state fed back becomes frac slot[0] + (1 - frac) slot[1], then
    slot[j] = slot[j + 1] for j < w. The dense layer reads the state fed back.

Run: /usr/bin/python3 tools/neural/make_fixtures.py  (deterministic; rewrites the files)
"""
import json
import math
import os

import numpy as np

UNITS = 8
INPUTS = 2
STEPS = 96
DELAYS = [1.0, 1.0884354, 2.0]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT_DIR = os.path.join(ROOT, "tests", "fixtures", "neural")


def f32(a):
    """Values exactly representable in single precision, as float64."""
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def sigmoid(z):
    return 1.0 / (1.0 + np.exp(-z))


class Delay:
    def __init__(self, d, n):
        self.w = int(math.floor(d))
        self.frac = d - self.w
        self.slots = [np.zeros(n) for _ in range(self.w + 1)]

    def step(self, fresh):
        self.slots[self.w] = fresh.copy()
        current = self.frac * self.slots[0] + (1.0 - self.frac) * self.slots[1]
        for j in range(self.w):
            self.slots[j] = self.slots[j + 1]
        return current


def run_lstm(kernel, recurrent, bias, dense_w, dense_b, xs, d):
    n = recurrent.shape[0]
    h, c = np.zeros(n), np.zeros(n)
    hd, cd = Delay(d, n), Delay(d, n)
    ys = []
    for x in xs:
        z = x @ kernel + h @ recurrent + bias
        i, f, g, o = (z[k * n:(k + 1) * n] for k in range(4))
        c_new = sigmoid(i) * np.tanh(g) + sigmoid(f) * c
        h_new = sigmoid(o) * np.tanh(c_new)
        c = cd.step(c_new)
        h = hd.step(h_new)
        ys.append(float(h @ dense_w[:, 0] + dense_b[0]))
    return ys


def run_gru(kernel, recurrent, bias, dense_w, dense_b, xs, d):
    n = recurrent.shape[0]
    h = np.zeros(n)
    hd = Delay(d, n)
    ys = []
    for x in xs:
        wx = x @ kernel + bias[0]
        uh = h @ recurrent + bias[1]
        z = sigmoid(wx[:n] + uh[:n])
        r = sigmoid(wx[n:2 * n] + uh[n:2 * n])
        g = np.tanh(wx[2 * n:] + r * uh[2 * n:])
        h = hd.step((1.0 - z) * g + z * h)
        ys.append(float(h @ dense_w[:, 0] + dense_b[0]))
    return ys


def inputs(rng):
    t = np.arange(STEPS)
    audio = 0.6 * np.sin(2 * np.pi * t / 23.0) + 0.25 * rng.uniform(-1, 1, STEPS)
    audio[40:44] = [0.95, -0.95, 0.9, -0.9]
    cond = np.repeat([0.0, 0.4, 1.0, 1.5], STEPS // 4)
    return f32(np.stack([audio, cond], axis=1))


def document(kind, n, weights, dense_w, dense_b, xs, outputs):
    return {
        "in_shape": [None, None, INPUTS],
        "layers": [
            {"type": kind, "activation": "", "shape": [None, None, n],
             "weights": [w.tolist() for w in weights]},
            {"type": "dense", "activation": "", "shape": [None, None, 1],
             "weights": [dense_w.tolist(), dense_b.tolist()]},
        ],
        "fixture": {
            "inputs": xs.tolist(),
            "cases": [{"delay": d, "outputs": outputs[d]} for d in DELAYS],
        },
    }


def main():
    rng = np.random.default_rng(20261219)
    os.makedirs(OUT_DIR, exist_ok=True)
    n = UNITS

    xs = inputs(rng)
    lstm = [f32(rng.uniform(-0.8, 0.8, (INPUTS, 4 * n))),
            f32(rng.uniform(-0.5, 0.5, (n, 4 * n))),
            f32(rng.uniform(-0.4, 0.4, 4 * n) + np.repeat([0.0, 0.8, 0.0, 0.0], n))]
    dw, db = f32(rng.uniform(-0.9, 0.9, (n, 1))), f32(rng.uniform(-0.2, 0.2, 1))
    # the delays as the C++ side sees them: single precision
    outputs = {d: run_lstm(*lstm, dw, db, xs, float(np.float32(d))) for d in DELAYS}
    with open(os.path.join(OUT_DIR, "lstm8.json"), "w") as f:
        json.dump(document("lstm", n, lstm, dw, db, xs, outputs), f)

    xs = inputs(rng)
    gru = [f32(rng.uniform(-0.8, 0.8, (INPUTS, 3 * n))),
           f32(rng.uniform(-0.5, 0.5, (n, 3 * n))),
           f32(rng.uniform(-0.4, 0.4, (2, 3 * n)))]
    dw, db = f32(rng.uniform(-0.9, 0.9, (n, 1))), f32(rng.uniform(-0.2, 0.2, 1))
    outputs = {d: run_gru(*gru, dw, db, xs, float(np.float32(d))) for d in DELAYS}
    with open(os.path.join(OUT_DIR, "gru8.json"), "w") as f:
        json.dump(document("gru", n, gru, dw, db, xs, outputs), f)


if __name__ == "__main__":
    main()
