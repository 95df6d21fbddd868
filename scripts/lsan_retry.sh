#!/usr/bin/env bash
# Runs one test program of the sanitizer build. LeakSanitizer's leak check at exit
# stops every thread with a tracer of its own, and that tracer now and then crashes
# in processes whose threads are still winding down (Qt, Mesa): "Tracer caught
# signal 11" and "LeakSanitizer has encountered a fatal error", with no finding and
# after every test passed. Such a run is repeated once; any other failure, and a
# second crash, stand.
set -u
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

tracer_crash_only() {
  grep -q '^Tracer caught signal' "$out" &&
    grep -q 'LeakSanitizer has encountered a fatal error' "$out" &&
    ! grep -q 'ERROR: [A-Za-z]*Sanitizer:\|runtime error:\|^\[  FAILED  \]' "$out"
}

for try in 1 2; do
  "$@" >"$out" 2>&1
  rc=$?
  cat "$out"
  if [[ $rc -eq 0 || $try -eq 2 ]] || ! tracer_crash_only; then
    exit "$rc"
  fi
  echo "lsan_retry.sh: LeakSanitizer's tracer crashed at exit with no finding; running the test once more" >&2
done
