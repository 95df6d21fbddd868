#!/usr/bin/env bash
# Bad input on the command line: each case exits with the expected code and a
# message that says what is wrong, without hanging, and leaves no partial file.
set -uo pipefail
mirevale=$1
scene=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE TEXT COMMAND...: runs COMMAND (20 s at most) and checks both.
expect() {
  local code=$1 text=$2
  shift 2
  timeout 20 "$@" > "$work/out.txt" 2> "$work/err.txt" < /dev/null
  local rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qF -- "$text" "$work/err.txt"; then
    echo "FAILED: $* -> exit $rc (expected $code), stderr:"
    sed 's/^/  /' "$work/err.txt"
    echo "  (expected to contain: $text)"
    failures=$((failures + 1))
  fi
}

"$mirevale" build "$scene" -o "$work/good.dds" || exit 1
: > "$work/empty.dds"
mkfifo "$work/fifo.dds"
mkdir "$work/folder.dds"

# Documents that are empty, pipes or folders.
expect 1 "Cannot open file: Wrong file format." "$mirevale" dump "$work/empty.dds"
expect 1 "Cannot open file: Wrong file format." "$mirevale" render "$work/empty.dds" -o "$work/x.png"
for cmd in dump render pack; do
  extra=()
  [ "$cmd" = dump ] || extra=(-o "$work/out")
  expect 1 "not a regular file" "$mirevale" "$cmd" "$work/fifo.dds" "${extra[@]}"
  expect 1 "is a folder" "$mirevale" "$cmd" "$work/folder.dds" "${extra[@]}"
done
expect 1 "not a regular file" "$mirevale" build "$work/fifo.dds" -o "$work/out"

# A JSON scene that is not valid JSON, or does not build, says so.
printf '{ "slides": [' > "$work/cut.json"
printf '{"slides": 5}' > "$work/odd.json"
for cmd in dump render pack; do
  extra=()
  [ "$cmd" = dump ] || extra=(-o "$work/out")
  expect 1 "this JSON scene cannot be used: not valid JSON" "$mirevale" "$cmd" "$work/cut.json" "${extra[@]}"
  expect 1 "this JSON scene cannot be used" "$mirevale" "$cmd" "$work/odd.json" "${extra[@]}"
done

# Numbers are whole, in range and nothing else.
r=("$mirevale" render --demo -o "$work/x.png")
expect 2 '--frames: "4294967298" is not a whole number' "${r[@]}" --frames 4294967298
expect 2 '--frames: "3x"' "${r[@]}" --frames 3x
expect 2 '--time: "abc" is not a number' "${r[@]}" --time abc
expect 2 '--time: "1e12" is not a number from 0 to 3600' "${r[@]}" --time 1e12
expect 2 '--time: "nan"' "${r[@]}" --time nan
expect 2 '--fps: "0"' "${r[@]}" --frames 2 --fps 0
expect 2 '--size: "16384x16384" is not WIDTHxHEIGHT' "${r[@]}" --size 16384x16384
expect 2 'more pixels than an 8K screen' "${r[@]}" --size 8192x8192
expect 2 '--size: "640x"' "${r[@]}" --size 640x
expect 2 '--size: " 640x480"' "${r[@]}" --size " 640x480"

# A write that fails (here a file size limit) fails the command and leaves
# neither the target nor its ".part" behind.
limited=(bash -c 'trap "" XFSZ; ulimit -f 1; exec "$@"' limited)
expect 1 "File too large" "${limited[@]}" "$mirevale" render --demo --size 320x180 -o "$work/cut.png"
expect 1 "File too large" "${limited[@]}" "$mirevale" pack "$work/good.dds" -o "$work/player"
big=$(printf 'A%.0s' $(seq 1 2000))
printf '{"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"name": "a", "base64": "%s"}}]}]}}' "$big" \
  > "$work/big.json"
expect 1 "File too large" "${limited[@]}" "$mirevale" build "$work/big.json" -o "$work/big.dds"
for f in cut.png cut.png.part player player.part big.dds big.dds.part; do
  [ ! -e "$work/$f" ] || { echo "FAILED: $f was left behind"; failures=$((failures + 1)); }
done

# build: files only from the scene's folder; unknown keys named with a hint.
mkdir -p "$work/scene"
printf '{"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"name": "p", "file": "../../../../etc/passwd"}}]}]}}' \
  > "$work/scene/up.json"
printf '{"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"name": "p", "file": "/etc/passwd"}}]}]}}' \
  > "$work/scene/abs.json"
expect 1 "is not in the scene's folder" "$mirevale" build "$work/scene/up.json" -o "$work/up.dds"
expect 1 "is not in the scene's folder" "$mirevale" build "$work/scene/abs.json" -o "$work/abs.dds"
sed 's/"displayTime"/"displayTme"/' "$scene" > "$work/typo.json"
expect 1 'slides[0].displayTme: unknown key; did you mean "displayTime"?' \
  "$mirevale" build "$work/typo.json" -o "$work/typo.dds"

[ "$failures" -eq 0 ] || exit 1
echo "bad input ok"
