# Sourced by the sanitizer build and the fuzz runs: the build dir and how the sanitizers report.
# Any report stops the program with a failing status; leaks are reported at exit. The system's
# libraries have no frame pointers, so allocation stacks are unwound the slow, full way: a leak
# is then told by its whole stack, our frames included.
sanitize_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
sanitize_build="${GIGDECK_ASAN_BUILD_DIR:-$sanitize_root/build-asan}"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0${GIGDECK_ASAN_OPTIONS:+:$GIGDECK_ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1"
# Leaks inside the system's libraries only (GLib type system, GStreamer registry, fontconfig);
# never a frame of our own code.
export LSAN_OPTIONS="suppressions=$sanitize_root/scripts/sanitizers/lsan.supp:print_suppressions=0"
if command -v llvm-symbolizer >/dev/null 2>&1; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi

# Configures (once) and builds the sanitizer build dir with clang; the arguments name the
# targets to build (all when none).
sanitize_build() {
  if [ ! -f "$sanitize_build/CMakeCache.txt" ]; then
    local generator=()
    if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
    cmake -S "$sanitize_root" -B "$sanitize_build" "${generator[@]}" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DGIGDECK_FUZZ=ON -DGIGDECK_BUILD_BENCH=OFF
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$sanitize_build" --parallel "${GIGDECK_JOBS:-$(nproc)}" "${targets[@]}"
}
