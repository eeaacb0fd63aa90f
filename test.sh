#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh             normal build in build/
#   ./test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
#   ./test.sh --werror    any compiler warning fails the build (CI passes it; it
#                         combines with --sanitize)
set -euo pipefail
cd "$(dirname "$0")"

sanitize=OFF
werror=OFF
build=build
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; build=build-sanitize ;;
    --werror) werror=ON ;;
    *) echo "usage: ./test.sh [--sanitize] [--werror]" >&2; exit 2 ;;
  esac
done

scripts/ensure-packages.sh

cmake -S . -B "$build" -G Ninja -DPELLUCON_SANITIZE="$sanitize" -DPELLUCON_WERROR="$werror" >/dev/null
cmake --build "$build"

# The window's tests run on Qt's offscreen platform: no display needed.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
