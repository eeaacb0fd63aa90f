#!/usr/bin/env bash
# Times the folder walk over a generated collection of 20,000 MP3 + 2,000 VQF
# files, all in one run, medians of hyperfine:
#   pellucon-list --no-sort --quiet          (the default read-ahead threads)
#   pellucon-list --jobs 1 --no-sort --quiet (the serial run)
#   walk_floor                               (list, open, read first bytes and last 128, close)
#   floor16: walk_floor as 16 processes      (the same, the artist folders shared out)
#   mp3info -p "%a|%t|%l|%r|%S\n"            over the same MP3 files
# first with the page cache warm, then cold: the page cache is dropped before
# every run when this script may (root), and it says so when it may not. The
# commands take turns in rounds, and the medians are over all rounds' runs.
# Then the same collection with every MP3 carrying an ID3v2.3 tag (half of
# them behind a 100 KB cover), warm and cold, against the ID3v1 figures.
# Then the time per song over 1,000,000 songs (hard links of a few real
# files) against the 22,000-song figure (warm), and the memory of sorted
# runs over 22,000 and 1,000,000 songs: peak heap (valgrind massif), max RSS,
# and the pages of the run's private list file.
#
#   bench/songlist/run_walk_bench.sh [BUILD_DIR]      (default: build-walk)
#   RUNS=25 COLD_RUNS=5 ROUNDS=5 ID3V2=1 BIG=1 BIG_SONGS=1000000 HEAP=1
#   (ID3V2=0 skips the ID3v2 collection, BIG=0 the big one, HEAP=0 massif)
# Collections and lists go to a temporary folder that is removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build-walk}"
runs="${RUNS:-25}"
cold_runs="${COLD_RUNS:-5}"
rounds="${ROUNDS:-5}"
big="${BIG:-1}"
big_songs="${BIG_SONGS:-1000000}"
id3v2="${ID3V2:-1}"
heap="${HEAP:-1}"

cmake --build "$build" --target pellucon-list walk_floor >/dev/null
list="$build/bin/pellucon-list"
floor="$build/bin/walk_floor"
"$repo/scripts/ensure-packages.sh" hyperfine mp3info python3 valgrind

work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-walk-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/out" "$work/tmp"
# No settings file: pellucon-list takes the built-in defaults.
export HOME="$work/config" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"

echo "Building the collections..." >&2
python3 "$here/make_collection.py" "$work/c20k" --mp3 20000 --vqf 2000
echo "20k collection: $(find "$work/c20k" -type f | wc -l) files in $(find "$work/c20k" -type d | wc -l) folders, $(du -sh "$work/c20k" | cut -f1)" >&2
if [ "$id3v2" = 1 ]; then
  python3 "$here/make_collection.py" "$work/v2" --mp3 20000 --vqf 2000 --id3v2
fi
# The new collections' pages go to the disk before the timing, so that their
# write-back does not compete with the runs.
sync
echo "load: $(uptime)"

# The parallel floor over a collection: its artist folders (two levels down,
# where these collections' songs all are) shared out among 16 walk_floor
# processes at once.
parallel_floor() {
  local collection="$1" folders
  folders=$(find "$collection" -mindepth 2 -maxdepth 2 -type d | wc -l)
  echo "find $collection -mindepth 2 -maxdepth 2 -type d -print0 | xargs -0 -P16 -n $(( (folders + 15) / 16 )) $floor >/dev/null"
}

