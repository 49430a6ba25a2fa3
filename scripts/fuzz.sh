#!/usr/bin/env bash
# Builds the fuzz targets (clang, with the sanitizers) and runs each for [seconds] (default 60),
# seeded from tests/fixtures. Crash inputs kept as regression cases under
# tests/fixtures/fuzz/<target>/ are run first. Fails when any target reports.
# The corpus grows in build-asan/fuzz-corpus/<target>/ from one run to the next.
set -euo pipefail
seconds="${1:-60}"
# The fuzz targets reach no system library that leaks, so the fast unwinder will do: the full
# one would take most of each run.
GIGDECK_ASAN_OPTIONS="fast_unwind_on_malloc=1${GIGDECK_ASAN_OPTIONS:+:$GIGDECK_ASAN_OPTIONS}"
. "$(dirname "$0")/sanitizers/env.sh"
fixtures="$sanitize_root/tests/fixtures"

# target: the fixtures that seed it
declare -A seeds=(
  [show]="*.gdk *.gdkgl"
  [playlist]="*.gdkpl"
  [grouplist]="*.gdkgl"
  [lines]="*.gdk *.gdkgl *.gdkpl *.lrc *.lrcx *.ini"
  [lyrics_lrc]="*.lrc"
  [lyrics_lrcx]="*.lrcx"
  [options]="*.ini"
  [setlist]="*.gdk"
)
targets=(show playlist grouplist lines lyrics_lrc lyrics_lrcx options setlist)

"$sanitize_root/scripts/setup.sh" >/dev/null
sanitize_build "${targets[@]/#/fuzz_}"

failed=()
for t in "${targets[@]}"; do
  corpus="$sanitize_build/fuzz-corpus/$t"
  crashes="$sanitize_build/fuzz-crashes/$t"
  mkdir -p "$corpus" "$crashes"
  for pattern in ${seeds[$t]}; do
    find "$fixtures" -path "$fixtures/fuzz" -prune -o -type f -name "$pattern" -print0 |
      xargs -0 -r cp -t "$corpus"
  done
  regressions=()
  if [ -d "$fixtures/fuzz/$t" ]; then regressions=("$fixtures/fuzz/$t"); fi
  dict=()
  if [ -f "$sanitize_root/fuzz/dicts/$t.dict" ]; then dict=(-dict="$sanitize_root/fuzz/dicts/$t.dict"); fi
  echo "fuzz: $t for ${seconds}s"
  if ! "$sanitize_build/fuzz/fuzz_$t" "$corpus" "${regressions[@]}" "${dict[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$crashes/" -print_final_stats=1 \
      > "$crashes/log.txt" 2>&1; then
    failed+=("$t")
    tail -n 60 "$crashes/log.txt"
    echo "fuzz: $t FAILED; the input is in $crashes/, the log in $crashes/log.txt"
  else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$crashes/log.txt" |
      sed "s/^/fuzz: $t /" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s without a report"
