#!/usr/bin/env bash
# Times the folder walk, page cache warm, in one run:
#   pellucon-list --no-sort --quiet   (defaults: an empty settings folder)
#   walk_floor                        (list, open, read first bytes and last 128, close)
#   mp3info -p "%a|%t|%l|%r|%S\n"     over the same MP3 files
# over a generated collection of 20,000 MP3 + 2,000 VQF files, and measures
# the peak memory of a sorted run over 20,000 and 100,000 songs.
#
#   bench/songlist/run_walk_bench.sh [BUILD_DIR]      (default: build-walk)
# Collections and lists go to a temporary folder that is removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build-walk}"
runs="${RUNS:-15}"

cmake --build "$build" --target pellucon-list walk_floor >/dev/null
list="$build/bin/pellucon-list"
floor="$build/bin/walk_floor"
"$repo/scripts/ensure-packages.sh" hyperfine mp3info python3

work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-walk-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/out" "$work/tmp"
# No settings file: pellucon-list takes the built-in defaults.
export HOME="$work/config" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"

echo "Building the collections..." >&2
python3 "$here/make_collection.py" "$work/c20k" --mp3 20000 --vqf 2000
python3 "$here/make_collection.py" "$work/c100k" --mp3 91000 --vqf 9000
echo "20k collection: $(find "$work/c20k" -type f | wc -l) files in $(find "$work/c20k" -type d | wc -l) folders, $(du -sh "$work/c20k" | cut -f1)" >&2

hyperfine --warmup 3 --runs "$runs" --style basic --export-json "$work/walk.json" \
  -n pellucon-list "$list --no-sort --quiet --output $work/out $work/c20k" \
  -n floor "$floor $work/c20k" \
  -n mp3info "find $work/c20k -name '*.mp3' -exec mp3info -p '%a|%t|%l|%r|%S\n' {} + >/dev/null"

python3 - "$work/walk.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
median = {name: r["median"] for name, r in results.items()}
print()
for name in ("pellucon-list", "floor", "mp3info"):
    print("%-14s median %7.1f ms  (min %7.1f ms)" % (name, median[name] * 1000, results[name]["min"] * 1000))
print("pellucon-list / floor   = %.2f  (target: at most 2)" % (median["pellucon-list"] / median["floor"]))
print("mp3info / pellucon-list = %.2f  (target: at least 2)" % (median["mp3info"] / median["pellucon-list"]))
print("mp3info / floor         = %.2f" % (median["mp3info"] / median["floor"]))
PY

# Peak memory of a sorted HTML run: the maximum resident set of the process,
# and the largest anonymous (heap) and file-backed parts seen while it runs.
peak() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
proc = subprocess.Popen(sys.argv[1:])
peak = {"RssAnon": 0, "RssFile": 0, "RssShmem": 0}
while proc.poll() is None:
    try:
        for line in open("/proc/%d/status" % proc.pid):
            key = line.split(":")[0]
            if key in peak:
                peak[key] = max(peak[key], int(line.split()[1]))
    except (FileNotFoundError, ProcessLookupError):
        pass
    time.sleep(0.002)
maxrss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print("peak RSS %6.1f MB (sampled: heap %5.1f MB, file pages %5.1f MB, shmem %5.1f MB), exit %d" % (
    maxrss / 1024, peak["RssAnon"] / 1024, peak["RssFile"] / 1024, peak["RssShmem"] / 1024, proc.returncode))
PY
}
echo
for c in c20k c100k; do
  songs=$(find "$work/$c" -type f | wc -l)
  printf "%-6s %6d songs, sorted: " "$c" "$songs"
  peak "$list" --sort --quiet --output "$work/out" "$work/$c"
done
