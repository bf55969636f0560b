#!/usr/bin/env python3
"""Lists the compiler warnings of a build log that lie in this repository's own files.

    tools/check_warnings.py build/build.log      # or - for standard input

A warning counts when the file it names is a file of the repository (git ls-files; without
git, any file under the project's own folders). Warnings in JUCE's headers and sources, system
headers and files generated into the build tree are left aside. Exits 1 when any warning
counts, 2 when the log cannot be read, 0 otherwise. The log should come from a fresh build:
an incremental build only shows the warnings of what it recompiled.
"""

import os
import re
import subprocess
import sys

OWN_FOLDERS = ("processor", "editor", "widgets", "standalone", "resources", "tests", "bench", "tools", "scripts")
WARNING = re.compile(r"^(?P<file>[^\s:][^:]*):(?P<line>\d+):(?:(?P<col>\d+):)? warning: (?P<text>.*)$")
COLOUR = re.compile(r"\x1b\[[0-9;]*[mK]")


def own_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True, text=True).stdout
        files = set(out.split())
        if files:
            return files
    except (OSError, subprocess.CalledProcessError):
        pass
    files = set()
    for folder in OWN_FOLDERS:
        for base, _, names in os.walk(os.path.join(root, folder)):
            files.update(os.path.relpath(os.path.join(base, n), root) for n in names)
    return files


def own_path(path, root, files):
    """The file's path in the repository, or None when it is not one of the repository's files."""
    path = os.path.normpath(path)
    if os.path.isabs(path):
        relative = os.path.relpath(os.path.realpath(path), root)
        return relative if relative in files else None
    # Relative to the compiler's working folder somewhere in the build tree (ccache's base
    # folder makes paths relative): match the longest tail that is a repository file.
    parts = [p for p in path.split(os.sep) if p not in ("", ".", "..")]
    for i in range(len(parts)):
        tail = os.path.join(*parts[i:])
        if tail in files:
            return tail
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2

    root = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    try:
        log = sys.stdin.read() if argv[1] == "-" else open(argv[1], encoding="utf-8", errors="replace").read()
    except OSError as e:
        print(f"check_warnings: cannot read the build log: {e}", file=sys.stderr)
        return 2

    files = own_files(root)
    counted, outside = {}, 0
    for raw in log.splitlines():
        m = WARNING.match(COLOUR.sub("", raw).strip())
        if m is None:
            continue
        where = own_path(m["file"], root, files)
        if where is None:
            outside += 1
            continue
        key = f"{where}:{m['line']}:{m['col'] or '0'}: warning: {m['text']}"
        counted[key] = counted.get(key, 0) + 1

    for key in sorted(counted):
        times = counted[key]
        print(key + (f"  ({times} times)" if times > 1 else ""))

    if counted:
        print(f"check_warnings: {len(counted)} warning(s) in the project's own code "
              f"({outside} in JUCE or other outside files left aside)", file=sys.stderr)
        return 1

    print(f"check_warnings: no warnings in the project's own code "
          f"({outside} in JUCE or other outside files left aside)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
