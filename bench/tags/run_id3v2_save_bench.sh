#!/usr/bin/env bash
# Saving title and artist with rename into COUNT MP3 files (default 1000)
# that carry an ID3v2.3 tag (UTF-16 texts, a private frame): the core save
# run against `id3v2 -t ... -a ...` once per file, each on a fresh copy of the
# same files; with 1 KB of padding (the tag is rewritten in place) and without
# (every save grows the tag: the file is rewritten through a copy). Medians
# of RUNS (default 5).
#
#   bench/tags/run_id3v2_save_bench.sh [BUILD_DIR]      (default: build)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(realpath -m "${1:-$repo/build}")"
count="${COUNT:-1000}"
runs="${RUNS:-5}"

"$repo/scripts/ensure-packages.sh" id3v2
cmake --build "$build" --target tag_save_bench >/dev/null
bin="$build/bin"
work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-id3v2-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

fresh() {  # fresh FOLDER N PADDING
  rm -rf "$1" && mkdir -p "$1" && "$bin/tag_save_bench" make-id3v2 "$1" "$2" "$3"
}
field() {  # field NAME LINE: the value after NAME
  awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$2"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load: $(uptime | sed 's/.*load average: //')"
printf '%d files, median of %d runs\n' "$count" "$runs"
for padding in 1024 0; do
  core_ms=() tool_ms=()
  for r in $(seq "$runs"); do
    fresh "$work/core" "$count" "$padding"
    fresh "$work/tool" "$count" "$padding"
    out="$("$bin/tag_save_bench" run "$work/core" title-artist)"
    core_ms+=("$(field core_ms "$out")")
    start=$(date +%s%N)
    for f in "$work/tool"/*.mp3; do id3v2 -t Title -a Artist "$f"; done
    tool_ms+=("$(( ($(date +%s%N) - start) / 1000 ))e-3")
  done
  # Both wrote the fields: read back by id3v2 itself.
  id3v2 -l "$work/core/Artist - Title.mp3" | grep -q "^TIT2.*: Title$" \
    || { echo "the save run did not write the ID3v2 title" >&2; exit 1; }
  id3v2 -l "$work/tool/track 00001.mp3" | grep -q "^TIT2.*: Title$" \
    || { echo "id3v2 did not write the title" >&2; exit 1; }
  c=$(printf '%s\n' "${core_ms[@]}" | median)
  t=$(printf '%s\n' "${tool_ms[@]}" | median)
  label=$([ "$padding" -gt 0 ] && echo "with ${padding} bytes of padding (in place)" || echo "without padding (grows)")
  printf '  %-42s core %8.1f ms   id3v2 %8.1f ms   id3v2 / core: %.1fx\n' "$label" "$c" "$t" \
    "$(awk -v t="$t" -v c="$c" 'BEGIN { print t / c }')"
done
