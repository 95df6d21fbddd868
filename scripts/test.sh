#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_PLAYER=ON -DMIREVALE_TESTS=ON
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)")

# A sanitizer tree (AddressSanitizer and UndefinedBehaviorSanitizer) is built with
#   cmake -S . -B build-sanitize -G Ninja -DMIREVALE_SANITIZE=ON -DMIREVALE_PLAYER=OFF -DMIREVALE_BENCH=OFF
# and run with LSAN_OPTIONS=suppressions=scripts/lsan.supp; it joins this script once
# a whole run of it is clean.
