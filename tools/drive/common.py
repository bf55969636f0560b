"""Shared pieces of the drive-model tools: the network, data cache, JSON export."""
import json
import os
from multiprocessing import Pool

import numpy as np
import torch

import data
import reference

HIDDEN = 24
STEPS = 16
INPUT_SCALE = 10.0   # training sees the input x10; folded into the input kernel on export
CACHE = os.environ.get("DRIVE_CACHE", "/tmp/drive_cache")


def conditioning(v):
    return v / 15.0


class DriveNet(torch.nn.Module):
    def __init__(self, hidden=HIDDEN, input_scale=INPUT_SCALE):
        super().__init__()
        self.lstm = torch.nn.LSTM(2, hidden, batch_first=True)
        self.dense = torch.nn.Linear(hidden, 1)
        self.input_scale = input_scale

    def forward(self, x, c, state=None):
        """x: (B, T) network-level audio, c: (B,) conditioning."""
        inp = torch.stack([x * self.input_scale, c[:, None].expand_as(x)], dim=-1)
        h, state = self.lstm(inp, state)
        return self.dense(h)[..., 0], state


def _reference_job(args):
    x, v = args
    return reference.process(x, conditioning(v)).astype(np.float32)


# The cached sets by name.
SETS = {"train": data.training_audio, "heldout": data.heldout_audio,
        "selection": data.selection_audio,
        "loud_sweeps": data.loud_sweeps_audio, "loud": data.loud_audio}


def load_set(name, workers=8):
    """(x, y): network-level input (N,) and reference outputs (16, N), cached on disk.

    The arrays are memory-mapped, so several processes share one copy."""
    xp, yp = (os.path.join(CACHE, f"{name}_{k}.npy") for k in ("x", "y"))
    if not (os.path.exists(xp) and os.path.exists(yp)):
        os.makedirs(CACHE, exist_ok=True)
        audio = SETS[name]()
        x = audio * data.NETWORK_GAIN
        with Pool(workers) as pool:
            y = np.stack(pool.map(_reference_job, [(x, v) for v in range(STEPS)]))
        np.save(xp + ".tmp.npy", x.astype(np.float32))
        np.save(yp + ".tmp.npy", y)
        os.replace(xp + ".tmp.npy", xp)
        os.replace(yp + ".tmp.npy", yp)
    return np.load(xp, mmap_mode="r"), np.load(yp, mmap_mode="r")


def _num(v):
    return str(np.float32(v))


def _array(a):
    a = np.asarray(a, dtype=np.float32)
    if a.ndim == 1:
        return "[" + ", ".join(_num(v) for v in a) + "]"
    return "[" + ", ".join(_array(r) for r in a) + "]"


def keras_weights(net):
    """Weights in the runtime's layout (Keras gate order i, f, c, o = PyTorch i, f, g, o)."""
    w_ih = net.lstm.weight_ih_l0.detach().double().numpy().copy()
    w_ih[:, 0] *= net.input_scale
    w_hh = net.lstm.weight_hh_l0.detach().double().numpy()
    bias = (net.lstm.bias_ih_l0 + net.lstm.bias_hh_l0).detach().double().numpy()
    dense_w = net.dense.weight.detach().double().numpy()
    dense_b = net.dense.bias.detach().double().numpy()
    return w_ih.T, w_hh.T, bias, dense_w.T, dense_b


def to_json_text(net):
    k, r, b, dk, db = keras_weights(net)
    n = r.shape[0]
    return ('{"in_shape": [null, null, 2], "layers": [\n'
            f'{{"type": "lstm", "activation": "", "shape": [null, null, {n}], '
            f'"weights": [{_array(k)}, {_array(r)}, {_array(b)}]}},\n'
            '{"type": "dense", "activation": "", "shape": [null, null, 1], '
            f'"weights": [{_array(dk)}, {_array(db)}]}}\n]}}\n')


def from_json_text(text):
    """A DriveNet holding exactly the float32 weights of a model file (input scale 1)."""
    doc = json.loads(text)
    lstm, dense = doc["layers"][0], doc["layers"][1]
    k, r, b = (np.array(w, dtype=np.float32) for w in lstm["weights"])
    dk, db = (np.array(w, dtype=np.float32) for w in dense["weights"])
    net = DriveNet(hidden=r.shape[0], input_scale=1.0)
    with torch.no_grad():
        net.lstm.weight_ih_l0.copy_(torch.from_numpy(k.T.copy()))
        net.lstm.weight_hh_l0.copy_(torch.from_numpy(r.T.copy()))
        net.lstm.bias_ih_l0.copy_(torch.from_numpy(b))
        net.lstm.bias_hh_l0.zero_()
        net.dense.weight.copy_(torch.from_numpy(dk.T.copy()))
        net.dense.bias.copy_(torch.from_numpy(db))
    return net


def pre_emphasis(y):
    return y[..., 1:] - 0.85 * y[..., :-1]
