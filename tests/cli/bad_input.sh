#!/usr/bin/env bash
# Bad input on the command line: each case exits with the expected code and a
# message that says what is wrong, without hanging, and leaves no partial file.
mirevale=$1
scene=$2
# shellcheck source=tests/cli/shell_test.sh
. "$(dirname "$0")/shell_test.sh"

# expect CODE TEXT COMMAND...: runs COMMAND (20 s at most) and checks both.
expect() {
  local code=$1 text=$2
  shift 2
  timeout 20 "$@" > "$work/out.txt" 2> "$work/err.txt" < /dev/null
  local rc=$?
  if [ "$rc" -ne "$code" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$work/err.txt"; }; then
    fail "$* -> exit $rc (expected $code), stderr:"
    sed 's/^/  /' "$work/err.txt"
    echo "  (expected to contain: $text)"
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
  [ ! -e "$work/$f" ] || fail "$f was left behind"
done

# Outputs that are not regular files: a pipe and a device are written into,
# never replaced; a link is written through to its file; a folder is refused.
png_magic() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = "211PNG" ]; }
small=("$mirevale" render --demo --size 64x36)
mkfifo "$work/out.fifo"
cat "$work/out.fifo" > "$work/from_fifo.png" &
reader=$!
expect 0 "" timeout 20 "${small[@]}" -o "$work/out.fifo"
wait "$reader"
{ [ -p "$work/out.fifo" ] && png_magic "$work/from_fifo.png"; } ||
  fail "the pipe was replaced or did not get the picture"
: > "$work/real.png"
ln -s real.png "$work/link.png"
ln -s missing.png "$work/dangling.png"
expect 0 "" "${small[@]}" -o "$work/link.png"
expect 0 "" "$mirevale" build "$scene" -o "$work/dangling.png"
{ [ -L "$work/link.png" ] && png_magic "$work/real.png" && [ -L "$work/dangling.png" ] && [ -s "$work/missing.png" ]; } ||
  fail "a link was replaced instead of written through"
expect 1 "is a folder" "${small[@]}" -o "$work/folder.dds"
expect 1 "is a folder" "$mirevale" build "$scene" -o "$work/folder.dds"
# The device of /dev/full, made here so that a fault cannot replace the real one.
if [ "$(id -u)" -eq 0 ] && mknod "$work/full" c 1 7 2> /dev/null; then
  expect 1 "No space left on device" "${small[@]}" -o "$work/full"
  expect 1 "No space left on device" "$mirevale" build "$scene" -o "$work/full"
  expect 1 "No space left on device" "$mirevale" pack "$work/good.dds" -o "$work/full"
  [ -c "$work/full" ] || fail "the device was replaced"
else
  echo "skipped: the device output cases need root"
fi
ls "$work"/*.part 2> /dev/null && fail ".part files were left"

# A lost standard output is a failure, not a dump.
timeout 20 "$mirevale" dump "$work/good.dds" > /dev/full 2> "$work/err.txt"
rc=$?
if [ "$rc" -ne 1 ] || ! grep -qF "No space left on device" "$work/err.txt"; then
  fail "dump into /dev/full -> exit $rc"
fi

# A missing file says so first; its format is not what is wrong.
for cmd in dump render pack; do
  extra=()
  [ "$cmd" = dump ] || extra=(-o "$work/out")
  expect 1 "cannot open \"$work/missing.dds\": No such file or directory" "$mirevale" "$cmd" "$work/missing.dds" "${extra[@]}"
  ! grep -qF "Wrong file format" "$work/err.txt" ||
    fail "$cmd calls a missing file a wrong format"
done

# JSON nested far deeper than any scene: refused where it goes too deep.
{ printf '{"a": '; head -c 50000 /dev/zero | tr '\0' '['; head -c 50000 /dev/zero | tr '\0' ']'; printf '}'; } > "$work/deep.json"
expect 1 "nest deeper than 256 levels at line 1, column 262" "$mirevale" build "$work/deep.json" -o "$work/deep.dds"

# A buffer file beyond what a document may carry is refused before it is read
# (a sparse file: no disk is used).
mkdir -p "$work/huge"
truncate -s 300M "$work/huge/huge.bin"
printf '{"DS_DocResManager": {"pictureSources": [{"records": [{"data": {"name": "a", "file": "huge.bin"}}]}]}}' \
  > "$work/huge/huge.json"
expect 1 "records[0].data.file: the buffers come to more than 256 MiB" \
  "$mirevale" build "$work/huge/huge.json" -o "$work/huge.dds"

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

finish "bad input"
