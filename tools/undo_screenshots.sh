#!/usr/bin/env bash
# Shows undo in the built standalone app, on a virtual display, driven with xdotool:
# a 24 px drag up on the model knob (one step), then Ctrl+Z, which puts the knob back.
# Writes docs/06-undo-before.png, docs/07-undo-step.png, docs/08-undo-ctrl-z.png and
# prints whether the knob came back to its first frame.
# Usage: tools/undo_screenshots.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${VORKA6_BUILD_DIR:-$root/build}}
app="$build/Vorka6_artefacts/Release/Standalone/Vorka6"
out="$root/docs"
py=/usr/bin/python3

[ -x "$app" ] || { echo "No standalone app at $app: build the Vorka6_Standalone target first." >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Needs Xvfb and xdotool." >&2; exit 1; }

# A free display number and a fresh HOME, so no saved window size or state leaks in.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
home=$(mktemp -d "${TMPDIR:-/tmp}/vorka6-undo.XXXXXX")

Xvfb "$DISPLAY" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

HOME="$home" "$app" >/dev/null 2>&1 &
app_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vorka6$' | head -1)
sleep 2

geometry() { eval "$(xdotool getwindowgeometry --shell "$wid")"; }

# Grabs the app's window into docs/<name>.png and prints its size.
shot() {
    geometry
    "$py" - "$DISPLAY" "$X" "$Y" "$WIDTH" "$HEIGHT" "$out/$1.png" <<'PY'
import sys
from PIL import ImageGrab
display, x, y, w, h, path = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
ImageGrab.grab(xdisplay=display).crop((x, y, x + w, y + h)).save(path, optimize=True)
PY
    echo "$1.png: ${WIDTH} x ${HEIGHT}"
}

# Moves the pointer to a point given as fractions of the window's height (the layout's unit).
point() { geometry; "$py" -c "print(round($1 * $HEIGHT), round($2 * $HEIGHT))"; }
move_to() { read -r px py_ < <(point "$1" "$2"); xdotool mousemove --window "$wid" --sync "$px" "$py_"; }

# Top bar: ABOUT centred at (margin + 1.35 bh, top + 0.5 bh), bh = 0.029 H, margin = 0.023 H.
about_x=$("$py" -c "print(0.023 + 1.35 * 0.029)")
about_y=$("$py" -c "print(0.005 + 0.5 * 0.029)")
# Model knob: its 199 x 278 frame at (764, 1152) on the 1997 px high picture.
knob_x=$("$py" -c "print((764 + 199 / 2) / 1997)")
knob_y=$("$py" -c "print((1152 + 278 / 2) / 1997)")

shot 06-undo-before

move_to "$knob_x" "$knob_y"; xdotool mousedown 1; sleep 0.2
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative --sync -- 0 -4; sleep 0.05; done
xdotool mouseup 1; sleep 0.3
move_to 0.05 0.5; sleep 0.5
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
