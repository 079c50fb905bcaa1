#!/bin/sh
# Installs the Debian packages that building, running and testing Pelterra need, when any of
# them is missing. Usage: scripts/install-deps.sh [run|package|test|screenshots]
set -eu

# The build makes the tests and benchmarks too, and registers the end-to-end tests with python3;
# gettext compiles the translations.
run_packages="cmake ninja-build g++ pkg-config libgtkmm-3.0-dev libwebkit2gtk-4.1-dev
  libsecret-1-dev libsodium-dev libsoup-3.0-dev libsqlite3-dev libgmime-3.0-dev libgtest-dev libgmock-dev libbenchmark-dev python3 gettext
  gnome-keyring fonts-liberation"
# cpack -G DEB: dpkg-shlibdeps computes the dependencies, file finds the programs.
package_packages="$run_packages dpkg-dev file"
# The package test checks it with lintian, appstreamcli and desktop-file-validate; openssl makes
# the certificates that the tests' HTTPS server presents; Gnumeric's converter reads the report
# as a spreadsheet does; the locale sources make the German locale of the test in German.
test_packages="$package_packages clang libclang-rt-dev xvfb xauth dbus dbus-x11
  at-spi2-core libatk-adaptor python3 python3-gi python3-pyatspi gir1.2-atspi-2.0 xdotool
  desktop-file-utils lintian appstream openssl gnumeric locales"
screenshots_packages="$test_packages imagemagick"

case "${1:-test}" in
  run) wanted=$run_packages ;;
  package) wanted=$package_packages ;;
  screenshots) wanted=$screenshots_packages ;;
  *) wanted=$test_packages ;;
esac

missing=""
# The test command checks the page scripts with ESLint, which npm brings; a Node.js that is there
# already, from any source, will do.
case "${1:-test}" in
  test|screenshots) command -v npm >/dev/null || missing="nodejs npm" ;;
esac
for package in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
