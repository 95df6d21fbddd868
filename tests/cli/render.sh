#!/usr/bin/env bash
# `mirevale render`: the same document, size and time give the same picture;
# --frames writes one PNG per frame; a JSON scene renders as its document;
# bad options and documents are refused.
set -euo pipefail
mirevale=$1
scene=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$mirevale" render --demo --size 320x180 --time 4.5 -o "$work/a.png"
"$mirevale" render --demo --size 320x180 --time 4.5 -o "$work/b.png"
cmp "$work/a.png" "$work/b.png"
"$mirevale" render --demo --size 320x180 --time 4.53 -o "$work/c.png"
if cmp -s "$work/a.png" "$work/c.png"; then echo "the camera did not move between frames"; exit 1; fi

"$mirevale" render --demo --size 160x90 --frames 3 --fps 10 -o "$work/frames"
[ "$(ls "$work/frames" | wc -l)" -eq 3 ] || { ls "$work/frames"; exit 1; }
[ -s "$work/frames/frame_00002.png" ]

# A JSON scene renders as the document it builds.
"$mirevale" build "$scene" -o "$work/scene.dds"
"$mirevale" render "$scene" --size 160x90 --time 1 -o "$work/json.png"
"$mirevale" render "$work/scene.dds" --size 160x90 --time 1 -o "$work/dds.png"
cmp "$work/json.png" "$work/dds.png"

set +e
"$mirevale" render --demo --size 0x10 -o "$work/d.png" 2> /dev/null
[ $? -eq 2 ] || { echo "a zero size was accepted"; exit 1; }
printf 'not a document' > "$work/bad.dds"
"$mirevale" render "$work/bad.dds" -o "$work/e.png" 2> "$work/err.txt"
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "exit code $rc for a bad document"; exit 1; }
head -n 1 "$work/err.txt" | grep -qx 'Cannot open file: Wrong file format.' || { cat "$work/err.txt"; exit 1; }
echo "render ok"
