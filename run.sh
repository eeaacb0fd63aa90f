#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pellucon.
#   ./run.sh                        the window
#   ./run.sh list [options] FOLDER  the command-line song list (pellucon-list)
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build

if [ "${1:-}" = "list" ]; then
  shift
  exec build/bin/pellucon-list "$@"
fi
if [ $# -gt 0 ]; then
  echo "usage: ./run.sh                        start the window" >&2
  echo "       ./run.sh list [options] FOLDER  write a song list from the command line" >&2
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
exec build/bin/pellucon
