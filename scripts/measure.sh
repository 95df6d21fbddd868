#!/usr/bin/env bash
# What the player costs next to a video player showing the same thing.
#
# Renders the demo scene to a 1920x1080, 30 frames/s video with `mirevale render`,
# then, in one private X server (Xvfb 1920x1080, openbox, Mesa's software GL),
# plays that video with mpv full screen and afterwards the scene with Mirevale on
# the desktop, one after the other. For each it reads /proc over the same window
# (after a warm-up): CPU seconds per second (user + system, all threads) and the
# peak resident memory, and prints both with Mirevale's ratio to mpv.
#
# Usage: scripts/measure.sh [BUILD_DIR] [SECONDS] [WARMUP_SECONDS]
#   BUILD_DIR  a build with the player (default: build)
#   SECONDS    the measuring window (default 30); WARMUP_SECONDS before it (default 5)
# mpv and ffmpeg are installed here (apt-get) when missing: the tests never need them.
# The rendered video is kept in $XDG_CACHE_HOME/mirevale-measure/, one per version
# of the demo scene's JSON. MIREVALE=path plays another build of the player (an
# older one, to compare) against the same video. SCENE=file plays that document
# (a .json scene or a built one) instead of the demo, and mpv a video of it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
warmup=${3:-5}
mirevale=${MIREVALE:-$build/src/main/mirevale}
[ -x "$mirevale" ] || { echo "measure: $mirevale not built (cmake --build $build --target mirevale)" >&2; exit 1; }

need=()
for tool in mpv ffmpeg Xvfb openbox; do
  command -v "$tool" >/dev/null || need+=("$tool")
done
if [ ${#need[@]} -gt 0 ]; then
  packages=$(printf '%s\n' "${need[@]}" | sed 's/^Xvfb$/xvfb/')
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "measure: installing $(echo $packages)" >&2
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $packages >/dev/null
fi

work=$(mktemp -d)
xvfb_pid="" wm_pid="" player_pid=""
cleanup() {
  for pid in $player_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

scene=${SCENE:-}
scene_args=(--demo)
scene_name=demo
scene_source=resources/demo/demo.json
if [ -n "$scene" ]; then
  [ -f "$scene" ] || { echo "measure: no scene $scene" >&2; exit 1; }
  scene_source=$scene
  scene_name=$(basename "${scene%.*}")
  if [[ "$scene" == *.json ]]; then
    "$mirevale" build "$scene" -o "$work/scene.mvl"
    scene="$work/scene.mvl"
  fi
  scene=$(realpath "$scene")
  scene_args=("$scene")
fi

# The video: as long as warm-up plus window, so mpv never loops inside it.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/mirevale-measure
video="$cache/$scene_name-1080p30-$(sha256sum "$scene_source" | cut -c1-12).mp4"
mkdir -p "$cache"
if [ ! -s "$video" ] || \
   [ "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$video" | cut -d. -f1)" -lt $((seconds + warmup)) ]; then
  frames=$(( (seconds + warmup + 2) * 30 ))
  echo "measure: rendering $frames frames of $scene_name at 1920x1080 (this takes a while)" >&2
  "$mirevale" render "${scene_args[@]}" --size 1920x1080 --frames "$frames" --fps 30 -o "$work/frames"
  ffmpeg -v error -y -framerate 30 -i "$work/frames/frame_%05d.png" -c:v libx264 -preset medium -crf 18 \
    -pix_fmt yuv420p "$video"
  rm -rf "$work/frames"
fi

# A private display and a window manager, as on a desktop.
display=""
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "measure: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

# shellcheck source=scripts/sample-process.sh
. scripts/sample-process.sh
# measure PID [FRAMES_COMMAND]: waits the warm-up, then samples the process for
# the window (sample_process). A loaded machine draws fewer frames: CPU per frame tells.
measure() {
  sleep "$warmup"
  kill -0 "$1" 2>/dev/null || { echo "measure: the program ended during the warm-up" >&2; return 1; }
  sample_process "$1" "$seconds" "${2:-}"
}

echo "measure: mpv plays the video full screen for ${warmup} + ${seconds} s" >&2
mpv --really-quiet --fs --no-audio --hwdec=no --loop=inf --no-osc --no-input-default-bindings "$video" 2>/dev/null &
player_pid=$!
read -r mpv_cpu mpv_mb mpv_fps < <(measure "$player_pid")
kill "$player_pid"; wait "$player_pid" 2>/dev/null || true; player_pid=""

# Mirevale with a private home: no earlier settings, no settings window, no
# desktop icons of the user's.
echo "measure: Mirevale plays $scene_name on the desktop for ${warmup} + ${seconds} s" >&2
home="$work/home"
mkdir -p "$home/.config/mirevale" "$home/Desktop" "$work/run"
chmod 700 "$work/run"
printf '[Mirevale]\nShow dialog=0\n"Language"=0\n' > "$home/.config/mirevale/settings.ini"
play_args=()
[ -n "$scene" ] && play_args=("$scene")
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/run" "$mirevale" "${play_args[@]}" >/dev/null 2>&1 &
player_pid=$!
frames_drawn() {
  HOME="$home" XDG_RUNTIME_DIR="$work/run" "$mirevale" status 2>/dev/null | awk '/^frames:/ { print $2 }'
}
read -r mv_cpu mv_mb mv_fps < <(measure "$player_pid" frames_drawn)
kill "$player_pid"; wait "$player_pid" 2>/dev/null || true; player_pid=""

printf '%-10s %10s %10s %10s %14s\n' "" "CPU-s/s" "peak MB" "frames/s" "CPU ms/frame"
for row in "mpv $mpv_cpu $mpv_mb $mpv_fps" "Mirevale $mv_cpu $mv_mb $mv_fps"; do
  echo "$row" | awk '{ printf "%-10s %10s %10s %10s %14s\n", $1, $2, $3, $4, ($4 > 0 ? sprintf("%.1f", $2 * 1000 / $4) : "-") }'
done
awk -v a="$mv_cpu" -v b="$mpv_cpu" -v c="$mv_mb" -v d="$mpv_mb" \
  'BEGIN { printf "%-10s %9.2fx %9.2fx\n", "ratio", a / b, c / d }'
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, $(uptime | sed 's/.*load/load/')"
