#!/usr/bin/env bash
# The window's benchmark, offscreen: start to first activation, and
# "Generate!" over the engine benchmark's 20,000 MP3 + 2,000 VQF collection
# against pellucon-list --no-sort --quiet on the same tree, in the same run.
# The window's run must take at most 1.05 times as long (exit status 3 if not).
#
#   bench/gui/run_window_bench.sh [BUILD_DIR]      (default: build-gui)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(realpath -m "${1:-$repo/build-gui}")"
runs="${RUNS:-7}"

"$repo/scripts/ensure-packages.sh" python3
cmake --build "$build" --target window_bench pellucon-list >/dev/null
work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-window-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/start" "$work/tmp"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"

echo "Building the collection..." >&2
python3 "$repo/bench/songlist/make_collection.py" "$work/c20k" --mp3 20000 --vqf 2000
# The collection's pages go to the disk before the timing, so that their
# write-back does not compete with the runs.
sync
echo "load: $(uptime)"

cd "$work/start"
"$build/bin/window_bench" startup "$runs"
status=0
"$build/bin/window_bench" generate "$runs" "$work/c20k" "$build/bin/pellucon-list" || status=$?
echo "load: $(uptime)"
exit "$status"
