"""Trains the drive model (LSTM 24 + dense 1) against the reference overdrive.

  /usr/bin/python3 tools/drive/train.py               # train, then export
  /usr/bin/python3 tools/drive/train.py --export-only # export the best checkpoint

Writes the best checkpoint to tools/drive/checkpoint.pt while training, and on
export resources/KESTRAM_DRIVE.json and tests/fixtures/drive_model_check.json.
"""
import argparse
import datetime
import json
import os
import sys
import time

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def esr_loss(out, target, power=1.0):
    """Pre-emphasised ESR plus a DC term. With power > 1 the ESR is taken per step
    (rows are ordered by step, round robin) and combined as a power mean, which
    leans on the worst steps."""
    o, t = common.pre_emphasis(out), common.pre_emphasis(target)
    if power == 1.0:
        esr = torch.sum((o - t) ** 2) / (torch.sum(t ** 2) + 1e-10)
    else:
        groups = torch.arange(out.shape[0]) % common.STEPS
        err = torch.zeros(common.STEPS).index_add(0, groups, torch.sum((o - t) ** 2, dim=1))
        sig = torch.zeros(common.STEPS).index_add(0, groups, torch.sum(t ** 2, dim=1))
        esr = torch.mean((err / (sig + 1e-10)) ** power) ** (1.0 / power)
    dc = torch.mean(torch.mean(out - target, dim=1) ** 2) / (torch.mean(target ** 2) + 1e-10)
    return esr + dc


class Validator:
    """Per-step ESR on fixed held-out segments."""

    def __init__(self, x, y, rng, segments=6, length=16384, warmup=2048):
        starts = rng.integers(0, len(x) - length - warmup, segments)
        xs, ys, cs = [], [], []
        for v in range(common.STEPS):
            for s in starts:
                xs.append(x[s:s + warmup + length])
                ys.append(y[v, s:s + warmup + length])
                cs.append(common.conditioning(v))
        self.x = torch.from_numpy(np.stack(xs))
        self.y = torch.from_numpy(np.stack(ys))[:, warmup:]
        self.c = torch.tensor(cs, dtype=torch.float32)
        self.warmup = warmup
        self.segments = segments

    def __call__(self, net):
        with torch.no_grad():
            # In chunks: the LSTM's workspace over the whole length would take gigabytes.
            outs, state = [], None
            for a in range(0, self.x.shape[1], 2048):
                out, state = net(self.x[:, a:a + 2048], self.c, state)
                outs.append(out)
            out = torch.cat(outs, dim=1)
            o = common.pre_emphasis(out[:, self.warmup:])
            t = common.pre_emphasis(self.y)
            err = torch.sum((o - t) ** 2, dim=1).view(common.STEPS, self.segments).sum(1)
            sig = torch.sum(t ** 2, dim=1).view(common.STEPS, self.segments).sum(1)
        return (err / sig).numpy()


def step_list(text):
    """Knob steps from a comma-separated list ("" gives none)."""
    return np.array([int(v) for v in text.split(",") if v], dtype=int)


