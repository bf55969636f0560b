#!/usr/bin/env bash
# Shows undo in the built standalone app, on a virtual display, driven with xdotool:
# a 24 px drag up on the model knob (one step), then Ctrl+Z, which puts the knob back.
# Writes docs/06-undo-before.png, docs/07-undo-step.png, docs/08-undo-ctrl-z.png and
# prints whether the knob came back to its first frame.
# Usage: tools/undo_screenshots.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${VORKA6_BUILD_DIR:-$root/build}}
out="$root/docs"
source "$root/tools/xvfb_app.sh"

xvfb_app_start "$build/Vorka6_artefacts/Release/Standalone/Vorka6" 1920x1200x24 undo

shot 06-undo-before

knob_step
shot 07-undo-step

xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --window "$wid" ctrl+z; sleep 0.7
shot 08-undo-ctrl-z

# The knob's region, compared between the three shots.
"$py" - "$out" "$knob_x" "$knob_y" <<'PY'
import sys
from PIL import Image, ImageChops
out, kx, ky = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
a, b, c = (Image.open(f"{out}/{n}.png").convert("RGB") for n in ("06-undo-before", "07-undo-step", "08-undo-ctrl-z"))
h = a.height
box = (int((kx - 0.07) * h), int((ky - 0.07) * h), int((kx + 0.07) * h), int((ky + 0.07) * h))
def diff(x, y):
    # Differences of a level or two are the drawing's own rounding, not a change.
    d = ImageChops.difference(x.crop(box), y.crop(box)).convert("L").point(lambda v: 255 if v > 8 else 0)
    return d.getbbox() is not None
print("knob moved by the drag:", diff(a, b))
print("knob back after Ctrl+Z:", not diff(a, c))
PY
