#!/usr/bin/env bash
# Builds everything and prints the benchmark table: times-real-time and percent of one core
# for the whole plug-in, in-process and through the VST3 boundary. Options go to the
# program (--seconds S: wall time per measurement, default 0.5).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh --main >/dev/null
./build/bench/plugin-table/plugin-table "$@"
