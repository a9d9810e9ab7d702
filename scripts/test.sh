#!/usr/bin/env bash
# Builds what the tests need and runs the whole test suite: the main build's tests, then
# the sanitizer builds' tests (AddressSanitizer with the fuzzers, ThreadSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh

jobs=$(nproc 2>/dev/null || echo 2)
run_ctest() {
  # Editor tests need a display; everything else runs without one.
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 900 --no-tests=ignore
}

run_ctest build

for sanitizer in address thread; do
  dir="build-$sanitizer"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_SANITIZER="$sanitizer" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  run_ctest "$dir"
done
