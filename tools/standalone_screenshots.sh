#!/usr/bin/env bash
# Retakes the standalone app's screenshots on a virtual display with no sound card:
# start-up, the SETTINGS popup, and the app after a click on the veil closed it.
# Usage: docs/standalone/take_screenshots.sh [path/to/Standalone/Vorka6]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
app=${1:-${VORKA6_BUILD_DIR:-$root/build}/Vorka6_artefacts/Release/Standalone/Vorka6}
[ -x "$app" ] || { echo "No standalone app at $app (build the Vorka6_Standalone target)"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" xvfb-run -a -s "-screen 0 1400x1000x24" /usr/bin/python3 "$here/screenshots.py" "$app" "$here"
