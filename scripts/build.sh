#!/bin/sh
# Configures and builds Pelterra, and everything the tests and benchmarks need, into a build
# folder (build/ unless another is named); the program folder is its Pelterra/.
# Usage: scripts/build.sh [build folder]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
# Warnings are errors here: the build keeps none.
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELTERRA_WERROR=ON
cmake --build "$build"
