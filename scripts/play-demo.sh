#!/usr/bin/env bash
# Installs what is needed, builds the player and plays the demo scene.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target mirevale
# Until the desktop player lands, show the demo scene's document.
build/src/cli/mirevale build resources/demo/demo.json -o build/demo.dds
build/src/cli/mirevale dump build/demo.dds
