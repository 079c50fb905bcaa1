#!/bin/sh
# Builds Pelterra and starts it from its program folder.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh
exec build/Pelterra/pelterra
