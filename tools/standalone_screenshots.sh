#!/usr/bin/env bash
# Retakes the standalone app's screenshots in docs/standalone/ on a virtual display with no
# sound card: start-up, the SETTINGS popup, and the app after a click on the veil closed it.
# Usage: tools/standalone_screenshots.sh [path/to/Standalone/Vorka6]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
app=${1:-${VORKA6_BUILD_DIR:-$root/build}/Vorka6_artefacts/Release/Standalone/Vorka6}
out="$root/docs/standalone"
source "$root/tools/xvfb_app.sh"

xvfb_app_start "$app" 1400x1000x24 standalone

sleep 1
shot 01-start

move_to "$settings_x" "$top_bar_y"; sleep 0.2; xdotool click 1; sleep 1
shot 02-settings-popup

# A click on the veil, outside the popup, closes it.
geometry
move_to "$("$py" -c "print(0.04 * $WIDTH / $HEIGHT)")" 0.9; sleep 0.2; xdotool click 1; sleep 1
shot 03-veil-closed-popup
