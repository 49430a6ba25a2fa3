#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${GIGDECK_BUILD_DIR:-$root/build}"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 120 -j "${GIGDECK_JOBS:-$(nproc)}" -E '^MidiJackTest\.'
# RtMidi's JACK backend can crash while it closes a port that JACK's thread still reads (a
# race inside RtMidi 5.0), so these tests, each on a JACK server of its own, get a second try.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 120 -R '^MidiJackTest\.' --repeat until-pass:3
