#!/usr/bin/env bash
# Builds Velmora with every warning as an error and runs all tests. With CI=true
# the tests also run under AddressSanitizer and UndefinedBehaviorSanitizer.
# The plain build is a Release build (-O3): gcc reports some warnings,
# -Wmaybe-uninitialized among them, only when it optimises, and most of them
# at the level that inlines most; the sanitizer build stays a Debug build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/deps.sh" test
jobs="$(nproc)"
run_suite() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -G Ninja -DVELM_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=Release
if [ "${CI:-}" = true ] || [ "${VELM_SANITIZE:-}" = 1 ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELM_SANITIZE=ON
fi
