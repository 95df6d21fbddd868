#!/usr/bin/env bash
# Runs a fuzz target once over every input of its corpus folders (seeds and
# saved crash inputs): a regression run of seconds, not a fuzzing campaign.
#   fuzz/run_corpus.sh TARGET [-libfuzzer_option...] FOLDER...
set -euo pipefail
target=$1
shift
options=()
while [ $# -gt 0 ] && [ "${1#-}" != "$1" ]; do
  options+=("$1")
  shift
done
folders=()
for f in "$@"; do [ -d "$f" ] && folders+=("$f"); done  # a target may have no seeds of its own
mapfile -t inputs < <(find "${folders[@]}" -type f | sort)
[ ${#inputs[@]} -gt 0 ] || { echo "no inputs in $*" >&2; exit 1; }
# Given files rather than folders, libFuzzer runs each once and stops.
exec "$target" "${options[@]}" "${inputs[@]}"
