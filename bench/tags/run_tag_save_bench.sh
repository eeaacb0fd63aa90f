#!/usr/bin/env bash
# Saving title and artist with rename into COUNT MP3 files (default 1000):
# the tag editor's core save run, the window's Save (offscreen) and id3tool
# setting the same two fields one process per file, each on its own fresh
# copy of the same files, in the same run; medians of RUNS (default 5). Then
# the peak memory of the core and the window at COUNT and 10 x COUNT files.
#
#   bench/tags/run_tag_save_bench.sh [BUILD_DIR]      (default: build)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(realpath -m "${1:-$repo/build}")"
count="${COUNT:-1000}"
runs="${RUNS:-5}"

"$repo/scripts/ensure-packages.sh" id3tool
cmake --build "$build" --target tag_save_bench tag_window_bench >/dev/null
bin="$build/bin"
work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-tag-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config"

fresh() {  # fresh FOLDER N
  rm -rf "$1" && mkdir -p "$1" && "$bin/tag_save_bench" make "$1" "$2"
}
field() {  # field NAME LINE: the value after NAME
  awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$2"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

core_ms=() window_ms=() id3tool_ms=() distinct_ms=()
for r in $(seq "$runs"); do
  for k in core window id3tool distinct; do fresh "$work/$k" "$count"; done
  core_out="$("$bin/tag_save_bench" run "$work/core" title-artist)"
  core_ms+=("$(field core_ms "$core_out")")
  out="$("$bin/tag_save_bench" run "$work/distinct" artist)"
  distinct_ms+=("$(field core_ms "$out")")
  out="$("$bin/tag_window_bench" "$work/window" 2>/dev/null)"
  window_ms+=("$(field window_ms "$out")")
  start=$(date +%s%N)
  for f in "$work/id3tool"/*.mp3; do id3tool -t Title -r Artist "$f"; done
  id3tool_ms+=("$(( ($(date +%s%N) - start) / 1000 ))")
done
id3tool_ms=("${id3tool_ms[@]/%/e-3}")

# The same two fields, read back from a file of each.
tail -c 128 "$work/id3tool/track 00001.mp3" | head -c 63 | tr '\0' ' ' | grep -q "TAGTitle *Artist" \
  || { echo "id3tool did not write the fields" >&2; exit 1; }
tail -c 128 "$work/window/Artist - Title.mp3" | head -c 63 | tr '\0' ' ' | grep -q "TAGTitle *Artist" \
  || { echo "the window did not write the fields" >&2; exit 1; }

c=$(printf '%s\n' "${core_ms[@]}" | median)
d=$(printf '%s\n' "${distinct_ms[@]}" | median)
w=$(printf '%s\n' "${window_ms[@]}" | median)
i=$(printf '%s\n' "${id3tool_ms[@]}" | median)
echo "load: $(uptime | sed 's/.*load average: //')"
printf '%d files, median of %d runs\n' "$count" "$runs"
printf '  core save run, same title and artist, renamed:   %8.1f ms (renamed %s, kept %s: the name is taken)\n' \
  "$c" "$(field renamed "$core_out")" "$(field kept "$core_out")"
printf '  core save run, artist only, each file renamed:   %8.1f ms\n' "$d"
printf '  window Save (click to end, list re-read):        %8.1f ms\n' "$w"
printf '  id3tool -t -r, one process per file:             %8.1f ms\n' "$i"
awk -v i="$i" -v c="$c" -v w="$w" 'BEGIN { printf "  id3tool / core: %.1fx   id3tool / window: %.1fx\n", i / c, i / w }'

for n in "$count" "$((count * 10))"; do
  fresh "$work/core" "$n" && fresh "$work/window" "$n"
  core_kb=$(field maxrss_kb "$("$bin/tag_save_bench" run "$work/core" title-artist)")
  out="$("$bin/tag_window_bench" "$work/window" 2>/dev/null)"
  printf '  peak memory, %6d files: core %6d KB; window %6d KB with its list before Save, %6d KB after\n' \
    "$n" "$core_kb" "$(field before_save_kb "$out")" "$(field maxrss_kb "$out")"
done
