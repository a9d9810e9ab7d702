#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Does nothing when they are
# already there; uses sudo only when not running as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
  libxcursor-dev libxinerama-dev libxrandr-dev libxcomposite-dev libgl-dev
  libgtest-dev
  libfftw3-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core
  lv2-dev
  libcli11-dev libebur128-dev
)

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
