#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs every test (the desktop tests
# start their own X server).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRAVLOK_WERROR=ON
cmake --build build
# The tests of the installed package ("installed") run once it is installed, as CI does.
ctest --test-dir build --output-on-failure --timeout 300 -LE installed "$@"
