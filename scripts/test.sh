#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test twice:
#   1. the normal build (build/), every test, then the Debian package made from
#      it, installed, run and removed;
#   2. build-sanitize/, built with AddressSanitizer and UndefinedBehaviorSanitizer,
#      the same suite again: any finding (leaks included) ends the program and
#      fails its test, and so fails this script;
#   3. build-fuzz/, every fuzz target built with clang and run once over its corpus.
# (--sanitize is still accepted and changes nothing: the sanitizer run is always on.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
start=$SECONDS

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_PLAYER=ON -DMIREVALE_TESTS=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
echo "test.sh: normal build and tests took $((SECONDS - start)) s"

# The Debian package made from that build: lintian, installed with apt-get, run,
# validated and removed again (tests/package/check_package.sh).
start=$SECONDS
bash tests/package/check_package.sh build
echo "test.sh: package check took $((SECONDS - start)) s"

# Lean: no benchmarks or fuzzers, the suite is what this tree is for.
start=$SECONDS
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_SANITIZE=ON \
  -DMIREVALE_PLAYER=ON -DMIREVALE_TESTS=ON -DMIREVALE_BENCH=OFF -DMIREVALE_FUZZ=OFF
cmake --build build-sanitize -j"$jobs"
# intercept_tls_get_addr=0: the runtime's own record of dynamically loaded modules'
# thread-local blocks was at times garbage in processes with Qt and Mesa (a block
# "at 0x437e" of 32 GiB), and its leak check crashed reading it at exit. Those
# blocks are malloc'ed and reached through each thread's vector, so leaks are still found.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# scripts/lsan.supp names the few leaks inside third-party libraries.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# Each test program runs through scripts/lsan_retry.sh, which repeats a run once when
# only LeakSanitizer's own tracer crashed at exit (no finding), should it crash another way.
# Left to the normal build:
# - the soak test (100,000 frames, label "soak"): under the sanitizers it would take
#   several times its minute and reach no code the shorter runs do not;
# - ProgramTest and BatteryTest: they start the player as a program of its own and
#   time it (10 s to come up, 5 s to start without waiting, frames counted between
#   two `mirevale status` calls); the sanitized player needs about twice as long to
#   start (9.5 s against 4.9 s on a busy 2-core machine) and each status call is
#   slower, so they fail with no finding. The player's code runs sanitized in the
#   other window tests, in the test program's own process.
(cd build-sanitize && ctest --output-on-failure -j"$jobs" -LE soak -E '^(ProgramTest|BatteryTest)[.]' --timeout 600)
echo "test.sh: sanitizer build and tests took $((SECONDS - start)) s"

# 3. build-fuzz/: every fuzz target, built with clang in a lean tree of its own
#    (only the libraries the targets link; about 9 CPU-minutes from cold), each
#    run once over its corpus (fuzz/corpus/: seeds and saved crash inputs), so a
#    target that stops building or an input that fails again fails this script.
#    Its own tree rather than a clang sanitizer tree: the suite above stays on
#    the compiler and runtime whose findings and suppressions are known, and
#    coverage instrumentation would slow every sanitized test.
start=$SECONDS
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_FUZZ=ON \
  -DMIREVALE_TESTS=OFF -DMIREVALE_PLAYER=OFF -DMIREVALE_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build build-fuzz -j"$jobs"
(cd build-fuzz && ctest --output-on-failure -j"$jobs" -L fuzz)
echo "test.sh: fuzz targets built and run over their corpora in $((SECONDS - start)) s"
