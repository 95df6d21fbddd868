#!/usr/bin/env bash
# The command line: build -> dump --with-data -> build gives the same bytes;
# dump and pack take the JSON scene itself as that document;
# a bad document says "Cannot open file: Wrong file format." and exits 1.
set -euo pipefail
mirevale=$1
scene=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$mirevale" build "$scene" -o "$work/a.dds"
"$mirevale" dump "$work/a.dds" --with-data > "$work/a.json"
"$mirevale" build "$work/a.json" -o "$work/b.dds"
cmp "$work/a.dds" "$work/b.dds"

# A packed player carries the same document.
"$mirevale" pack "$work/a.dds" -o "$work/player"
"$mirevale" dump "$work/player" --with-data > "$work/p.json"
cmp "$work/a.json" "$work/p.json"

# A JSON scene is taken wherever a document is, as the document it builds.
"$mirevale" dump "$scene" --with-data > "$work/j.json"
cmp "$work/a.json" "$work/j.json"
"$mirevale" pack "$scene" -o "$work/jplayer"
"$mirevale" dump "$work/jplayer" --with-data > "$work/jp.json"
cmp "$work/a.json" "$work/jp.json"

head -c 40 "$work/a.dds" > "$work/cut.dds"
set +e
"$mirevale" dump "$work/cut.dds" > /dev/null 2> "$work/err.txt"
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "exit code $rc, expected 1"; exit 1; }
head -n 1 "$work/err.txt" | grep -qx 'Cannot open file: Wrong file format.' || { cat "$work/err.txt"; exit 1; }
grep -q 'at byte ' "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
echo "cli round trip ok"
