#!/usr/bin/env bash
# --help, --version and `help COMMAND` answer on standard output with exit 0; a
# wrong command line gets one usage line on standard error and exit 2.
mirevale=$1
# shellcheck source=tests/cli/shell_test.sh
. "$(dirname "$0")/shell_test.sh"

# expect CODE STREAM TEXT ARGS...: mirevale ARGS exits with CODE, TEXT is on STREAM
# (out or err) and the other stream is empty.
expect() {
  local code=$1 stream=$2 text=$3 other
  shift 3
  timeout 20 "$mirevale" "$@" > "$work/out" 2> "$work/err" < /dev/null
  local rc=$?
  [ "$stream" = out ] && other=err || other=out
  if [ "$rc" -ne "$code" ] || ! grep -qF -- "$text" "$work/$stream" || [ -s "$work/$other" ]; then
    fail "mirevale $* -> exit $rc (expected $code, \"$text\" on std$stream only)"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
  fi
}

expect 0 out "mirevale render FILE|--demo" --help
expect 0 out "mirevale help [COMMAND]" -h
expect 0 out "mirevale stop" help
expect 0 out "mirevale 0." --version
expect 0 out "--picture-position POSITION" help render
expect 0 out "usage: mirevale [FILE] [-d]" help play
expect 2 err "mirevale help: no command \"nope\"" help nope
expect 2 err "usage: mirevale render FILE|--demo" render --demo --bogus -o x.png
expect 2 err "mirevale render: FILE or --demo is missing" render -o x.png
expect 2 err "mirevale dump: unknown option \"--frames\"" dump --frames 3 x.dds
expect 2 err "usage: mirevale dump FILE" dump
expect 2 err "mirevale build: -o is missing" build scene.json
expect 2 err "usage: mirevale pack FILE -o PROGRAM" pack
expect 2 err "usage: mirevale stop" stop now
expect 2 err "usage: mirevale quit" quit --force
expect 2 err "mirevale: unknown option \"--bogus\"" --bogus
expect 2 err "usage: mirevale [FILE] [-d]" scene.dds --size 2x
expect 2 err "usage: mirevale [FILE] [-d]" one.dds two.dds

finish "help and usage"
