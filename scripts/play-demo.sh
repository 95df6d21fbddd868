#!/usr/bin/env bash
# Installs what is needed, builds the player and plays the demo scene.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVALE_PLAYER=ON -DMIREVALE_TESTS=ON
cmake --build build -j"$(nproc)" --target mirevale
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/main/mirevale --window
fi
# No display: draw a frame of the demo scene headless instead.
build/src/main/mirevale render --demo --size 1280x720 --time 3 -o build/demo.png
echo "No display to play on; wrote a frame of the demo scene to build/demo.png"