# The commands over a collection, in ROUNDS rounds of hyperfine: a load
# that comes and goes on the machine falls on all of them alike, not on the
# one that happens to be timed then. The runs of all rounds are pooled; the
# pooled medians and minimums go to the JSON $1, in hyperfine's shape.
# $3 is the runs of each round, $4 whether mp3info runs too, the rest
# hyperfine's options.
time_walk() {
  local json="$1" collection="$2" per_round="$3" with_mp3info="$4"
  shift 4
  [ "$per_round" -ge 1 ] || per_round=1
  local parts=() others=()
  if [ "$with_mp3info" = 1 ]; then
    others=(-n mp3info "find $collection -name '*.mp3' -exec mp3info -p '%a|%t|%l|%r|%S\n' {} + >/dev/null")
  fi
  for round in $(seq 1 "$rounds"); do
    hyperfine "$@" --runs "$per_round" --style none --export-json "$json.$round" \
      -n default "$list --no-sort --quiet --output $work/out $collection" \
      -n jobs1 "$list --jobs 1 --no-sort --quiet --output $work/out $collection" \
      -n floor "$floor $collection" \
      -n floor16 "$(parallel_floor "$collection")" \
      "${others[@]}" >/dev/null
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
title, path, targets = sys.argv[1], sys.argv[2], sys.argv[3]
results = {r["command"]: r for r in json.load(open(path))["results"]}
m = {name: r["median"] for name, r in results.items()}
print()
print(title)
for name in ("default", "jobs1", "floor", "floor16", "mp3info"):
    if name in results:
        print("  %-8s median %8.1f ms  (min %8.1f ms, %d runs)" % (name, m[name] * 1000, results[name]["min"] * 1000,
                                                               results[name]["runs"]))
ratios = {"jobs1/floor": m["jobs1"] / m["floor"], "default/floor": m["default"] / m["floor"],
          "default/floor16": m["default"] / m["floor16"], "floor16/floor": m["floor16"] / m["floor"]}
if "mp3info" in m:
    ratios["mp3info/default"] = m["mp3info"] / m["default"]
# targets: "name<=x,name>=y"; a ratio without one is a reference
wanted = {}
for t in targets.split(","):
    for op in ("<=", ">="):
        if op in t:
            name, limit = t.split(op)
            wanted[name] = (op, float(limit))
for name, value in ratios.items():
    note = ""
    if name in wanted:
        op, limit = wanted[name]
        ok = value <= limit if op == "<=" else value >= limit
        note = "   target %s %.2f: %s" % (op, limit, "met" if ok else "MISSED")
    print("  %-17s = %.2f%s" % (name, value, note))
json.dump(ratios, open(path + ".ratios", "w"))
PY
}

# The ID3v2 collection's ratios against the ID3v1 ones (target: within 1.2x).
compare_id3v2() {
  python3 - "$@" <<'PY'
import json, sys
print()
print("With ID3v2.3 tags against ID3v1 only (target: warm default, warm jobs1, cold default within 1.2x)")
for label, v1, v2 in zip(sys.argv[1::3], sys.argv[2::3], sys.argv[3::3]):
    a, b = json.load(open(v1 + ".ratios")), json.load(open(v2 + ".ratios"))
    for name in ("default/floor", "jobs1/floor"):
        judged = label == "warm" or name == "default/floor"
        verdict = ("met" if b[name] <= 1.2 * a[name] else "MISSED") if judged else "(reference)"
        print("  %-5s %-14s ID3v1 %.2f  ID3v2 %.2f  = %.2fx %s" % (label, name, a[name], b[name], b[name] / a[name],
              verdict))
PY
}

warm_targets="jobs1/floor<=1.3,default/floor<=0.6,mp3info/default>=4"
cold_targets="default/floor<=0.35"
time_walk "$work/warm.json" "$work/c20k" "$(( (runs + rounds - 1) / rounds ))" 1 --warmup 1
report "Warm page cache, 22,000 files" "$work/warm.json" "$warm_targets"
cold=0
if [ -w /proc/sys/vm/drop_caches ]; then
  cold=1
  time_walk "$work/cold.json" "$work/c20k" "$(( (cold_runs + rounds - 1) / rounds ))" 1 \
    --prepare "sync; echo 3 > /proc/sys/vm/drop_caches"
  report "Cold page cache (dropped before every run), 22,000 files" "$work/cold.json" "$cold_targets"
else
  echo
  echo "Cold page cache: not measured, /proc/sys/vm/drop_caches is not writable (run as root)."
fi
if [ "$id3v2" = 1 ]; then
  echo "ID3v2 collection: $(du -sh "$work/v2" | cut -f1)" >&2
  time_walk "$work/v2warm.json" "$work/v2" "$(( (runs + rounds - 1) / rounds ))" 0 --warmup 1
  # Judged against the ID3v1 figures below, not on their own.
  report "Warm page cache, 22,000 files, MP3s with ID3v2.3 tags" "$work/v2warm.json" ""
  pairs=(warm "$work/warm.json" "$work/v2warm.json")
  if [ "$cold" = 1 ]; then
    time_walk "$work/v2cold.json" "$work/v2" "$(( (cold_runs + rounds - 1) / rounds ))" 0 \
      --prepare "sync; echo 3 > /proc/sys/vm/drop_caches"
    report "Cold page cache, 22,000 files, MP3s with ID3v2.3 tags" "$work/v2cold.json" ""
    pairs+=(cold "$work/cold.json" "$work/v2cold.json")
  fi
  compare_id3v2 "${pairs[@]}"
  rm -rf "$work/v2"
