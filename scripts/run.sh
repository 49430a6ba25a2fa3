#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo show once (in the program's data folder,
# ${XDG_DATA_HOME:-$HOME/.local/share}/Corvane/Gigdeck/Demo Show) and starts Gigdeck on it.
# Arguments go on to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${GIGDECK_BUILD_DIR:-$root/build}"
show="$("$root/scripts/make-demo-show.sh" | tail -n 1)"
echo "run: starting Gigdeck on $show"
exec "$build/src/gigdeck" "$show" "$@"
