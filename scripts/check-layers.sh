#!/usr/bin/env bash
# Fails when a source file includes a folder of a higher layer than its own.
# Usage: check-layers.sh [SRC_DIR]  (default: the repository's src/)
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/../src" && pwd)}"

# The layers, lowest first. Folders on one line form one layer and may include each other;
# a file may include its own layer and the ones before it.
layers=(
  "res"
  "model lyrics platform"
  "commands"
  "infopane"
  "playback"
  "dialogs"
  "views"
  "app remote"
)
declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

status=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  own=${rel%%/*}
  if [[ -z ${rank[$own]+set} ]]; then
    echo "$rel: the folder $own has no layer; add it to scripts/check-layers.sh and README.md"
    status=1
    continue
  fi
  while IFS= read -r hit; do
    line=${hit%%:*}
    included=$(sed -E 's/^[^"]*"([^"]+)".*$/\1/' <<<"${hit#*:}")
    [[ $included == */* ]] || continue
    folder=${included%%/*}
    if [[ -z ${rank[$folder]+set} ]]; then
      echo "$rel:$line: includes $included from a folder that has no layer"
      status=1
    elif ((rank[$folder] > rank[$own])); then
      echo "$rel:$line: includes $included, but $folder/ is a higher layer than $own/"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((status == 0)); then echo "layers: every include points to the same or a lower layer"; fi
exit $status
