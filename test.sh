#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh             normal build in build/
#   ./test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
#   ./test.sh --tsan      ThreadSanitizer build in build-tsan/: the toolkit-free
#                         core and the programs, where the threads are (the
#                         window's tests are left out: Qt itself is not built
#                         for ThreadSanitizer)
#   ./test.sh --werror    any compiler warning fails the build (CI passes it; it
#                         combines with --sanitize and --tsan)
#   ./test.sh --verbose   everything the build and the tests print, as they print it
# Without --verbose a pass prints the test runner's closing summary alone, and
# a failure prints what failed: the build's errors, or the failing tests' output.
set -euo pipefail
cd "$(dirname "$0")"

sanitize=OFF
tsan=OFF
gui=ON
werror=OFF
build=build
verbose=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; build=build-sanitize ;;
    --tsan) tsan=ON; gui=OFF; build=build-tsan ;;
    --werror) werror=ON ;;
    --verbose) verbose=1 ;;
    *) echo "usage: ./test.sh [--sanitize | --tsan] [--werror] [--verbose]" >&2; exit 2 ;;
  esac
done

scripts/ensure-packages.sh

cmake -S . -B "$build" -G Ninja -DPELLUCON_SANITIZE="$sanitize" -DPELLUCON_TSAN="$tsan" \
  -DPELLUCON_GUI="$gui" -DPELLUCON_WERROR="$werror" >/dev/null
if [ "$verbose" -eq 1 ]; then
  cmake --build "$build"
else
  build_log="$build/build.log"
  if ! cmake --build "$build" >"$build_log" 2>&1; then
    cat "$build_log" >&2
    exit 1
  fi
fi

# The window's tests run on Qt's offscreen platform: no display needed.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
if [ "$verbose" -eq 1 ]; then
  exec ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
fi

test_log="$build/test.log"
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" >"$test_log" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then
  # ctest's closing lines: "100% tests passed, 0 tests failed out of N" and the time.
  sed -n '/tests passed, .* tests failed out of /,$p' "$test_log"
else
  # Everything but the lines of tests that started and passed: the failing
  # tests with their output, then ctest's summary naming them.
  grep -v -E -e '^ *Start +[0-9]+: ' \
             -e '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$test_log" || true
fi
exit "$status"
