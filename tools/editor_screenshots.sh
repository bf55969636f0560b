#!/usr/bin/env bash
# Retakes the editor screenshots in docs/ from the built standalone app, on a virtual
# display, driving it with xdotool: opening, About popup, veil click, one knob step, resize.
# Usage: tools/editor_screenshots.sh [build-dir]   (default: build)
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
home=$(mktemp -d "${TMPDIR:-/tmp}/vorka6-shots.XXXXXX")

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

shot 01-open

move_to "$about_x" "$about_y"; xdotool click 1; sleep 0.7
shot 02-about

move_to 0.1 0.9; xdotool click 1; sleep 0.7
shot 03-veil-click

move_to "$knob_x" "$knob_y"; xdotool mousedown 1; sleep 0.2
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative --sync -- 0 -4; sleep 0.05; done
xdotool mouseup 1; sleep 0.3
move_to 0.05 0.5; sleep 0.5
shot 04-knob-step

xdotool windowsize "$wid" 1400 800; sleep 1.5
shot 05-resized
