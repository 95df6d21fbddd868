#!/usr/bin/env bash
# Takes the pictures of the settings window shown in the README
# (docs/settings-en.png, -de.png, -fr.png): the player in a window on a
# private Xvfb with openbox, its settings window opened in each language and
# shot with ffmpeg's x11grab. Needs Xvfb, openbox, xdotool, x11-utils, ffmpeg.
#
# Usage: scripts/settings-shots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mirevale=$PWD/$build/src/main/mirevale
[ -x "$mirevale" ] || { echo "settings-shots: $mirevale not built" >&2; exit 1; }

shoot() {  # LANGUAGE_VALUE OUT.png
  local display=:$((90 + $1)) home pids=()
  home=$(mktemp -d)
  mkdir -p "$home/.config/mirevale" "$home/run"
  chmod 700 "$home/run"
  printf '[Mirevale]\n"Language"=%s\n' "$1" >"$home/.config/mirevale/settings.ini"
  (
    export DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb
    Xvfb "$display" -screen 0 1024x600x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
    sleep 1
    openbox >/dev/null 2>&1 & pids+=($!)
    sleep 1
    "$mirevale" --window --size 320x200 >"$home/log" 2>&1 & pids+=($!)
    sleep 4
    "$mirevale" settings
    sleep 3
    xdotool mousemove 1000 590  # no pointer over the window
    sleep 0.5
    # The settings window is the player's one window at least 400 pixels wide.
    local wid="" w width
    for w in $(xdotool search --class mirevale); do
      width=$(xwininfo -id "$w" | awk '/Width:/{print $2}')
      [ "${width:-0}" -ge 400 ] && { wid=$w; break; }
    done
    [ -n "$wid" ] || { echo "settings-shots: no settings window (log: $home/log)" >&2; exit 1; }
    eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "width="$2} /Height:/{print "height="$2}')"
    ffmpeg -loglevel error -y -f x11grab -video_size "${width}x${height}" -i "$display+$x,$y" -frames:v 1 "$2"
    "$mirevale" quit || true
    sleep 1
    kill "${pids[@]}" 2>/dev/null || true
  )
  rm -rf "$home"
  echo "settings-shots: $2"
}

shoot 0 docs/settings-en.png
shoot 1 docs/settings-de.png
shoot 2 docs/settings-fr.png
