#!/usr/bin/env bash
# Sets up what the programs need, builds them alone (no test suite, no benchmark) in a build
# folder of their own, apart from the test command's, and starts the viewer on the bundled
# example maps. A later run builds only what changed since.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh programs
cmake -S . -B build-viewer -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-viewer
viewer="$PWD/build-viewer/ui/gravlok-viewer"
if [ ! -x "$viewer" ]; then
    echo "The viewer is not built yet."
    exit 1
fi
cd examples/maps
exec "$viewer"
