#!/usr/bin/env bash
# The animated preview at the top of the README: a few seconds from several
# slides of the demo scene, drawn by `mirevale render --frames` and joined by
# ffmpeg into an animated WebP.
#
# Usage: scripts/preview.sh [BUILD_DIR [OUT.webp]]   (defaults: build, docs/preview.webp)
# ffmpeg is installed here (apt-get) when missing: the tests never need it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/preview.webp}
mirevale=$build/src/main/mirevale
[ -x "$mirevale" ] || { echo "preview: $mirevale not built (cmake --build $build --target mirevale)" >&2; exit 1; }
if ! command -v ffmpeg > /dev/null; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends ffmpeg
fi

fps=12
size=480x270
# Seconds of scene time shown, one stretch per slide, START LENGTH, while the
# slide is fully shown: the forest, the open sea, the night lake, the storm,
# rain rings and the burning forest. (The first slide shows from 0 to 12 s,
# each further one for its fades and display time, 14 s for most.)
stretches=(16 2  30 2  45 2  60 2.5  78 2  148 2)
last=0
for ((i = 0; i < ${#stretches[@]}; i += 2)); do
  end=$(echo "${stretches[i]} + ${stretches[i + 1]}" | bc)
  (( $(echo "$end > $last" | bc) )) && last=$end
done

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
# The simulated clock steps 1/fps from time 0, so every stretch shows the scene
# as it plays; the frames before the last stretch are drawn and mostly dropped.
count=$(echo "($last * $fps + 0.5) / 1" | bc)
"$mirevale" render --demo --size "$size" --frames "$count" --fps "$fps" -o "$frames"

list="$frames/list.txt"
: > "$list"
for ((i = 0; i < ${#stretches[@]}; i += 2)); do
  first=$(echo "(${stretches[i]} * $fps + 0.5) / 1" | bc)
  n=$(echo "(${stretches[i + 1]} * $fps + 0.5) / 1" | bc)
  for ((f = first; f < first + n; ++f)); do printf "file '%s/frame_%05d.png'\n" "$frames" "$f" >> "$list"; done
done
ffmpeg -loglevel error -y -f concat -safe 0 -r "$fps" -i "$list" \
  -c:v libwebp_anim -lossless 0 -quality 70 -compression_level 6 -loop 0 "$out"
echo "$out: $(du -k "$out" | cut -f1) kB, $(wc -l < "$list") frames at $fps a second"
