#!/usr/bin/env bash
# Removes what ./scripts/install-user.sh installed: the files its manifest lists, and the
# folders of ours they were in (the plug-in bundles, velmora-clean's own folders) once
# empty. Everything else in ~/.vst3, ~/.lv2 and ~/.local stays as it is, the shared
# folders (bin, share/applications, share/icons/...) too.
set -euo pipefail

manifest="$HOME/.local/share/velmora-clean/install_manifest.txt"
if [ ! -f "$manifest" ]; then
  echo "uninstall-user: nothing to remove ($manifest not found)" >&2
  exit 1
fi

folders=()
while IFS= read -r path; do
  [ -n "$path" ] || continue
  # The list is only trusted for files of ours under the home folder.
  case "$path" in
    *"/../"* | *"/./"*) echo "uninstall-user: skipping $path" >&2; continue ;;
    "$HOME"/*) ;;
    *) echo "uninstall-user: skipping $path (outside $HOME)" >&2; continue ;;
  esac
  case "$path" in
    "$HOME/.vst3/"*.vst3/*) rest="${path#"$HOME/.vst3/"}"; folders+=("$HOME/.vst3/${rest%%/*}") ;;
    "$HOME/.lv2/"*.lv2/*) rest="${path#"$HOME/.lv2/"}"; folders+=("$HOME/.lv2/${rest%%/*}") ;;
    */velmora-clean/*) folders+=("${path%/velmora-clean/*}/velmora-clean") ;;
  esac
  if [ -f "$path" ] || [ -L "$path" ]; then
    rm -f -- "$path"
    echo "Removed: $path"
  fi
done < "$manifest"

for folder in "${folders[@]}"; do
  if [ -d "$folder" ]; then
    find "$folder" -depth -type d -empty -delete
  fi
done
