#!/usr/bin/env bash
# Installs Velmora Clean for the current user, without root: the VST3 into ~/.vst3 and the
# LV2 into ~/.lv2 (where hosts look for a user's plug-ins), velmora-clean and velmora-render
# into ~/.local/bin, the desktop entry, icons, metainfo and man pages under ~/.local/share.
# The files it installed are listed in ~/.local/share/velmora-clean/install_manifest.txt,
# which ./scripts/uninstall-user.sh removes again. Installing again replaces the earlier copy.
#
#   ./scripts/install-user.sh             brings build/ up to date first (./scripts/build.sh)
#   ./scripts/install-user.sh BUILD_DIR   installs that build as it is
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 1 ]; then
  echo "usage: $0 [BUILD_DIR]" >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  build="$1"
else
  build=build
  ./scripts/build.sh --main >/dev/null
fi
if [ ! -f "$build/cmake_install.cmake" ]; then
  echo "install-user: $build is not a configured build folder" >&2
  exit 2
fi

manifest="$HOME/.local/share/velmora-clean/install_manifest.txt"
if [ -f "$manifest" ]; then
  ./scripts/uninstall-user.sh
fi

# The same install as `cmake --install`, with the plug-in folders moved to the user's.
cmake -DCMAKE_INSTALL_PREFIX="$HOME/.local" \
  -DVELMORA_VST3_DIR="$HOME/.vst3" -DVELMORA_LV2_DIR="$HOME/.lv2" \
  -DVELMORA_INSTALL_MANIFEST="$manifest" \
  -DCMAKE_INSTALL_COMPONENT=velmora-clean -DCMAKE_INSTALL_DO_STRIP=1 \
  -P "$build/cmake_install.cmake"

echo "Installed; the list of files is in $manifest."
case ":$PATH:" in
  *":$HOME/.local/bin:"*) ;;
  *) echo "Add ~/.local/bin to PATH to run velmora-clean and velmora-render by name." ;;
esac
