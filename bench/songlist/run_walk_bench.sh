#!/usr/bin/env bash
# Times the folder walk over a generated collection of 20,000 MP3 + 2,000 VQF
# files, all in one run, medians of hyperfine:
#   pellucon-list --no-sort --quiet          (the default read-ahead threads)
#   pellucon-list --no-sort --quiet --jobs 1 (the serial run)
#   walk_floor                               (list, open, read first bytes and last 128, close)
#   mp3info -p "%a|%t|%l|%r|%S\n"            over the same MP3 files
# first with the page cache warm, then cold: the page cache is dropped before
# every run when this script may (root), and it says so when it may not. The
# commands take turns in rounds, and the medians are over all rounds' runs.
# Then the time per song over 200,000 files against the 20,000-file figure
# (warm), and the peak memory of sorted runs over 22,000 and 200,000 songs.
#
#   bench/songlist/run_walk_bench.sh [BUILD_DIR]      (default: build-walk)
#   RUNS=25 COLD_RUNS=5 ROUNDS=5 BIG=0 (skips the 200,000 files)
# Collections and lists go to a temporary folder that is removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build-walk}"
runs="${RUNS:-25}"
cold_runs="${COLD_RUNS:-5}"
rounds="${ROUNDS:-5}"
big="${BIG:-1}"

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
echo "20k collection: $(find "$work/c20k" -type f | wc -l) files in $(find "$work/c20k" -type d | wc -l) folders, $(du -sh "$work/c20k" | cut -f1)" >&2
echo "load: $(uptime)"

# The four commands over a collection, in ROUNDS rounds of hyperfine: a load
# that comes and goes on the machine falls on all of them alike, not on the
# one that happens to be timed then. The runs of all rounds are pooled; the
# pooled medians and minimums go to the JSON $1, in hyperfine's shape.
# $3 is the runs of each round, the rest hyperfine's options.
time_walk() {
  local json="$1" collection="$2" per_round="$3"
  shift 3
  [ "$per_round" -ge 1 ] || per_round=1
  local parts=()
  for round in $(seq 1 "$rounds"); do
    hyperfine "$@" --runs "$per_round" --style none --export-json "$json.$round" \
      -n default "$list --no-sort --quiet --output $work/out $collection" \
      -n jobs1 "$list --jobs 1 --no-sort --quiet --output $work/out $collection" \
      -n floor "$floor $collection" \
      -n mp3info "find $collection -name '*.mp3' -exec mp3info -p '%a|%t|%l|%r|%S\n' {} + >/dev/null" >/dev/null
    parts+=("$json.$round")
  done
  python3 - "$json" "${parts[@]}" <<'PY'
import json, statistics, sys
times = {}
for path in sys.argv[2:]:
    for r in json.load(open(path))["results"]:
        times.setdefault(r["command"], []).extend(r["times"])
results = [{"command": name, "median": statistics.median(t), "min": min(t), "runs": len(t)}
           for name, t in times.items()]
json.dump({"results": results}, open(sys.argv[1], "w"))
PY
}

report() {
  python3 - "$@" <<'PY'
import json, sys
title, path = sys.argv[1], sys.argv[2]
results = {r["command"]: r for r in json.load(open(path))["results"]}
m = {name: r["median"] for name, r in results.items()}
print()
print(title)
for name in ("default", "jobs1", "floor", "mp3info"):
    print("  %-8s median %8.1f ms  (min %8.1f ms, %d runs)" % (name, m[name] * 1000, results[name]["min"] * 1000,
                                                           results[name]["runs"]))
print("  jobs1 / floor     = %.2f" % (m["jobs1"] / m["floor"]))
print("  default / floor   = %.2f" % (m["default"] / m["floor"]))
print("  mp3info / default = %.2f" % (m["mp3info"] / m["default"]))
PY
}

time_walk "$work/warm.json" "$work/c20k" "$(( (runs + rounds - 1) / rounds ))" --warmup 1
report "Warm page cache, 22,000 files (targets: jobs1/floor <= 1.3, default/floor <= 1.0, mp3info/default >= 4)" "$work/warm.json"

if [ -w /proc/sys/vm/drop_caches ]; then
  time_walk "$work/cold.json" "$work/c20k" "$(( (cold_runs + rounds - 1) / rounds ))" \
    --prepare "sync; echo 3 > /proc/sys/vm/drop_caches"
  report "Cold page cache (dropped before every run), 22,000 files (target: default/floor <= 0.5)" "$work/cold.json"
else
  echo
  echo "Cold page cache: not measured, /proc/sys/vm/drop_caches is not writable (run as root)."
fi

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

collections=(c20k)
if [ "$big" = 1 ]; then
  echo "Building the 200,000-file collection..." >&2
  python3 "$here/make_collection.py" "$work/c200k" --mp3 182000 --vqf 18000
  collections+=(c200k)
  hyperfine --warmup 1 --runs 5 --style basic --export-json "$work/big.json" \
    -n default "$list --no-sort --quiet --output $work/out $work/c200k" \
    -n jobs1 "$list --jobs 1 --no-sort --quiet --output $work/out $work/c200k"
  python3 - "$work/warm.json" "$work/big.json" <<'PY'
import json, sys
small = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
big = {r["command"]: r["median"] for r in json.load(open(sys.argv[2]))["results"]}
print()
print("Time per song, warm (target: 200,000 within 1.2x of 22,000)")
for name in ("default", "jobs1"):
    a, b = small[name] / 22000 * 1e6, big[name] / 200000 * 1e6
    print("  %-8s 22,000: %6.2f us/song   200,000: %6.2f us/song   ratio %.2f" % (name, a, b, b / a))
PY
fi

echo
for c in "${collections[@]}"; do
  songs=$(find "$work/$c" -type f | wc -l)
  printf "%-6s %6d songs, sorted: " "$c" "$songs"
  peak "$list" --sort --quiet --output "$work/out" "$work/$c"
done
echo "load: $(uptime)"
