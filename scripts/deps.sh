#!/usr/bin/env bash
# Installs everything the build, the tests and the viewer need on Debian 12 (run as root).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libqt6svg6
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libgtest-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev clang-tidy
  xvfb xauth xdotool xclip x11-apps imagemagick
  fonts-ipafont-gothic poppler-utils
  cups cups-client cups-bsd printer-driver-cups-pdf libcups2-dev jq
  desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin
  file dpkg-dev librsvg2-bin groff-base
  locales python3 libboost-dev ccache
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
