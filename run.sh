#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pellucon.
#   ./run.sh                        the window
#   ./run.sh list [options] FOLDER  the command-line song list (pellucon-list)
#   ./run.sh tag [options] FILE...  the command-line tag editor (pellucon-tag)
set -euo pipefail
# The window starts in the caller's folder (its folder list and output folder)
# and a relative FOLDER means the caller's folder too: build in the repository
# without moving there.
repo="$(cd "$(dirname "$0")" && pwd)"
"$repo/scripts/ensure-packages.sh"
# Only the programs are built; what the build says goes to standard error, so
# a pipe gets the program's output alone, and nothing is said when everything
# is up to date.
cmake -S "$repo" -B "$repo/build" -G Ninja >/dev/null
set +e
cmake --build "$repo/build" --target pellucon pellucon-list pellucon-tag 2>&1 |
  grep -v -e '^ninja: no work to do\.$' -e '^\[0/[0-9]*\] Re-checking globbed directories\.\.\.$' >&2
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || exit "$status"

if [ "${1:-}" = "list" ]; then
  shift
  exec "$repo/build/bin/pellucon-list" "$@"
fi
if [ "${1:-}" = "tag" ]; then
  shift
  exec "$repo/build/bin/pellucon-tag" "$@"
fi
if [ $# -gt 0 ]; then
  echo "usage: ./run.sh                        start the window" >&2
  echo "       ./run.sh list [options] FOLDER  write a song list from the command line" >&2
  echo "       ./run.sh tag [options] FILE...  show or edit tags from the command line" >&2
  exit 2
fi
# The window needs a display, unless a Qt platform was chosen explicitly.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Start Pellucon from a terminal on your desktop:" >&2
  echo "  ./run.sh" >&2
  echo "or on a virtual display:" >&2
  echo "  xvfb-run -a ./run.sh" >&2
  echo "The song list works without a display: ./run.sh list --help" >&2
  exit 2
fi
exec "$repo/build/bin/pellucon"