def train(args):
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)
    torch.set_num_threads(args.threads)
    t0 = time.time()
    x, y = common.load_set("train")
    hx, hy = common.load_set("heldout")
    print(f"data: train {len(x) / 44100:.0f} s x 16 steps, held-out {len(hx) / 44100:.0f} s "
          f"({time.time() - t0:.0f} s to prepare)", flush=True)
    validate = Validator(hx, hy, rng, segments=args.val_segments)
    if not 0 <= args.extra_rows < args.batch:
        sys.exit(f"--extra-rows must be from 0 to {args.batch - 1}")
    if args.extra_rows:
        ex, ey = common.load_set(args.extra_set)

    net = common.DriveNet(input_scale=args.input_scale)
    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    sched = torch.optim.lr_scheduler.OneCycleLR(opt, max_lr=args.lr, total_steps=args.steps,
                                                pct_start=0.05, final_div_factor=50)
    deadline = None
    if args.deadline:
        hh, mm = (int(p) for p in args.deadline.split(":"))
        now = datetime.datetime.utcnow()
        deadline = now.replace(hour=hh, minute=mm, second=0, microsecond=0)
    knob_steps = step_list(args.knob_steps) if args.knob_steps else np.arange(common.STEPS)
    extra_steps = step_list(args.extra_knob_steps)
    extra_pos = 0
    seq = args.warmup + args.chunks * args.chunk
    best = float("inf")
    step = 0
    history = []
    if args.init:
        init = torch.load(args.init)
        if init.get("input_scale", common.INPUT_SCALE) != args.input_scale:
            sys.exit(f"{args.init} was trained with --input-scale {init.get('input_scale', common.INPUT_SCALE)}")
        net.load_state_dict(init["model"])
    t0 = time.time()
    while step < args.steps:
        starts = rng.integers(0, len(x) - seq, args.batch)
        steps_v = knob_steps[np.arange(args.batch) % len(knob_steps)]
        # The last --extra-rows rows come from the extra set.
        sources = [(x, y)] * (args.batch - args.extra_rows)
        if args.extra_rows:
            starts[-args.extra_rows:] = rng.integers(0, len(ex) - seq, args.extra_rows)
            sources += [(ex, ey)] * args.extra_rows
            if len(extra_steps):
                # Their own steps, carried on from batch to batch.
                steps_v[-args.extra_rows:] = extra_steps[
                    (extra_pos + np.arange(args.extra_rows)) % len(extra_steps)]
                extra_pos += args.extra_rows
        xb = torch.from_numpy(np.stack([sx[s:s + seq] for (sx, _), s in zip(sources, starts)]))
        yb = torch.from_numpy(np.stack([sy[v, s:s + seq]
                                        for (_, sy), v, s in zip(sources, steps_v, starts)]))
        cb = torch.tensor([common.conditioning(v) for v in steps_v], dtype=torch.float32)
        with torch.no_grad():
            _, state = net(xb[:, :args.warmup], cb)
        for k in range(args.chunks):
            a = args.warmup + k * args.chunk
            out, state = net(xb[:, a:a + args.chunk], cb, state)
            loss = esr_loss(out, yb[:, a:a + args.chunk], args.loss_power)
            opt.zero_grad()
            loss.backward()
            torch.nn.utils.clip_grad_norm_(net.parameters(), 1.0)
            opt.step()
            sched.step()
            state = tuple(s.detach() for s in state)
            step += 1
            if step % args.log_every == 0:
                print(f"step {step} loss {loss.item():.5f} lr {sched.get_last_lr()[0]:.2e} "
                      f"{(time.time() - t0) / step:.2f} s/step", flush=True)
            if step % args.validate_every == 0 or step == args.steps:
                esr = validate(net)
                history.append((step, time.time() - t0, esr.tolist()))
                mark = ""
                if esr.max() < best:
                    best = esr.max()
                    torch.save({"model": net.state_dict(), "input_scale": net.input_scale, "step": step, "esr": esr.tolist(),
                                "max_esr": float(best), "seconds": time.time() - t0}, args.checkpoint)
                    mark = " *best"
                print(f"validate step {step}: max {esr.max():.4f} mean {esr.mean():.4f} per step "
                      + " ".join(f"{e:.4f}" for e in esr) + mark, flush=True)
                with open(args.checkpoint + ".history.json", "w") as f:
                    json.dump(history, f)
            if step >= args.steps or step == args.stop_at:
                break
        if step == args.stop_at:
            print("stopped at step", step, flush=True)
            break
        if deadline and datetime.datetime.utcnow() >= deadline:
            print("deadline reached at step", step, flush=True)
            break
    print(f"training done: {step} steps in {(time.time() - t0) / 60:.1f} min, best max ESR {best:.4f}",
          flush=True)


FIXTURE_STEPS = [0, 7, 15]


