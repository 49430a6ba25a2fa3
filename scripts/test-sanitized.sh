#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang, build-asan/ or
# $GIGDECK_ASAN_BUILD_DIR) and runs every test there. Any sanitizer report fails its test.
set -euo pipefail
. "$(dirname "$0")/sanitizers/env.sh"
"$sanitize_root/scripts/setup.sh"
sanitize_build
cd "$sanitize_build"
# The sanitizers make the tests slower; the timeout says what a test may take at most.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "${GIGDECK_JOBS:-$(nproc)}"
