"""Evaluates the drive model against the reference on the held-out audio (or, with
--set selection, on the third set used to choose between runs).

  /usr/bin/python3 tools/drive/evaluate.py [--model resources/KESTRAM_DRIVE.json]
      [--plot docs/drive_model.png] [--table tools/drive/runs/table.md]

Per step: pre-emphasised ESR (1 - 0.85 z^-1) on the held-out audio, output level
(RMS and peak over the held-out audio), and for a 220 Hz tone at -32 dBFS (a
-12 dBFS guitar after the plug-in's -20 dB) the THD of network and reference.
"""
import argparse
import os
import sys

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import reference  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FS = 44100


def run_net(net, x, c, segment=FS * 2, context=FS // 2):
    """Network output over a long signal, cut into segments with preceding context."""
    n = len(x)
    starts = list(range(0, n, segment))
    pieces = []
    for s in starts:
        a = max(0, s - context)
        piece = np.zeros(context + segment, dtype=np.float32)
        chunk = x[a:s + segment]
        piece[context - (s - a):context - (s - a) + len(chunk)] = chunk
        pieces.append(piece)
    xb = torch.from_numpy(np.stack(pieces))
    cb = torch.full((len(pieces),), float(c))
    with torch.no_grad():
        out, _ = net(xb, cb)
    return out[:, context:].numpy().reshape(-1)[:n]


def esr(out, target):
    o = out[1:] - 0.85 * out[:-1]
    t = target[1:] - 0.85 * target[:-1]
    return float(np.sum((o - t) ** 2) / np.sum(t ** 2))


def thd(y, f0=220.0, harmonics=10):
    """THD of a steady tone from the spectrum of its last second."""
    seg = y[-FS:] * np.hanning(FS)
    spec = np.abs(np.fft.rfft(seg))
    def band(f):
        k = int(round(f))
        return np.sqrt(np.sum(spec[k - 3:k + 4] ** 2))
    fund = band(f0)
    rest = np.sqrt(sum(band(f0 * h) ** 2 for h in range(2, harmonics + 1) if f0 * h < FS / 2 - 10))
    return rest / fund


def db(v):
    return 20 * np.log10(max(v, 1e-12))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--model", default=os.path.join(ROOT, "resources", "KESTRAM_DRIVE.json"))
    p.add_argument("--plot", default=os.path.join(ROOT, "docs", "drive_model.png"))
    p.add_argument("--table", default="")
    p.add_argument("--set", default="heldout", choices=["heldout", "selection"],
                   help="audio to evaluate on (selection: the third set, for choosing between runs)")
    p.add_argument("--threads", type=int, default=8)
    args = p.parse_args()
    torch.set_num_threads(args.threads)

    net = common.from_json_text(open(args.model).read())
    hx, hy = common.load_set(args.set)
    label = {"heldout": "held-out", "selection": "selection"}[args.set]
    t = np.arange(3 * FS) / FS
    tone = np.float32(np.sin(2 * np.pi * 220.0 * t) * 10 ** (-32 / 20))

    rows = []
    for v in range(common.STEPS):
        c = common.conditioning(v)
        out = run_net(net, hx, c)
        ref = hy[v]
        tone_net = run_net(net, tone, c, segment=len(tone), context=0)
        tone_ref = reference.process(tone, c)
        rows.append(dict(step=v, esr=esr(out, ref),
                         rms=db(np.sqrt(np.mean(out ** 2))), ref_rms=db(np.sqrt(np.mean(ref ** 2))),
                         peak=db(np.max(np.abs(out))), ref_peak=db(np.max(np.abs(ref))),
                         thd=thd(tone_net), ref_thd=thd(tone_ref)))

    lines = ["| step | ESR | out RMS dBFS (ref) | out peak dBFS (ref) | THD 220 Hz % (ref) |",
             "|---:|---:|---:|---:|---:|"]
    for r in rows:
        lines.append(f"| {r['step']} | {r['esr']:.4f} | {r['rms']:.1f} ({r['ref_rms']:.1f}) | "
                     f"{r['peak']:.1f} ({r['ref_peak']:.1f}) | {100 * r['thd']:.1f} ({100 * r['ref_thd']:.1f}) |")
    worst = max(r["esr"] for r in rows)
    mean = float(np.mean([r["esr"] for r in rows]))
    lines.append("")
    lines.append(f"Worst step ESR {worst:.4f}, mean {mean:.4f} ({label}, {len(hx) / FS:.0f} s per step).")
    table = "\n".join(lines)
    print(table)
    if args.table:
        with open(args.table, "w") as f:
            f.write(table + "\n")

    if args.plot:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        steps = [r["step"] for r in rows]
        fig, (a1, a2) = plt.subplots(2, 1, figsize=(7, 6), sharex=True)
        a1.semilogy(steps, [r["esr"] for r in rows], "o-", label="network vs reference")
        a1.axhline(0.02, color="r", ls="--", label="goal 0.02")
        a1.set_ylabel("pre-emphasised ESR")
        a1.legend()
        a1.grid(True, which="both", alpha=0.3)
        a2.plot(steps, [r["rms"] for r in rows], "o-", label="network RMS")
        a2.plot(steps, [r["ref_rms"] for r in rows], "x--", label="reference RMS")
        a2.plot(steps, [r["peak"] for r in rows], "o-", label="network peak")
        a2.plot(steps, [r["ref_peak"] for r in rows], "x--", label="reference peak")
        a2.set_ylabel(f"output level, dBFS ({label})")
        a2.set_xlabel("model step")
        a2.legend(fontsize=8)
        a2.grid(True, alpha=0.3)
        fig.suptitle(f"Drive model, {label} audio")
        fig.tight_layout()
        os.makedirs(os.path.dirname(args.plot), exist_ok=True)
        fig.savefig(args.plot, dpi=100)
        print("wrote", args.plot)


if __name__ == "__main__":
    main()
