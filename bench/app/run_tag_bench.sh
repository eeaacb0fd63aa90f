#!/usr/bin/env bash
# Times tagging 1,000 MP3 files, in one run, on fresh copies of the same files:
#   pellucon-tag --title T --artist A --rename FILE...   (one call for all)
#   id3tool -t T -r A FILE                               (one call per file)
# and prints the ratio (aim: pellucon-tag at least 20 times faster).
#
#   bench/app/run_tag_bench.sh [BUILD_DIR]      (default: build)
# RUNS (default 5) rounds; each round copies the files anew for both tools.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
# Absolute: the timed call runs inside the songs' folder.
build="$(realpath -m "${1:-$repo/build}")"
runs="${RUNS:-5}"
count=1000

"$repo/scripts/ensure-packages.sh" id3tool python3
cmake --build "$build" --target pellucon-tag >/dev/null
tag="$build/bin/pellucon-tag"

work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-tag-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/songs"
# No settings file: the default code page.
export HOME="$work/config" XDG_CONFIG_HOME="$work/config"

# 1,000 MP3 files of 200 kB each: a frame header, silence, an ID3v1 tag.
python3 - "$work/songs" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    field = lambda text: text.encode().ljust(30, b"\0")
    tag = b"TAG" + field("Title %d" % i) + field("Artist %d" % i) + field("Album") + b"2001" + field("") + b"\x0c"
    with open(os.path.join(folder, "song%04d.mp3" % i), "wb") as f:
        f.write(b"\xff\xfb\x90\x64" + bytes(200000 - 4 - 128) + tag)
PY

now() { date +%s.%N; }
elapsed() { python3 -c "import sys; print('%.4f' % (float(sys.argv[2]) - float(sys.argv[1])))" "$1" "$2"; }

declare -a ours theirs
for ((round = 1; round <= runs; round++)); do
  rm -rf "$work/a" "$work/b"
  cp -r "$work/songs" "$work/a"
  cp -r "$work/songs" "$work/b"
  sync

  start=$(now)
  (cd "$work/a" && "$tag" --title T --artist A --rename -- *.mp3 2>/dev/null) || true
  ours+=("$(elapsed "$start" "$(now)")")

  start=$(now)
  for f in "$work/b"/*.mp3; do id3tool -t T -r A "$f"; done
  theirs+=("$(elapsed "$start" "$(now)")")

  # Every file of both sets now carries title T and artist A.
  [ "$(ls "$work/a" | wc -l)" -eq "$count" ] || { echo "pellucon-tag lost files" >&2; exit 1; }
  python3 - "$work/a" "$work/b" <<'PY'
import os, sys
for folder in sys.argv[1:]:
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            f.seek(-128, 2)
            tag = f.read()
        if tag[3:33].rstrip(b"\0 ") != b"T" or tag[33:63].rstrip(b"\0 ") != b"A":
            sys.exit("%s: not tagged" % os.path.join(folder, name))
PY
done
# The files have equal names after the first rename: all but one keep their
# names ("A - T.mp3" is taken), which the run reports and goes on; the time
# counts every write and every rename attempt.

python3 - "${ours[*]}" "${theirs[*]}" "$count" <<'PY'
import statistics, sys
ours = [float(x) for x in sys.argv[1].split()]
theirs = [float(x) for x in sys.argv[2].split()]
count = int(sys.argv[3])
mo, mt = statistics.median(ours), statistics.median(theirs)
print("%d MP3 files, %d rounds" % (count, len(ours)))
print("pellucon-tag, one call   median %8.1f ms  (min %8.1f ms)" % (mo * 1000, min(ours) * 1000))
print("id3tool, one per file    median %8.1f ms  (min %8.1f ms)" % (mt * 1000, min(theirs) * 1000))
print("id3tool / pellucon-tag = %.1f  (aim: at least 20)" % (mt / mo))
PY
