#!/usr/bin/env bash
# The Debian package as a user meets it: made from the normal build by
# scripts/package.sh, checked by lintian, installed with apt-get, then the
# installed program is run (--version, a headless render, the player on an X
# server with its control commands), the desktop entry, the AppStream metadata
# and the manual page are validated, and after removal nothing of it is left
# under /usr. Needs root (sudo otherwise). Usage: check_package.sh [BUILD_DIR]
set -uo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$source_dir/build}" && pwd)"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
work="$(mktemp -d)"
chmod 755 "$work"  # apt's sandbox user reads the package from here
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
step() { echo "== $*"; }

step "making the package"
deb="$("$source_dir/scripts/package.sh" "$build" "$work")" || { echo "FAILED: scripts/package.sh"; exit 1; }
echo "$deb"

step "lintian"
# Warnings named here are explained in the README's packaging notes.
explained=
lintian --fail-on error,warning ${explained:+--suppress-tags "$explained"} "$deb" || fail "lintian"

step "installing with apt-get"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -o DPkg::Lock::Timeout=300 "$deb" > "$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; echo "FAILED: apt-get install"; exit 1; }
installed="$(dpkg -L mirevale | while read -r f; do [ -d "$f" ] || echo "$f"; done)"

exe=/usr/bin/mirevale
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ "$("$exe" --version)" = "mirevale $version" ] || fail "$exe --version said \"$("$exe" --version)\""

step "rendering the demo"
"$exe" render --demo --size 320x180 --time 2 -o "$work/demo.png" || fail "render --demo"
file "$work/demo.png" | grep -q "PNG image data, 320 x 180" || fail "render wrote no 320x180 PNG"

step "playing on an X server"
# A profile and runtime folder of its own, so no other player of this user is asked to close.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/mirevale" && mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[Mirevale]\nShow dialog=0\n' > "$XDG_CONFIG_HOME/mirevale/settings.ini"
# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.2; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAILED: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# Started as the menu starts it: the desktop entry's Exec line.
desktop_file="$(echo "$installed" | grep '^/usr/share/applications/.*\.desktop$')"
read -r -a menu_command <<< "$(sed -n 's/^Exec=//p' "$desktop_file")"
[ "$(command -v "${menu_command[0]}")" = "$exe" ] || fail "the menu entry runs \"${menu_command[*]}\", not $exe"
"${menu_command[@]}" > "$work/player.log" 2>&1 &
player=$!
for _ in $(seq 1 40); do "$exe" status > "$work/status" 2>&1 && break; sleep 0.5; done
grep -q "playing" "$work/status" || { fail "the installed player did not answer \"status\""; cat "$work/status" "$work/player.log"; }
# What autostart would start: the settings window writes the program's own path.
[ "$(readlink "/proc/$player/exe")" = "$exe" ] || fail "the player runs as $(readlink "/proc/$player/exe"), not $exe"
sleep 3
"$exe" status > "$work/status" 2>&1 || fail "status after 3 s"
# The menu entry again: the running player opens its settings window.
# It answers at once and leaves the player running (a new player would have
# closed the first and kept running itself).
timeout 10 "${menu_command[@]}" > /dev/null 2>&1 || fail "${menu_command[*]} with the player running"
kill -0 "$player" 2> /dev/null || fail "the player is gone after ${menu_command[*]}"
"$exe" quit > /dev/null 2>&1 || fail "quit"
wait "$player"
code=$?
[ "$code" -eq 0 ] || { fail "the player exited with $code"; cat "$work/player.log"; }

step "desktop entry, AppStream metadata, manual page"
metainfo="$(echo "$installed" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')"
desktop-file-validate "$desktop_file" || fail "desktop-file-validate $desktop_file"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate $metainfo"
man_out="$(MANWIDTH=80 man -l /usr/share/man/man1/mirevale.1.gz 2> "$work/man.err")"
echo "$man_out" | grep -q "mirevale render" && [ ! -s "$work/man.err" ] || { fail "man -l"; cat "$work/man.err"; }
icon="$(sed -n 's/^Icon=//p' "$desktop_file")"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  [ -f "/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon"
done
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"

step "removing"
$SUDO apt-get purge -y -o DPkg::Lock::Timeout=300 mirevale > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
left="$(echo "$installed" | while read -r f; do [ ! -e "$f" ] || echo "$f"; done)"
[ -z "$left" ] || fail "left under /usr after removal: $left"

[ "$failures" -eq 0 ] || { echo "package check: $failures failed"; exit 1; }
echo "package check ok"
