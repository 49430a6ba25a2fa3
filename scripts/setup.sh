#!/usr/bin/env bash
# Installs every Debian package Gigdeck needs to build, test and run.
# Skips what is installed; runs apt-get update once, only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6svg6
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa timgm6mb-soundfont
  fonts-liberation adwaita-icon-theme
  libgtest-dev libgmock-dev libbenchmark-dev
  sox
  pulseaudio pulseaudio-utils gstreamer1.0-pulseaudio # the fade is heard through a sound server of the tests' own
  poppler-utils # the printed set lists are read back with pdftotext
  clang libclang-rt-14-dev llvm # sanitizer build and fuzz targets: compiler, fuzzer runtime, symbolizer
  librtmidi-dev jackd2 # MIDI input; the tests run a JACK server with its dummy driver
  dbus-daemon playerctl # the tests start a private session bus and drive it as a desktop would
  desktop-file-utils libxml2-utils shared-mime-info # the tests check the installed desktop files
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