fi

# Runs a command and reports its max RSS and, sampled while it runs, its
# anonymous pages and the pages of its private list file (the files it
# holds open in $TMPDIR). $1 is the songs, for the bytes per song.
peak() {
  python3 - "$TMPDIR" "$@" <<'PY'
import os, resource, subprocess, sys, time
tmp, songs, command = os.path.realpath(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
proc = subprocess.Popen(command)
anon = listed = 0
while proc.poll() is None:
    try:
        for line in open("/proc/%d/status" % proc.pid):
            if line.startswith("RssAnon:"):
                anon = max(anon, int(line.split()[1]) * 1024)
        held = 0
        fds = "/proc/%d/fd" % proc.pid
        for fd in os.listdir(fds):
            try:
                if os.readlink(os.path.join(fds, fd)).startswith(tmp + "/"):
                    held += os.stat(os.path.join(fds, fd)).st_blocks * 512
            except OSError:
                pass
        listed = max(listed, held)
    except (FileNotFoundError, ProcessLookupError):
        pass
    time.sleep(0.002)
maxrss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print("max RSS %6.1f MB, anonymous %5.1f MB, list file %6.1f MB = %4.0f bytes a song (target <= 300), exit %d" % (
    maxrss / 1024, anon / 1e6, listed / 1e6, listed / songs, proc.returncode))
PY
}

# The peak heap of a run (valgrind massif: what malloc gave out and its
# overhead, all threads); $1 the file for massif's output.
peak_heap() {
  local out="$1"
  shift
  valgrind --tool=massif --massif-out-file="$out" "$@" >/dev/null 2>&1 || true
  python3 - "$out" <<'PY'
import re, sys
peak = heap = 0
for line in open(sys.argv[1]):
    m = re.match(r"mem_heap(_extra)?_B=(\d+)", line)
    if m:
        if m.group(1) is None:
            heap = int(m.group(2))
        else:
            peak = max(peak, heap + int(m.group(2)))
print("peak heap %5.1f MB (target < 16 MB)" % (peak / 1e6))
PY
}

collections=(c20k)
if [ "$big" = 1 ]; then
  echo "Building the $big_songs-song collection (hard links)..." >&2
  python3 "$here/make_linked_collection.py" "$work/big" --songs "$big_songs"
  sync
  collections+=(big)
  hyperfine --warmup 1 --runs 5 --style basic --export-json "$work/big.json" \
    -n default "$list --no-sort --quiet --output $work/out $work/big" \
    -n jobs1 "$list --jobs 1 --no-sort --quiet --output $work/out $work/big"
  python3 - "$work/warm.json" "$work/big.json" "$big_songs" <<'PY'
import json, sys
small = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
big = {r["command"]: r["median"] for r in json.load(open(sys.argv[2]))["results"]}
songs = int(sys.argv[3])
print()
print("Time per song, warm (target: %d songs within 1.2x of 22,000)" % songs)
for name in ("default", "jobs1"):
    a, b = small[name] / 22000 * 1e6, big[name] / songs * 1e6
    print("  %-8s 22,000: %6.2f us/song   %d: %6.2f us/song   ratio %.2f %s" % (
        name, a, songs, b, b / a, "met" if b <= 1.2 * a else "MISSED"))
PY
fi

echo
for c in "${collections[@]}"; do
  songs=$(find "$work/$c" -type f | wc -l)
  printf "%-5s %7d songs, sorted: " "$c" "$songs"
  peak "$songs" "$list" --sort --quiet --output "$work/out" "$work/$c"
  if [ "$heap" = 1 ]; then
    # Unsorted: the sort works in the list file's mapping and takes no heap,
    # and massif's run of a million songs stays a few minutes long.
    # Into a folder of its own: the link files of another collection there
    # would be listed too.
    mkdir -p "$work/heap-$c"
    printf "%-5s %7d songs, unsorted: " "$c" "$songs"
    peak_heap "$work/massif.$c" "$list" --no-sort --quiet --output "$work/heap-$c" "$work/$c"
  fi
done
echo "load: $(uptime)"
