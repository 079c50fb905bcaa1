#!/bin/sh
# The program and its package build without GoogleTest, GoogleMock and Google Benchmark: a build
# configured with BUILD_TESTING off makes no test and no benchmark, and still the program and the
# package. Configures only. Usage: configure_without_tests.sh SOURCE_DIR
set -eu
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cmake -S "$1" -B "$folder" -G Ninja -DBUILD_TESTING=OFF >"$folder.log" 2>&1 ||
  { cat "$folder.log" >&2; rm -f "$folder.log"; echo "FAIL: cannot configure" >&2; exit 1; }
rm -f "$folder.log"
if ninja -C "$folder" -t targets all | grep -E '_test|bench|gtest|benchmark'; then
  echo "FAIL: a test or a benchmark is built" >&2
  exit 1
fi
ninja -C "$folder" -n pelterra package >/dev/null || { echo "FAIL: no program or package" >&2; exit 1; }
echo "configure without tests: ok"
