#!/bin/sh
# Builds Pelterra with AddressSanitizer and UndefinedBehaviorSanitizer into a build folder of its
# own (build-sanitize/ unless another is named) and runs every test there, in the same session as
# the test command. A memory fault or undefined behaviour in the program's code ends its test
# with the sanitizer's report.
# Usage: scripts/sanitize.sh [build folder] [ctest arguments...]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
[ $# -gt 0 ] && shift
scripts/install-deps.sh test
sanitizers="-fsanitize=address,undefined"
# Warnings stay warnings here: GCC warns falsely inside the standard library under the sanitizers.
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELTERRA_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers"
cmake --build "$build"
# WebKit's web processes load the program's extension, which the sanitizers built too: their
# runtimes go first into every process that the tests start. GTK, GLib and WebKit keep memory
# until the process ends, which is no leak of the program's: leaks are not looked for.
runtimes="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libubsan.so)"
export ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec dbus-run-session -- scripts/with-test-session.sh env LD_PRELOAD="$runtimes" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 "$@"
