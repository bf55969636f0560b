#!/usr/bin/env bash
# tools/check_warnings.py on a made-up build log: it lists the warnings in the repository's own
# files (relative, absolute and coloured paths), leaves JUCE's, generated and unknown files aside,
# and its exit code tells whether any counted.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixtures="$root/tests/fixtures/warnings"
check="$root/tools/check_warnings.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed "s|@ROOT@|$root|g" "$fixtures/build.log.in" > "$work/build.log"

status=0
"$check" "$work/build.log" > "$work/listed.txt" 2> "$work/summary.txt" || status=$?
if [ "$status" -ne 1 ]; then
    echo "expected exit 1 on a log with warnings of our own, got $status"; exit 1
fi
diff -u "$fixtures/expected.txt" "$work/listed.txt"
grep -q "4 warning(s) in the project's own code (3 in JUCE or other outside files left aside)" "$work/summary.txt" \
    || { echo "unexpected summary:"; cat "$work/summary.txt"; exit 1; }

# Only outside warnings: passes.
grep -v -e '^\.\./standalone/ZelmarListBox' -e 'PresetFilesTest' -e 'HostTest' -e 'Editor.cpp' "$work/build.log" > "$work/outside.log"
"$check" "$work/outside.log" > "$work/listed.txt"
echo "check_warnings: no warnings in the project's own code (3 in JUCE or other outside files left aside)" | diff -u - "$work/listed.txt"

# A missing log is an error of its own.
status=0
"$check" "$work/none.log" 2> /dev/null || status=$?
[ "$status" -eq 2 ] || { echo "expected exit 2 on a missing log, got $status"; exit 1; }
echo "check_warnings: all cases pass"
