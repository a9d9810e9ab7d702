#!/usr/bin/env bash
# The main job: builds the plug-ins and the tools, renders the built-in demo riff through
# the plug-in at default settings (out/demo-in.wav, out/demo-out.wav, out/demo.png) and
# prints where everything is and how to install it. It installs nothing and leaves any
# installed copy of the plug-in alone.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh --main

artefacts="build/VelmoraClean_artefacts/Release"
bundle="$artefacts/VST3/Velmora Clean.vst3"
lv2="$artefacts/LV2/Velmora Clean.lv2"
standalone="$artefacts/Standalone/Velmora Clean"

mkdir -p out
./build/tools/velmora-render/velmora-render --demo \
  --save-input out/demo-in.wav --png out/demo.png out/demo-out.wav

echo "Demo input:   $PWD/out/demo-in.wav"
echo "Demo output:  $PWD/out/demo-out.wav"
echo "Picture:      $PWD/out/demo.png"
echo "VST3 bundle:  $PWD/$bundle"
echo "LV2 bundle:   $PWD/$lv2"
echo "Standalone:   $PWD/$standalone"
echo
echo "To install (see README.md, Install):"
echo "  for this user (~/.vst3, ~/.lv2, ~/.local):  ./scripts/install-user.sh"
echo "    and to remove it again:                  ./scripts/uninstall-user.sh"
echo "  for the system:                            sudo cmake --install build --prefix /usr/local"
echo "  as a Debian package:                       (cd build && cpack -G DEB) && sudo apt-get install ./build/velmora-clean_*_amd64.deb"
