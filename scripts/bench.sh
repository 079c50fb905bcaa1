#!/bin/sh
# Builds Pelterra and runs its benchmarks: the fill's planning over pages held in memory, then the
# fill end to end in a real web view under Xvfb beside a single in-page script, the longest the
# main window waits on pages built to freeze it, start-up and peak memory beside a bare WebKitGTK
# window, Check Sites over 1,000 slow local addresses, then
# the site list at scale in the real main window (10, 100,000 and 1,000,000 added links; one line
# each, and 1,000,000 again with a campaign record that holds a state for each).
# Usage: scripts/bench.sh [build folder, default build]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-deps.sh test
scripts/build.sh "$build"
"$build/bench/pelterra-engine-bench"
# Xvfb has no GPU: WebKit draws without hardware acceleration, as in the test session.
WEBKIT_DISABLE_COMPOSITING_MODE=1 dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1200x24" \
  "$build/bench/pelterra-fill-bench"
dbus-run-session -- scripts/with-test-session.sh "$build/bench/pelterra-hostile-bench"
dbus-run-session -- scripts/with-test-session.sh "$build/bench/pelterra-startup-bench" \
  "$build/Pelterra" "$build/bench/bare-webkit-window"
"$build/bench/pelterra-site-check-bench"
# The list's benchmark drives the window through the X server and the accessibility bus, as the
# desktop does, in a session of its own.
exec dbus-run-session -- scripts/with-test-session.sh "$build/bench/pelterra-list-bench"
