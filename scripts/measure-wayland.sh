#!/usr/bin/env bash
# What the Wayland path costs next to the X11 path, drawing the same scene.
#
# Plays the demo (or SCENE) with Mirevale as the desktop background twice, one
# after the other: on a private Xvfb with openbox (the X11 desktop window), then
# on a private headless sway with software rendering (a layer surface). Both at
# the same size. For each it reads /proc over the same window after a warm-up:
# CPU seconds per second (user + system, all threads), the peak resident memory
# and the frames drawn (`mirevale status`), and prints CPU per frame and the
# Wayland path's ratio to the X11 path.
#
# Usage: scripts/measure-wayland.sh [BUILD_DIR] [SECONDS] [WARMUP_SECONDS] [WxH]
#   BUILD_DIR  a build with the player (default: build)
#   SECONDS    the measuring window (default 20); WARMUP_SECONDS before it (default 5)
#   WxH        the screen and output size (default 1280x720)
# sway refuses to run as root: as root it runs as nobody (setpriv), with its
# own runtime folder; the player reaches it through an absolute WAYLAND_DISPLAY.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
warmup=${3:-5}
size=${4:-1280x720}
mirevale=${MIREVALE:-$build/src/main/mirevale}
[ -x "$mirevale" ] || { echo "measure-wayland: $mirevale not built" >&2; exit 1; }
for tool in Xvfb openbox sway swaymsg; do
  command -v "$tool" >/dev/null || { echo "measure-wayland: $tool missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

scene=${SCENE:-}
play_args=()
[ -n "$scene" ] && play_args=("$(realpath "$scene")")

# shellcheck source=scripts/sample-process.sh
. scripts/sample-process.sh
# measure PID FRAMES_COMMAND LOG: "cpu_s_per_s peak_mb frames_per_s" over the window.
measure() {
  local pid=$1 frames=$2 log=$3
  # Started (it answers `status`) before the warm-up: a loaded machine starts slowly.
  for _ in $(seq 120); do
    [ -n "$($frames)" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  sleep "$warmup"
  kill -0 "$pid" 2>/dev/null || { echo "measure-wayland: the player ended during the warm-up:" >&2; cat "$log" >&2; return 1; }
  sample_process "$pid" "$seconds" "$frames"
}

# play NAME ENV...: the player with a private home and the given environment.
play() {
  local name=$1
  shift
  local home="$work/$name-home"
  mkdir -p "$home/.config/mirevale" "$home/Desktop" "$work/$name-run"
  chmod 700 "$work/$name-run"
  printf '[Mirevale]\nShow dialog=0\n"Language"=0\n' > "$home/.config/mirevale/settings.ini"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/$name-run" \
    "$@" "$mirevale" "${play_args[@]}" >"$work/$name.log" 2>&1 &
  player=$!
  pids+=("$player")
  frames_drawn() {
    { HOME="$home" XDG_RUNTIME_DIR="$work/$name-run" "$mirevale" status 2>/dev/null || true; } | awk '/^frames:/ { print $2 }'
  }
  measure "$player" frames_drawn "$work/$name.log"
  kill "$player"
  wait "$player" 2>/dev/null || true
}

# X11: Xvfb and openbox.
display=""
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "measure-wayland: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
echo "measure-wayland: X11 ($size on Xvfb) for ${warmup} + ${seconds} s" >&2
read -r x_cpu x_mb x_fps < <(play x11 DISPLAY="$display")

# Wayland: headless sway with one output of the same size.
server="$work/sway-run"
mkdir -p "$server"
chmod 700 "$server"
printf 'xwayland disable\ndefault_border none\noutput HEADLESS-1 mode %s\n' "$size" > "$work/sway.conf"
chmod 644 "$work/sway.conf"
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$server"
  as_server=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
env -i PATH=/usr/bin:/bin HOME="$server" XDG_RUNTIME_DIR="$server" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 "${as_server[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
socket=""
for _ in $(seq 100); do
  socket=$(find "$server" -maxdepth 1 -type s -name 'wayland-*' | head -1)
  [ -n "$socket" ] && break
  sleep 0.1
done
[ -n "$socket" ] || { echo "measure-wayland: sway did not come up ($work/sway.log)" >&2; exit 1; }
sleep 1
echo "measure-wayland: Wayland ($size on headless sway) for ${warmup} + ${seconds} s" >&2
read -r w_cpu w_mb w_fps < <(play wayland WAYLAND_DISPLAY="$socket")

printf '%-10s %10s %10s %10s %14s\n' "" "CPU-s/s" "peak MB" "frames/s" "CPU ms/frame"
for row in "X11 $x_cpu $x_mb $x_fps" "Wayland $w_cpu $w_mb $w_fps"; do
  echo "$row" | awk '{ printf "%-10s %10s %10s %10s %14s\n", $1, $2, $3, $4, ($4 > 0 ? sprintf("%.1f", $2 * 1000 / $4) : "-") }'
done
awk -v a="$w_cpu" -v b="$x_cpu" -v fa="$w_fps" -v fb="$x_fps" -v c="$w_mb" -v d="$x_mb" \
  'BEGIN { printf "%-10s %9.2fx %9.2fx %10s %13.2fx\n", "ratio", a / b, c / d, "", (fa > 0 && fb > 0) ? (a / fa) / (b / fb) : 0 }'
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, $(uptime | sed 's/.*load/load/')"
