#!/bin/sh
# Builds Pelterra and runs every test: under Xvfb for the window and the web view, in a
# private D-Bus session with its own gnome-keyring for the Secret Service.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh
exec dbus-run-session -- scripts/with-test-session.sh \
  ctest --test-dir build --output-on-failure --no-tests=error -j2 "$@"
