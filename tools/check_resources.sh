#!/usr/bin/env bash
# Re-runs every asset generator that needs no network into a temporary folder and
# compares the results with the committed files in resources/, byte for byte.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$root/tools/make_resources.sh" "$tmp" --no-network

status=0
count=0
while IFS= read -r -d '' file; do
    rel=${file#"$tmp"/}
    count=$((count + 1))
    if ! cmp -s "$file" "$root/resources/$rel"; then
        echo "differs from the committed file: resources/$rel"
        status=1
    fi
done < <(find "$tmp" -type f -print0 | sort -z)
echo "compared $count generated files"
exit $status
