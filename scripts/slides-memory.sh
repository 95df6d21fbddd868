#!/usr/bin/env bash
# Peak memory against the number of slides.
#
# For each N, makes a document of N slides, each showing its own 1920x1080
# picture (JPEG frames of ffmpeg's test pattern, a moving clock on each, so no
# two are alike), with `mirevale build` from JSON naming the pictures, then
# renders it with `mirevale render DOC --size 1920x1080 --time 1` and reads the
# maximum resident size (/usr/bin/time -v). Memory that follows the slides
# shown stays flat as N grows; memory that follows the document does not.
#
# Usage: scripts/slides-memory.sh [BUILD_DIR] [N...]   (default: build 2 10 30 120)
# ffmpeg is installed here (apt-get) when missing: the tests never need it.
# The documents are kept in $XDG_CACHE_HOME/mirevale-slides/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(2 10 30 120)
mirevale=$build/src/main/mirevale
[ -x "$mirevale" ] || { echo "slides-memory: $mirevale not built (cmake --build $build --target mirevale)" >&2; exit 1; }
if ! command -v ffmpeg >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "slides-memory: installing ffmpeg" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends ffmpeg >/dev/null
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/mirevale-slides
mkdir -p "$cache"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# N slides of 1 + 10 + 1 s, each its own picture.
make_document() {
  local n=$1 dir=$cache/slides-$1
  [ -f "$dir/show.mvs" ] && return
  mkdir -p "$dir"
  ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=1" -frames:v "$n" -q:v 4 \
    "$dir/slide_%03d.jpg"
  {
    printf '{"DS_SlideShow_Light": {"slides": ['
    for i in $(seq 1 "$n"); do
      [ "$i" -gt 1 ] && printf ','
      printf '\n {"class": "DS_SlideContainer", "displayTime": 10, "name": "Slide %d", ' "$i"
      printf '"layer": {"class": "DS_2D_Light", "picture": {"path": "slide_%03d.jpg", "stamp": 0}}}' "$i"
    done
    printf ']},\n "DS_DocResManager": {"pictureSources": ['
    for i in $(seq 1 "$n"); do
      [ "$i" -gt 1 ] && printf ','
      printf '\n {"key": {"path": "slide_%03d.jpg"}, "records": [{"data": {"name": "slide_%03d.jpg", "file": "slide_%03d.jpg"}}]}' \
        "$i" "$i" "$i"
    done
    printf ']}}\n'
  } >"$dir/show.json"
  "$mirevale" build "$dir/show.json" -o "$dir/show.mvs"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %-12s %s\n' slides document "peak MB"
for n in "${counts[@]}"; do
  make_document "$n"
  doc=$cache/slides-$n/show.mvs
  /usr/bin/time -v -o "$out/time" "$mirevale" render "$doc" --size 1920x1080 --time 1 -o "$out/frame.png" 2>"$out/log" ||
    { cat "$out/log" >&2; exit 1; }
  kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$out/time")
  printf '%-8s %-12s %s\n' "$n" "$(du -k "$doc" | awk '{printf "%.1f MB", $1 / 1024}')" "$(awk -v k="$kb" 'BEGIN {printf "%.0f", k / 1024}')"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
