#!/usr/bin/env bash
# Makes every embedded asset into OUT_DIR (default: resources/).
#   make_resources.sh [OUT_DIR] [--no-network]
# --no-network skips the assets fetched from the npm registry (the Montserrat fonts).
# KESTRAM_DRIVE.json is not made here: tools/drive/ trains it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/resources
flags=()
for arg in "$@"; do
    case $arg in
        --no-network) flags+=(--no-network) ;;
        *) out=$arg ;;
    esac
done
mkdir -p "$out"
py=/usr/bin/python3
"$root/tools/make_fonts.sh" "$out" "${flags[@]}"
"$py" "$root/tools/make_cabinet.py" "$out" >/dev/null
"$py" "$root/tools/make_click.py" "$out"
"$py" "$root/tools/make_knob.py" "$out"
"$py" "$root/tools/make_background.py" "$out"
"$py" "$root/tools/make_graphics.py" "$out"
