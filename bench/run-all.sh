#!/usr/bin/env bash
# Runs every benchmark twice: on all cores and on two (taskset -c 0,1), so each figure is
# seen both ways. Each benchmark prints its goal beside its figure.
#
# usage: bench/run-all.sh [build dir] [benchmark names...]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$build"/bench/*Bench; do
    [ -x "$exe" ] && names+=("$(basename "$exe")")
  done
fi
status=0
for name in "${names[@]}"; do
  exe="$build/bench/$name"
  if [ ! -x "$exe" ]; then
    echo "== $name: not built"
    continue
  fi
  echo "== $name, all $(nproc) cores"
  "$exe" || status=1
  echo "== $name, 2 cores (taskset -c 0,1)"
  taskset -c 0,1 "$exe" || status=1
done
exit $status
