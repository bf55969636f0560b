# shellcheck shell=bash
# Sourced by the screenshot scripts: runs the built standalone app on a virtual display of its
# own, with a fresh HOME so no saved window size or state leaks in, and grabs its window.
#
#   xvfb_app_start APP SCREEN TAG   starts Xvfb (SCREEN e.g. 1920x1200x24) and APP; sets DISPLAY
#                                   and wid (the app's window); both stop when the script exits
#   shot NAME                       grabs the window into $out/NAME.png and prints its size
#   move_to FX FY                   moves the pointer to a point given as fractions of the
#                                   window's height (the layout's unit)
#   knob_step                       drags the model knob 24 px up (one step), then moves off it
#
# Needs Xvfb, xdotool and Pillow for /usr/bin/python3.

py=/usr/bin/python3

# Top bar: ABOUT centred at (margin + 1.35 bh, top + 0.5 bh), SETTINGS at
# (2 margin + 4.5 bh, top + 0.5 bh); bh = 0.029 H, margin = 0.023 H, top = 0.005 H.
about_x=$("$py" -c "print(0.023 + 1.35 * 0.029)")
settings_x=$("$py" -c "print(2 * 0.023 + (2.7 + 1.8) * 0.029)")
top_bar_y=$("$py" -c "print(0.005 + 0.5 * 0.029)")
# Model knob: its 199 x 278 frame at (764, 1152) on the 1997 px high picture.
knob_x=$("$py" -c "print((764 + 199 / 2) / 1997)")
knob_y=$("$py" -c "print((1152 + 278 / 2) / 1997)")

xvfb_app_start() {
    local app=$1 screen=$2 tag=$3
    [ -x "$app" ] || { echo "No standalone app at $app: build the Vorka6_Standalone target first." >&2; exit 1; }
    command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Needs Xvfb and xdotool." >&2; exit 1; }

    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    export DISPLAY=":$n"
    xvfb_app_home=$(mktemp -d "${TMPDIR:-/tmp}/vorka6-$tag.XXXXXX")

    # -noreset: the server keeps the atoms interned below after their client has gone.
    Xvfb "$DISPLAY" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_app_xvfb_pid=$!
    xvfb_app_pid=""
    trap xvfb_app_stop EXIT
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

    # With no window manager, atoms JUCE only looks up (WM_STATE, ...) do not exist and its
    # windows fail with BadAtom: intern them first.
    "$py" - <<'PY'
import ctypes
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
for name in (b"WM_PROTOCOLS", b"WM_TAKE_FOCUS", b"WM_DELETE_WINDOW", b"_NET_WM_PING", b"WM_CHANGE_STATE",
             b"WM_STATE", b"_NET_WM_WINDOW_TYPE", b"_NET_WM_STATE", b"_NET_WM_STATE_HIDDEN",
             b"_NET_WM_WINDOW_TYPE_NORMAL", b"_NET_WM_WINDOW_TYPE_COMBO"):
    xlib.XInternAtom(display, name, 0)
xlib.XCloseDisplay(display)
PY

    HOME="$xvfb_app_home" "$app" >/dev/null 2>&1 &
    xvfb_app_pid=$!
    timeout 30 xdotool search --sync --onlyvisible --name '^Vorka6$' >/dev/null
    sleep 2
    # Look again: the first match can be a short-lived window of start-up.
    wid=$(xdotool search --onlyvisible --name '^Vorka6$' | tail -1)
}

xvfb_app_stop() {
    [ -n "$xvfb_app_pid" ] && kill "$xvfb_app_pid" 2>/dev/null || true
    kill "$xvfb_app_xvfb_pid" 2>/dev/null || true
    rm -rf "$xvfb_app_home"
}

geometry() { eval "$(xdotool getwindowgeometry --shell "$wid")"; }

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

point() { geometry; "$py" -c "print(round($1 * $HEIGHT), round($2 * $HEIGHT))"; }
move_to() { read -r px py_ < <(point "$1" "$2"); xdotool mousemove --window "$wid" --sync "$px" "$py_"; }

knob_step() {
    move_to "$knob_x" "$knob_y"; xdotool mousedown 1; sleep 0.2
    for _ in 1 2 3 4 5 6; do xdotool mousemove_relative --sync -- 0 -4; sleep 0.05; done
    xdotool mouseup 1; sleep 0.3
    move_to 0.05 0.5; sleep 0.5
}
