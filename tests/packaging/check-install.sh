#!/usr/bin/env bash
# `cmake --install` lays out exactly the expected files under the prefix, with DESTDIR and
# without, and the desktop entry, the AppStream metainfo and the man pages are valid.
#   check-install.sh BUILD_DIR VERSION RENDERER_INSTALLED(ON|OFF)
set -uo pipefail
build="$1"
version="$2"
renderer="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected() {
  printf '%s\n' \
    "usr/bin/velmora-clean" \
    "usr/lib/lv2/velmora-clean.lv2/dsp.ttl" \
    "usr/lib/lv2/velmora-clean.lv2/libVelmora Clean.so" \
    "usr/lib/lv2/velmora-clean.lv2/manifest.ttl" \
    "usr/lib/lv2/velmora-clean.lv2/ui.ttl" \
    "usr/lib/vst3/Velmora Clean.vst3/Contents/x86_64-linux/Velmora Clean.so" \
    "usr/share/applications/com.morvane.velmora_clean.desktop" \
    "usr/share/doc/velmora-clean/changelog.gz" \
    "usr/share/doc/velmora-clean/copyright" \
    "usr/share/icons/hicolor/scalable/apps/velmora-clean.svg" \
    "usr/share/man/man1/velmora-clean.1.gz" \
    "usr/share/metainfo/com.morvane.velmora_clean.metainfo.xml"
  for size in 32 48 64 128 256; do
    echo "usr/share/icons/hicolor/${size}x${size}/apps/velmora-clean.png"
  done
  if [ "$renderer" = ON ]; then
    printf '%s\n' "usr/bin/velmora-render" "usr/share/man/man1/velmora-render.1.gz"
  fi
}

# Every file (and link) under a folder, relative to it, sorted.
files_under() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); }

expect_layout() {
  local root="$1" what="$2" actual
  actual=$(files_under "$root")
  if [ "$actual" != "$(expected | LC_ALL=C sort)" ]; then
    fail "$what installs other files than expected:"
    diff <(expected | LC_ALL=C sort) <(echo "$actual") | sed 's/^/  /'
  fi
}

# With DESTDIR, everything lands under DESTDIR/usr.
if ! DESTDIR="$work/stage" cmake --install "$build" --prefix /usr --component velmora-clean >"$work/log" 2>&1; then
  fail "install with DESTDIR failed"; cat "$work/log"
fi
expect_layout "$work/stage" "DESTDIR=stage --prefix /usr"

# Without DESTDIR, everything lands under the prefix itself.
if ! cmake --install "$build" --prefix "$work/prefix/usr" --component velmora-clean >"$work/log" 2>&1; then
  fail "install into a prefix failed"; cat "$work/log"
fi
expect_layout "$work/prefix" "--prefix prefix/usr"

stage="$work/stage/usr"
desktop-file-validate "$stage/share/applications/com.morvane.velmora_clean.desktop" \
  || fail "desktop-file-validate refuses the desktop entry"
grep -qx "Categories=AudioVideo;Audio;" "$stage/share/applications/com.morvane.velmora_clean.desktop" \
  || fail "the desktop entry is not in the Audio category"
appstreamcli validate --no-net "$stage/share/metainfo/com.morvane.velmora_clean.metainfo.xml" \
  || fail "appstreamcli refuses the metainfo"
grep -q "<release version=\"$version\"" "$stage/share/metainfo/com.morvane.velmora_clean.metainfo.xml" \
  || fail "the metainfo's release is not $version"

# The programs are installed executable and their pages name this version.
for program in velmora-clean velmora-render; do
  [ "$program" = velmora-render ] && [ "$renderer" != ON ] && continue
  [ -x "$stage/bin/$program" ] || fail "$program is not executable"
  page="$stage/share/man/man1/$program.1.gz"
  gzip -t "$page" 2>/dev/null || { fail "$page is not gzipped"; continue; }
  zcat "$page" | grep -q "^\.TH .*$version" || fail "$page does not carry version $version"
done

# The renderer's page is its --help: every option the program lists is on the page.
if [ "$renderer" = ON ]; then
  page_text=$(zcat "$stage/share/man/man1/velmora-render.1.gz" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
  options=$("$stage/bin/velmora-render" --help | grep -oE -- '--[a-z][a-z0-9-]+' | sort -u)
  [ -n "$options" ] || fail "velmora-render --help lists no options"
  for option in $options; do
    grep -qF -- "$option" <<<"$page_text" || fail "the man page lacks $option, which --help lists"
  done
fi

[ "$failed" -eq 0 ] && echo "install layout: $(expected | wc -l) files under the prefix, all valid"
exit "$failed"
