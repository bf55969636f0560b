#!/usr/bin/env bash
# Retakes the editor screenshots in docs/ from the built standalone app, on a virtual
# display, driving it with xdotool: opening, About popup, veil click, one knob step, resize.
# Usage: tools/editor_screenshots.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${VORKA6_BUILD_DIR:-$root/build}}
out="$root/docs"
source "$root/tools/xvfb_app.sh"

xvfb_app_start "$build/Vorka6_artefacts/Release/Standalone/Vorka6" 1920x1200x24 shots

shot 01-open

move_to "$about_x" "$top_bar_y"; xdotool click 1; sleep 0.7
shot 02-about

move_to 0.1 0.9; xdotool click 1; sleep 0.7
shot 03-veil-click

knob_step
shot 04-knob-step

xdotool windowsize "$wid" 1400 800; sleep 1.5
shot 05-resized
