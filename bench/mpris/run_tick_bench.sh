#!/usr/bin/env bash
# Builds and runs the player tick benchmark on a session bus of its own and
# Qt's offscreen platform. Figures go to stdout, with the machine's load.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
"$repo/scripts/ensure-packages.sh"
cmake -S "$repo" -B "$repo/build" -G Ninja >/dev/null
cmake --build "$repo/build" --target player_tick_bench
uptime
QT_QPA_PLATFORM=offscreen PELLUCON_PRIVATE_BUS=1 \
  dbus-run-session -- "$repo/build/bin/player_tick_bench" 2> >(grep -v "fd limit" >&2)
