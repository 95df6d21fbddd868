# Sourced by the command line's shell tests: a scratch folder ($work) removed
# at the end, and a count of failures that decides the exit code.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fail TEXT: says "FAILED: TEXT" and counts it.
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# finish NAME: exits 1 after any failure, else says "NAME ok".
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$1 ok"
}
