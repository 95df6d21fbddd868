#!/usr/bin/env bash
# `mirevale render` shows clocks at --clock plus the scene time, never the wall
# clock: the same option gives the same picture, another time moves the hands,
# and a time of day that does not exist is refused.
set -euo pipefail
mirevale=$1
scene=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$mirevale" build "$scene" -o "$work/clock.mrv"
render() { "$mirevale" render "$work/clock.mrv" --size 160x90 --time 0.5 "$@"; }
render --clock 03:30:00 -o "$work/a.png"
sleep 1
render --clock 03:30:00 -o "$work/b.png"
cmp "$work/a.png" "$work/b.png"
render --clock 03:45:00 -o "$work/c.png"
if cmp -s "$work/a.png" "$work/c.png"; then echo "the hands did not follow --clock"; exit 1; fi
render -o "$work/d.png"
render --clock 10:10:00 -o "$work/e.png"
cmp "$work/d.png" "$work/e.png" || { echo "the default is not 10:10:00"; exit 1; }

for bad in 24:00:00 12:60:00 12:00:60 noon 12 12:00:00x -1:00:00; do
  set +e
  render --clock "$bad" -o "$work/f.png" 2> "$work/err.txt"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || { echo "--clock $bad: exit code $rc"; exit 1; }
  grep -q -- "--clock is a time of day" "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
done
echo "clock render ok"
