"""Drives the standalone app on the current X display and saves three screenshots."""
import ctypes
import subprocess
import sys
import time

from PIL import ImageGrab

app, out = sys.argv[1], sys.argv[2]

# A bare virtual display has no window manager, so atoms JUCE only looks up (WM_STATE, ...)
# do not exist and its windows fail with BadAtom. Intern them, and keep this connection open
# so that the server does not reset and forget them.
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
display = xlib.XOpenDisplay(None)
for name in (b"WM_PROTOCOLS", b"WM_TAKE_FOCUS", b"WM_DELETE_WINDOW", b"_NET_WM_PING", b"WM_CHANGE_STATE",
             b"WM_STATE", b"_NET_WM_WINDOW_TYPE", b"_NET_WM_STATE", b"_NET_WM_STATE_HIDDEN",
             b"_NET_WM_WINDOW_TYPE_NORMAL", b"_NET_WM_WINDOW_TYPE_COMBO"):
    xlib.XInternAtom(display, name, 0)
xlib.XFlush(ctypes.c_void_p(display))


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


proc = subprocess.Popen([app], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    window = None
    for _ in range(100):
        try:
            window = xdo("search", "--onlyvisible", "--name", "^Vorka6$").split()[0]
            break
        except (subprocess.CalledProcessError, IndexError):
            time.sleep(0.2)
    if window is None:
        sys.exit("the app window never appeared")
    time.sleep(2.0)
    # Look again: the first match can be a short-lived window of start-up.
    window = xdo("search", "--onlyvisible", "--name", "^Vorka6$").split()[-1]

    geometry = dict(
        line.strip().split("=") for line in xdo("getwindowgeometry", "--shell", window).splitlines() if "=" in line
    )
    x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    box = (x, y, x + w, y + h)

    def shot(name):
        time.sleep(1.0)
        ImageGrab.grab(bbox=box).save(f"{out}/{name}.png")
        print(f"{out}/{name}.png {w}x{h}")

    def click(px, py):
        xdo("mousemove", str(x + int(px)), str(y + int(py)))
        time.sleep(0.2)
        xdo("click", "1")

    shot("01-start")

    # The SETTINGS button of the top bar: same proportions as the editor's layout.
    bh, margin, top = 0.029 * h, 0.023 * h, 0.005 * h
    click(2.7 * bh + 2 * margin + 1.8 * bh, top + bh / 2)
    shot("02-settings-popup")

    # A click on the veil, outside the popup, closes it.
    click(0.04 * w, 0.9 * h)
    shot("03-veil-closed-popup")
finally:
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
