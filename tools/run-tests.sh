#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs every test (the desktop tests
# start their own X server). Every suite is required here: a tool missing is a configure error,
# never a suite left out.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRAVLOK_WERROR=ON -DGRAVLOK_SUITES=ON
cmake --build build
# The tests of the installed package ("installed") run once it is installed, as CI does. The
# tests run side by side, one a processor: each desktop test has an X server, a session bus and
# directories of its own.
ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)" -LE installed "$@"
