#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# when any is missing (with sudo only when not root).
set -euo pipefail
# libfreeimage-dev does the image export; qt6-image-formats-plugins lets the tests read
# its TIFF files back with Qt; libssl-dev hashes the instrument libraries.
packages=(cmake ninja-build g++ pkgconf libgtest-dev libbenchmark-dev qt6-base-dev libssl-dev
  libfreeimage-dev qt6-image-formats-plugins librtmidi-dev libfluidsynth-dev timgm6mb-soundfont fonts-dejavu-core
  xvfb xauth imagemagick clang twm x11-utils xfonts-base libx11-dev poppler-utils xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
