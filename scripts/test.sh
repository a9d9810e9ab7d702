#!/usr/bin/env bash
# Builds what the tests need and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh

jobs=$(nproc 2>/dev/null || echo 2)
# Editor tests need a display; everything else runs without one.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600
