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
# Not the vptr check: the program and JavaScriptCore share the standard library's inline
# templates, and the check takes JavaScriptCore's objects, built without it, for wrong ones.
sanitizers="-fsanitize=address,undefined -fno-sanitize=vptr"
# Warnings stay warnings here: GCC warns falsely inside the standard library under the sanitizers.
# -O1, as the sanitizers' makers advise: reports that name their lines, in half the time of -O2.
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPELTERRA_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="-O1 $sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers"
cmake --build "$build"
# WebKit's web processes load the program's extension, which the sanitizers built too: the
# sanitizers' runtime comes with it into a process that was not built with them, which they allow
# when told so. GTK, GLib and WebKit keep memory until the process ends, which is no leak of the
# program's: leaks are not looked for.
export ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The package is made from the real build: one of a sanitized program, without the hardening
# that lintian looks for, is no package to check.
exec dbus-run-session -- scripts/with-test-session.sh \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 -E '^package_' "$@"
