#!/usr/bin/env bash
# Installs the Debian packages the build needs, and with --tests those the tests need as
# well. Does nothing when they are already there; uses sudo only when not running as root.
#   ./scripts/setup.sh           the main job: build the plug-ins and tools, render
#   ./scripts/setup.sh --tests   that and the test suite (./scripts/test.sh)
set -euo pipefail

# The main job (./scripts/demo.sh). One package a line.
main_packages=(
  build-essential
  cmake
  ninja-build
  ccache
  pkg-config
  juce-modules-source
  libasound2-dev
  libfreetype-dev
  libfontconfig1-dev
  libx11-dev
  libxext-dev
  libxcursor-dev
  libxinerama-dev
  libxrandr-dev
  libxcomposite-dev
  libgl-dev
  libfftw3-dev
  fonts-dejavu-core
  help2man
  libcli11-dev
  libebur128-dev
)

# The tests, on top of the main job (./scripts/test.sh). One package a line.
test_packages=(
  libgtest-dev
  clang
  libclang-rt-14-dev
  xvfb
  xauth
  lv2-dev
  desktop-file-utils
  appstream
)

packages=("${main_packages[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
