#!/usr/bin/env bash
# Installs every Debian package Mirevale needs to build, test, fuzz and run.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # document model
  nlohmann-json3-dev
  # graphics: GL through libepoxy on EGL (Mesa's software rasteriser), pictures, meshes, fonts
  libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri mesa-utils
  libstb-dev libsquish-dev libassimp-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  fonts-wqy-microhei  # CJK glyphs for the font fallback test
  # sound
  libsdl2-dev libsdl2-mixer-dev
  # the desktop player
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libx11-dev libxrandr-dev libxss-dev
  # the icon is drawn as SVG and rendered to PNG at build time
  qt6-svg-dev
  # desktop icons: file-type icons, file types, the desktop folder and the default opener
  adwaita-icon-theme shared-mime-info xdg-user-dirs xdg-utils
  # Windows executables for the PE reader's tests
  mingw-w64 binutils-mingw-w64 icoutils
  # window tests: X server, window manager, tray host, X tools
  xvfb openbox tint2 x11-utils xdotool
  # a private bus for the stand-in UPower of the battery tests
  dbus-daemon
  # the Debian package and its checks; the shells whose completions are tested
  dpkg-dev lintian desktop-file-utils appstream man-db zsh fish
  # Wayland: the client library, EGL on it, the protocol generator and the
  # stable protocols, key maps, Qt's Wayland platform for the settings window
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev qt6-wayland
  # Wayland tests: a layer-shell compositor (headless), screenshots, a terminal
  # as someone else's window
  sway grim foot
)

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"
