#!/bin/sh
# Checks the scripts that Pelterra runs in web pages, and the benchmark's in-page script, with
# ESLint (eslint.config.js), installed from the npm registry at the versions package-lock.json
# pins.
set -eu
cd "$(dirname "$0")/.."
[ -x node_modules/.bin/eslint ] || npm ci --no-audit --no-fund --loglevel=error
exec node_modules/.bin/eslint --max-warnings 0 autofill/scripts browser/pages bench