def export(args):
    ck = torch.load(args.checkpoint)
    net = common.DriveNet(input_scale=ck.get("input_scale", common.INPUT_SCALE))
    net.load_state_dict(ck["model"])
    text = common.to_json_text(net)
    with open(args.out, "w") as f:
        f.write(text)
    print(f"wrote {args.out} ({len(text)} bytes) from step {ck['step']}, max ESR {ck['max_esr']:.4f}")

    # Fixture: PyTorch's output of the weights exactly as saved, from zero state.
    saved = common.from_json_text(open(args.out).read())
    hx, _ = common.load_set("heldout")
    start = 44100 * 3
    xin = hx[start:start + args.fixture_samples].astype(np.float32)
    xin = xin / np.max(np.abs(xin)) * 10 ** (-32 / 20)   # a -12 dBFS guitar after the -20 dB
    xin = np.float32(xin)
    cases = []
    with torch.no_grad():
        for v in FIXTURE_STEPS:
            c = np.float32(common.conditioning(v))
            out, _ = saved(torch.from_numpy(xin)[None, :].double().float(),
                           torch.tensor([c], dtype=torch.float32))
            cases.append({"conditioning": float(c),
                          "output": [float(np.float32(o)) for o in out[0].numpy()]})
    fixture = {"input": [float(v) for v in xin], "cases": cases}
    with open(args.fixture, "w") as f:
        json.dump(fixture, f)
    print(f"wrote {args.fixture}: {len(xin)} samples at conditioning "
          + ", ".join(f"{c['conditioning']:.4f}" for c in cases))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--steps", type=int, default=2400)
    p.add_argument("--batch", type=int, default=128)
    p.add_argument("--chunk", type=int, default=1024)
    p.add_argument("--chunks", type=int, default=4)
    p.add_argument("--warmup", type=int, default=512)
    p.add_argument("--lr", type=float, default=4e-3)
    p.add_argument("--seed", type=int, default=1205)
    p.add_argument("--threads", type=int, default=8)
    p.add_argument("--log-every", type=int, default=20)
    p.add_argument("--validate-every", type=int, default=100)
    p.add_argument("--deadline", default="", help="UTC hh:mm after which training stops")
    p.add_argument("--stop-at", type=int, default=-1,
                   help="stop after this step, schedule unchanged (replays a run cut by --deadline)")
    p.add_argument("--loss-power", type=float, default=1.0,
                   help="power mean of the per-step ESRs (1: one ESR over the whole batch)")
    p.add_argument("--val-segments", type=int, default=6,
                   help="held-out segments of 16384 samples per step the best checkpoint is chosen on")
    p.add_argument("--input-scale", type=float, default=common.INPUT_SCALE,
                   help="factor on the audio input while training, folded into the weights on export")
    p.add_argument("--knob-steps", default="",
                   help="comma-separated knob steps to train on (default: all 16)")
    p.add_argument("--extra-set", default="loud_sweeps", choices=sorted(common.SETS),
                   help="cached set the extra rows are drawn from")
    p.add_argument("--extra-rows", type=int, default=0,
                   help="rows of each batch drawn from --extra-set instead of the training set")
    p.add_argument("--extra-knob-steps", default="",
                   help="knob steps the extra rows cycle through (default: as --knob-steps gives them)")
    p.add_argument("--init", default="", help="start from the weights of this checkpoint")
    p.add_argument("--export-only", action="store_true")
    p.add_argument("--checkpoint", default=os.path.join(ROOT, "tools", "drive", "checkpoint.pt"))
    p.add_argument("--out", default=os.path.join(ROOT, "resources", "KESTRAM_DRIVE.json"))
    p.add_argument("--fixture", default=os.path.join(ROOT, "tests", "fixtures", "drive_model_check.json"))
    p.add_argument("--fixture-samples", type=int, default=3000)
    args = p.parse_args()
    if not args.export_only:
        train(args)
    export(args)


if __name__ == "__main__":
    main()
