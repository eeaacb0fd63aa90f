#!/usr/bin/env bash
# Times what writing the lists costs: two builds of pellucon-list, run in turn
# over the walk benchmark's collection (20,000 MP3 + 2,000 VQF files), page
# cache warm, HTML list unsorted:
#   again   into an output folder that holds the lists of the last run (the
#           2,000 .vql files and songs.htm unchanged: nothing is written over)
#   changed into a folder whose .vql files are the run's but whose songs.htm
#           differs (songs.htm written and flushed, the .vql files left alone)
#   fresh   into an empty output folder (songs.htm and 2,000 new .vql files)
#
#   bench/songlist/run_output_bench.sh OLD_PELLUCON_LIST NEW_PELLUCON_LIST
# Run it under the benchmark lock: flock /work/bench.lock bench/songlist/...
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
old="$1"
new="$2"
runs="${RUNS:-15}"
"$repo/scripts/ensure-packages.sh" hyperfine python3

work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-output-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/tmp" "$work/again-old" "$work/again-new" "$work/changed-old" "$work/changed-new"
export HOME="$work/config" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
python3 "$here/make_collection.py" "$work/c20k" --mp3 20000 --vqf 2000
args="--no-sort --quiet --format html"

echo "load before: $(uptime)" >&2
hyperfine --warmup 3 --runs "$runs" --style basic --export-json "$work/again.json" \
  -n old-again "$old $args --output $work/again-old $work/c20k" \
  -n new-again "$new $args --output $work/again-new $work/c20k"
hyperfine --warmup 1 --runs "$runs" --style basic --export-json "$work/changed.json" \
  --prepare "echo changed > $work/changed-old/songs.htm; echo changed > $work/changed-new/songs.htm" \
  -n old-changed "$old $args --output $work/changed-old $work/c20k" \
  -n new-changed "$new $args --output $work/changed-new $work/c20k"
hyperfine --warmup 1 --runs "$runs" --style basic --export-json "$work/fresh.json" \
  --prepare "rm -rf $work/fresh && mkdir $work/fresh" \
  -n old-fresh "$old $args --output $work/fresh $work/c20k" \
  -n new-fresh "$new $args --output $work/fresh $work/c20k"
echo "load after: $(uptime)" >&2

python3 - "$work/again.json" "$work/changed.json" "$work/fresh.json" <<'PY'
import json, sys
for path in sys.argv[1:]:
    r = {x["command"]: x for x in json.load(open(path))["results"]}
    names = sorted(r)
    o, n = [r[k] for k in names if k.startswith("old")][0], [r[k] for k in names if k.startswith("new")][0]
    print("%-7s old median %7.1f ms  new median %7.1f ms  new/old %.3f" % (
        names[0].split("-")[1], o["median"] * 1000, n["median"] * 1000, n["median"] / o["median"]))
PY
