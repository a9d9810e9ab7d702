#!/usr/bin/env bash
# Configures and builds into build/: the plug-ins, the tools and the benchmarks, and the
# tests unless --main is given first (the main job needs no test packages). Other
# arguments go to `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=ON
setup_args=(--tests)
if [ "${1:-}" = "--main" ]; then
  shift
  tests=OFF
  setup_args=()
fi

./scripts/setup.sh "${setup_args[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS="$tests" >/dev/null
cmake --build build --parallel "$jobs" "$@"
