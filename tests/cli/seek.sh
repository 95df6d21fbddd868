#!/usr/bin/env bash
# `render --time T` moves the steps before its last 2 s without drawing them.
# The picture must be the one drawing every step gives: the last of --frames
# at the same steps (1/16 s, exact in binary, so both runs move through the very
# same times), for every scene of the gallery and the demo.
mirevale=$1
scenes=$2
# shellcheck source=tests/cli/shell_test.sh
. "$(dirname "$0")/shell_test.sh"
check() {
  local name=$1
  shift
  "$@" --size 64x36 --fps 16 --time 4.5 -o "$work/moved.png" &&
    "$@" --size 64x36 --fps 16 --frames 73 -o "$work/drawn" || { fail "cannot render $name"; return; }
  cmp -s "$work/moved.png" "$work/drawn/frame_00072.png" ||
    fail "$name differs when the early steps are not drawn"
  rm -rf "$work/drawn"
}
check demo "$mirevale" render --demo
while read -r scene _; do
  [[ -z "$scene" || "$scene" == \#* ]] && continue
  check "$scene" "$mirevale" render "$scenes/$scene"
done < "$scenes/gallery.txt"
finish "seek"
