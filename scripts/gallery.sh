#!/usr/bin/env bash
# Renders docs/gallery/: one picture per scene listed in tests/scenes/gallery.txt.
# Each line: SCENE.json (relative to tests/scenes) TIME [WxH]. The same scenes are
# test fixtures, so the gallery shows exactly what the tests check.
# Usage: scripts/gallery.sh [BUILD_DIR] [PATTERN]   (PATTERN filters scene paths)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pattern=${2:-}
mirevale="$build/src/main/mirevale"
[ -x "$mirevale" ] || { echo "gallery: $mirevale not built (cmake --build $build --target mirevale)" >&2; exit 1; }
scenes=tests/scenes
out=docs/gallery
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
while read -r scene time size; do
  case "$scene" in ''|'#'*) continue ;; esac
  [ -n "$pattern" ] && [[ "$scene" != *"$pattern"* ]] && continue
  name=$(echo "${scene%.json}" | tr '/' '-')
  "$mirevale" build "$scenes/$scene" -o "$work/$name.mrv"
  "$mirevale" render "$work/$name.mrv" --size "${size:-640x360}" --time "$time" -o "$out/$name.png"
  echo "gallery: $out/$name.png ($scene at ${time} s)"
done < "$scenes/gallery.txt"
