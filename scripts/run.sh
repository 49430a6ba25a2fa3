#!/usr/bin/env bash
# Installs what is missing, builds, and starts Gigdeck on the bundled demo show.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${GIGDECK_BUILD_DIR:-$root/build}"
demo="$build/demo-show"
"$root/scripts/make-demo-show.sh" "$demo"
exec "$build/src/gigdeck" "$demo/Demo Show.gdk" "$@"
