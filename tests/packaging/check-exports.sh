#!/usr/bin/env bash
# The plug-in binaries export their format's entry points and nothing else, and carry no
# plug-in hosting: no lilv, serd, sord, sratom or zix, no JUCE hosting format.
#   check-exports.sh VST3_BINARY LV2_BINARY
set -uo pipefail
vst3="$1"
lv2="$2"
failed=0

# Defined dynamic symbols, sorted, one a line.
exported() { nm -D --defined-only "$1" | awk '{ print $3 }' | sed 's/@.*//' | sort -u; }

expect_exports() {
  local binary="$1" expected="$2" actual
  actual=$(exported "$binary") || { echo "FAIL: cannot read symbols of $binary"; failed=1; return; }
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: $binary exports $(echo "$actual" | wc -l) symbols, expected only:"
    echo "$expected" | sed 's/^/  /'
    echo "unexpected:"
    comm -23 <(echo "$actual") <(echo "$expected") | head -20 | sed 's/^/  /'
    failed=1
  fi
}

# Hosting code would show in the full symbol table even when hidden from the dynamic one.
expect_no_hosting() {
  local binary="$1" found
  if ! nm "$binary" >/dev/null 2>&1; then
    echo "FAIL: $binary has no symbol table to look for hosting code in"
    failed=1
    return
  fi
  found=$(nm -C "$binary" | grep -E ' (lilv|serd|sord|sratom|zix)_|juce::(VST3|LV2)PluginFormat' | head -5)
  if [ -n "$found" ]; then
    echo "FAIL: $binary carries plug-in hosting code:"
    echo "$found" | sed 's/^/  /'
    failed=1
  fi
}

expect_exports "$vst3" "$(printf '%s\n' GetPluginFactory ModuleEntry ModuleExit)"
expect_exports "$lv2" "$(printf '%s\n' lv2_descriptor lv2ui_descriptor)"
expect_no_hosting "$vst3"
expect_no_hosting "$lv2"

[ "$failed" -eq 0 ] && echo "plug-in exports: only the entry points, no hosting code"
exit "$failed"
