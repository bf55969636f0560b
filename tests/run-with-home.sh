#!/usr/bin/env bash
# Runs one test program with a fresh, empty HOME so no test touches the user's files.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/vorka6-test-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_DOCUMENTS_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
"$@"
