#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
#   scripts/test.sh             the normal build (build/)
#   scripts/test.sh --sanitize  then the whole suite again in build-sanitize/, built with
#                               AddressSanitizer and UndefinedBehaviorSanitizer: any
#                               finding (leaks included) ends the program and fails its test
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
[[ "${1:-}" == "--sanitize" ]] && sanitize=1
bash scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_PLAYER=ON -DMIREVALE_TESTS=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
((sanitize)) || exit 0

# No benchmarks or fuzzers here: the suite is what this tree is for.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_SANITIZE=ON \
  -DMIREVALE_PLAYER=ON -DMIREVALE_TESTS=ON -DMIREVALE_BENCH=OFF -DMIREVALE_FUZZ=OFF
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# scripts/lsan.supp names the few leaks inside third-party libraries.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# The soak test (100,000 frames, label "soak") runs in the normal build only: under
# the sanitizers it would take several times its minute and reach no code the
# shorter runs do not.
(cd build-sanitize && ctest --output-on-failure -j"$jobs" -LE soak --timeout 600)
