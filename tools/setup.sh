#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Only what is missing is installed; runs as root or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang clang-format dpkg-dev
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libfontconfig-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libpng-dev liblzma-dev libxcb1-dev
  xvfb xauth imagemagick poppler-utils
  openbox xdotool x11-utils x11-xserver-utils
  qt6-wayland weston xwayland
  fonts-liberation2 fonts-dejavu-core fonts-comic-neue
  clang libclang-rt-14-dev
  lintian desktop-file-utils appstream libmenu-cache-bin lxmenu-data icu-devtools zstd python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
