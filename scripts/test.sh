#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test; then builds the
# scene, its readers and their tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs those tests again. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_PLAYER=ON -DMIREVALE_TESTS=ON
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)")

# The sanitizer tree leaves out the Qt player and the benchmarks: the player's
# window tests need the whole desktop session and run in the normal tree above.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_SANITIZE=ON \
  -DMIREVALE_PLAYER=OFF -DMIREVALE_BENCH=OFF -DMIREVALE_TESTS=ON
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
(cd build-sanitize && ctest --output-on-failure -j"$(nproc)")
