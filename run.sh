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
if [ -x build/bin/pellucon ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Start Pellucon on a desktop, or under a virtual one:" >&2
    echo "  xvfb-run -a ./run.sh" >&2
    exit 2
  fi
  exec build/bin/pellucon
fi
echo "Built. The window is not there yet; run: build/bin/pellucon-list --help" >&2
