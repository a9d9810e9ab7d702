#!/usr/bin/env bash
# The per-user install puts the plug-ins where hosts look for a user's plug-ins and the
# rest under ~/.local; the uninstall removes exactly that and leaves the user's other
# files alone, and a second install replaces the first. Runs in a home folder of its own.
#   check-user-install.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build="$1"
source="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

home="$work/home"
# The user's own plug-ins and programs, which must survive.
mkdir -p "$home/.vst3/Other.vst3/Contents/x86_64-linux" "$home/.lv2/other.lv2" "$home/.local/bin"
echo other > "$home/.vst3/Other.vst3/Contents/x86_64-linux/Other.so"
echo other > "$home/.lv2/other.lv2/manifest.ttl"
echo other > "$home/.local/bin/other-tool"

for round in first second; do
  HOME="$home" "$source/scripts/install-user.sh" "$build" >"$work/log" 2>&1 \
    || { fail "$round per-user install failed"; cat "$work/log"; }
done

for file in \
  ".vst3/Velmora Clean.vst3/Contents/x86_64-linux/Velmora Clean.so" \
  ".lv2/velmora-clean.lv2/manifest.ttl" \
  ".local/bin/velmora-clean" \
  ".local/share/applications/com.morvane.velmora_clean.desktop" \
  ".local/share/icons/hicolor/scalable/apps/velmora-clean.svg" \
  ".local/share/man/man1/velmora-clean.1.gz" \
  ".local/share/velmora-clean/install_manifest.txt"; do
  [ -f "$home/$file" ] || fail "per-user install lacks ~/$file"
done
outside=$(cd "$home" && find . -type f | grep -vE '^\./(\.vst3|\.lv2|\.local/bin|\.local/share)/')
[ -z "$outside" ] || fail "per-user install wrote outside its folders: $outside"
grep -q "/lib/" "$home/.local/share/velmora-clean/install_manifest.txt" \
  && fail "per-user install used <prefix>/lib instead of ~/.vst3 and ~/.lv2"

HOME="$home" "$source/scripts/uninstall-user.sh" >"$work/log" 2>&1 \
  || { fail "per-user uninstall failed"; cat "$work/log"; }
# Only the shared folders the install made may stay, empty.
after_files=$(cd "$home" && find . \( -type f -o -type l \) | LC_ALL=C sort)
before_files=$(printf '%s\n' ./.local/bin/other-tool ./.lv2/other.lv2/manifest.ttl \
  "./.vst3/Other.vst3/Contents/x86_64-linux/Other.so" | LC_ALL=C sort)
[ "$after_files" = "$before_files" ] || { fail "after the uninstall the files differ:"; diff <(echo "$before_files") <(echo "$after_files"); }
for folder in ".vst3/Velmora Clean.vst3" ".lv2/velmora-clean.lv2" ".local/share/velmora-clean" ".local/share/doc/velmora-clean"; do
  [ -e "$home/$folder" ] && fail "the uninstall left ~/$folder"
done

# A manifest that names files outside the home folder deletes nothing there.
mkdir -p "$home/.local/share/velmora-clean"
echo keep > "$work/outside.txt"
printf '%s\n' "$work/outside.txt" "$home/../outside.txt" > "$home/.local/share/velmora-clean/install_manifest.txt"
HOME="$home" "$source/scripts/uninstall-user.sh" >"$work/log" 2>&1
[ -f "$work/outside.txt" ] || fail "the uninstall removed a file outside the home folder"

[ "$failed" -eq 0 ] && echo "per-user install: in place, replaced, removed exactly"
exit "$failed"
