#!/usr/bin/env bash
# Remakes the shell's and account screens' pictures under resources/ (and the sandbox's check-code picture) by drawing them with our own graphics context. Run by hand
# after changing GenerateShellPictures.cpp; look at the pictures and commit them.
#   tools/shellpictures/generate.sh [path of zm-shell-pictures]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
generator="${1:-$root/build/test/tools/shellpictures/zm-shell-pictures}"
[ -x "$generator" ] || { echo "build zm-shell-pictures first (or name it)" >&2; exit 2; }
# The test build is sanitised: fontconfig keeps its caches to the end, which LeakSanitizer would fail.
ASAN_OPTIONS=detect_leaks=0 "$generator" "$root/resources" "$root/sandbox/fixtures/pictures"
