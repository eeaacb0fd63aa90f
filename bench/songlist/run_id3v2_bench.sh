#!/usr/bin/env bash
# Times pellucon-list over the walk benchmark's collection twice: as built
# (ID3v1 tags only) and with every MP3 file also carrying an ID3v2.3 tag
# (UTF-16 texts, half of them behind a 100 KB cover picture). Default
# threads and --jobs 1, warm page cache, medians of hyperfine.
#
#   bench/songlist/run_id3v2_bench.sh [BUILD_DIR]   (default: build)
#   RUNS=10 MP3=20000 VQF=2000
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build}"
runs="${RUNS:-10}"
mp3="${MP3:-20000}"
vqf="${VQF:-2000}"

cmake --build "$build" --target pellucon-list >/dev/null
list="$build/bin/pellucon-list"
"$repo/scripts/ensure-packages.sh" hyperfine python3

work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-id3v2-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/out1" "$work/out2"
export HOME="$work/config" XDG_CONFIG_HOME="$work/config"

python3 "$here/make_collection.py" "$work/v1" --mp3 "$mp3" --vqf "$vqf"
python3 "$here/make_collection.py" "$work/v2" --mp3 "$mp3" --vqf "$vqf" --id3v2
# The new collections' pages go to the disk before the timing, so that their
# write-back does not compete with the runs.
sync
echo "ID3v1 only: $(du -sh "$work/v1" | cut -f1); with ID3v2: $(du -sh "$work/v2" | cut -f1)"
echo "load: $(uptime)"

hyperfine --warmup 2 --runs "$runs" --style none --export-json "$work/t.json" \
  -n v1-default "$list --no-sort --quiet --output $work/out1 $work/v1" \
  -n v2-default "$list --no-sort --quiet --output $work/out2 $work/v2" \
  -n v1-jobs1 "$list --jobs 1 --no-sort --quiet --output $work/out1 $work/v1" \
  -n v2-jobs1 "$list --jobs 1 --no-sort --quiet --output $work/out2 $work/v2" >/dev/null

python3 - "$work/t.json" <<'PY'
import json, sys
m = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for jobs in ("default", "jobs1"):
    a, b = m["v1-" + jobs], m["v2-" + jobs]
    print("%-8s ID3v1 only %8.1f ms   with ID3v2 %8.1f ms   ratio %.2f (target <= 1.3)" % (jobs, a * 1000, b * 1000, b / a))
PY
echo "load: $(uptime)"
