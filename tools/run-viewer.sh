#!/usr/bin/env bash
# Sets everything up, builds the viewer and starts it on the bundled example maps.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
viewer="$PWD/build/ui/gravlok-viewer"
if [ ! -x "$viewer" ]; then
    echo "The viewer is not built yet."
    exit 1
fi
cd examples/maps
exec "$viewer"
