#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  lld  # the linker of the large test programs
  libsdl2-dev zlib1g-dev libjpeg62-turbo-dev libfreetype-dev
  libvorbis-dev libogg-dev
  clang libclang-rt-dev llvm  # the fuzz targets (tools/fuzz.sh)
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev  # the peer of the image decoding bench
  libpixman-1-dev  # a benchmark peer of the pixel routines
  zip unzip
  python3-pil  # image files of another tool for the TGA reader's tests
  fonts-dejavu-core  # the TrueType faces the font tests render
  xvfb xauth xdotool  # the game's own test on a virtual X display
  x11-apps x11-utils openbox  # the screen test: xwd, xprop and a window manager
  fluxbox  # a window manager that frames the window (the late window manager test)
  dpkg-dev lintian  # the Debian package (cpack -G DEB) and its check
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
