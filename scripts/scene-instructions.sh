#!/usr/bin/env bash
# Instructions per frame of the scene's own work (null device, no drawing), per
# small scene of tests/scenes/<family>/ and per family, counted by callgrind:
# exact and unaffected by other load on the machine, unlike timings.
# Usage: scripts/scene-instructions.sh [BUILD_DIR] [FRAMES] [FILTER]
#   BUILD_DIR  configured with -DMIREVALE_BENCH=ON (default: build); bench_scene_cost is built here
#   FRAMES     frames counted per scene after a 100-frame warm-up (default 200)
#   FILTER     only the scenes whose "family/scene" name holds it
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
frames=${2:-200}
filter=${3:-}
command -v valgrind >/dev/null || { echo "scene-instructions: needs valgrind (apt-get install valgrind)" >&2; exit 1; }
cmake --build "$build" --target bench_scene_cost >/dev/null
bench=$(find "$build" -name bench_scene_cost -type f -perm -u+x | head -n1)
[ -n "$bench" ] || { echo "scene-instructions: bench_scene_cost not found in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program counts only its measured frames and dumps each scene's count
# under the scene's name ("desc: Trigger: Client Request: family/scene").
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg.out" \
  "$bench" --frames "$frames" "$filter" > /dev/null 2> "$work/valgrind.log" ||
  { cat "$work/valgrind.log" >&2; exit 1; }

[ -f "$work/cg.out.1" ] || { echo "scene-instructions: no counted frames: build bench_scene_cost where valgrind/callgrind.h is installed" >&2; exit 1; }
for ((i = 1; ; i++)); do
  dump="$work/cg.out.$i"
  [ -f "$dump" ] || break
  awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
       /^summary:/ { print name, $2; exit }' "$dump"
done | awk -v frames="$frames" '
  { split($1, part, "/"); per = $2 / frames; printf "%-28s %12.0f instructions/frame\n", $1, per
    sum[part[1]] += per; n[part[1]]++; if (!(part[1] in seen)) { seen[part[1]] = 1; order[++k] = part[1] } }
  END { print ""; for (j = 1; j <= k; j++) { f = order[j]
        printf "%-28s %12.0f instructions/frame (mean of %d scenes)\n", "family " f, sum[f] / n[f], n[f] } }'
