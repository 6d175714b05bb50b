#!/usr/bin/env bash
# Installs every Debian package the build, the sample game and the tests need.
# Safe to run again: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache make pkg-config lld
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libglfw3-dev libx11-dev libglew-dev libgl-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libimgui-dev libstb-dev libmozjs-102-dev
  libopenal-dev libvorbis-dev libmpg123-dev libsndfile1-dev
  libvlc-dev libvlc-bin vlc-plugin-base
  libchipmunk-dev rapidjson-dev libgif-dev libfreetype-dev libpng-dev libjpeg-dev nettle-dev
  fonts-mplus fonts-noto-cjk
  xvfb xauth xdotool imagemagick sox vorbis-tools ffmpeg
  valgrind mawk
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
