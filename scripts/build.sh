#!/bin/sh
# Configures and builds Pelterra into build/ (the program folder is build/Pelterra).
set -eu
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
