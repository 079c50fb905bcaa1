#!/bin/sh
# Builds Pelterra and takes screenshots of the real program into docs/screenshots: the main
# window with a filled submission form, the Items dialog, the Information editor with a sample
# item, the Add Links dialog and the About box. Runs in the same session as the tests.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh screenshots
scripts/build.sh
exec dbus-run-session -- scripts/with-test-session.sh \
  /usr/bin/python3 tests/e2e/take_screenshots.py build/Pelterra docs/screenshots
