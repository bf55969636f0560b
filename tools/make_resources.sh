#!/usr/bin/env bash
# Makes every embedded asset into OUT_DIR (default: resources/).
#   make_resources.sh [OUT_DIR] [--no-network]
# --no-network skips the assets fetched from the npm registry (the Montserrat fonts).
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
"$root/tools/make_fonts.sh" "$out" "${flags[@]}"
/usr/bin/python3 "$root/tools/make_cabinet.py" "$out" >/dev/null
